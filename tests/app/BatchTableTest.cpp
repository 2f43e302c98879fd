// tavrin-print merging a workbook's sheet chosen by name, read back from the PDF with pdftotext.
#include "document/CardDocument.h"
#include "files/CardFileFormat.h"
#include "support/PdfPages.h"
#include "support/TestFiles.h"
#include "support/WorkbookFixtures.h"
#include "system/AppPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the real tavrin-print as a child process on a card whose texts hold merge fields, and
// judges it by exit status, standard error and the text of the PDF it makes. The test writes the
// card and the table into the temporary folder of a Tool, then has that Tool run the program on
// them. One run must pick the second sheet of a workbook by name and print its row. Three later
// runs must fail and leave no PDF.
struct ToolResult {
    int exitCode = -1;
    QString err;
};

// The tool copied into a folder of its own, without a settings file, as a portable install.
class Tool {
public:
    // EXPECT, since ASSERT returns from the function and so does not compile in a constructor. A
    // failed copy shows up again as exit code -1 in run().
    Tool() { EXPECT_TRUE(QFile::copy(QStringLiteral(TAVRIN_PRINT), path("tavrin-print"))); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    ToolResult run(const QStringList& args) const {
        QProcess p;
        p.start(path("tavrin-print"), args);
        ToolResult r;
        // On a timeout or a failed start the result keeps exit code -1, which no test expects; a
        // crash is mapped to the same value below.
        if (!p.waitForFinished(60000)) return r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

private:
    QTemporaryDir m_dir;
};

// An inline string cell carries its text in the sheet itself, so it needs no entry in the shared
// strings. The text goes in unescaped: it must not contain < or &.
QByteArray cell(const char* ref, const char* text) {
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

}  // namespace

TEST(BatchTool, MergesTheSheetOfAWorkbookNamedOnTheCommandLine) {
    CardDocument doc;
    doc.ResetAllItems();
    // Items count from 1: this call makes ItemTable[1], the next one ItemTable[2].
    doc.AppendItem();
    doc.ItemTable[1].X = Cell::integer(5);
    doc.ItemTable[1].Y = Cell::integer(10);
    doc.ItemTable[1].Text = QStringLiteral("{氏名}様");
    doc.AppendItem();
    doc.ItemTable[2].X = Cell::integer(5);
    doc.ItemTable[2].Y = Cell::integer(25);
    doc.ItemTable[2].Text = QStringLiteral("{氏名:よみ} No.{番号}");
    doc.EditPointer = 2;
    Tool t;
    WriteTestFile(t.path("card.tvr"), CardFileBytes(doc));
    // The first sheet is a cover without the columns: the card needs the second.
    const QByteArray strings =
        "<si><t>山田 太郎</t><rPh sb=\"0\" eb=\"2\"><t>ヤマダ</t></rPh>"
        "<rPh sb=\"3\" eb=\"5\"><t>タロウ</t></rPh></si>";
    // A2 is of type "s", so its 0 is an index into the shared strings: the name with its readings.
    // B2 has no type and is the number 1001.
    const QByteArray staff = "<row r=\"1\">" + cell("A1", "氏名") + cell("B1", "番号") +
                             "</row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c>"
                             "<c r=\"B2\"><v>1001</v></c></row>";
    const QByteArray cover = "<row r=\"1\">" + cell("A1", "社員名簿") + "</row><row r=\"2\">" +
                             cell("A2", "2024年度") + "</row>";
    WriteTestFile(
        t.path("staff.xlsx"),
        XlsxBytes({{QStringLiteral("表紙"), cover}, {QStringLiteral("社員"), staff}}, strings));
    const QString pdf = t.path("cards.pdf");
    ToolResult r = t.run({"--sheet", "3", "--pdf", pdf, "--merge", t.path("staff.xlsx"),
                          "--table-sheet", "社員", t.path("card.tvr")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QString text = PdfTextIn(pdf, 1, QRectF(0, 0, 210, 297));
    // The name itself holds a space, and text extraction may add spaces or line breaks, so the
    // comparisons below are made without either.
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("山田太郎様"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ヤマダタロウNo.1001"))) << text.toStdString();
    // This would appear if only the first reading, over characters 0 to 2 (end excluded), were
    // applied and 太郎 kept its characters.
    EXPECT_FALSE(text.contains(QStringLiteral("ヤマダ太郎"))) << text.toStdString();

    // The first sheet, the default, lacks the card's columns; a sheet the book lacks, and a
    // sheet of a table that has none, are named in the message.
    QFile::remove(pdf);
    r = t.run({"--pdf", pdf, "--merge", t.path("staff.xlsx"), t.path("card.tvr")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(
        r.err.startsWith(QStringLiteral("tavrin-print: 差し込みデータに列「氏名」がありません。")))
        << r.err.toStdString();
    r = t.run({"--pdf", pdf, "--merge", t.path("staff.xlsx"), "--table-sheet", "営業",
               t.path("card.tvr")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              QStringLiteral("tavrin-print: 差し込みデータのブックにシート「営業」がありません"
                             "（あるシート：「表紙」、「社員」）。\n%1\n")
                  .arg(t.path("staff.xlsx")));
    WriteTestFile(t.path("staff.csv"), "氏名,番号\n山田,1\n");
    r = t.run({"--pdf", pdf, "--merge", t.path("staff.csv"), "--table-sheet", "社員",
               t.path("card.tvr")});
    // Status 1, as for other failures over the data, not the 2 of a usage error.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("tavrin-print: --table-sheet 社員: %1 is no workbook; it has "
                                    "no sheets\n")
                         .arg(t.path("staff.csv")));
    // Holds for all three refused runs, because the first run's PDF was removed before them.
    EXPECT_FALSE(QFile::exists(pdf));
}
