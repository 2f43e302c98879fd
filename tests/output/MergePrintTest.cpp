// Merged cards printed to PDF files through the print path, rendered and read back as a user
// would: every QR code with a real reader, every card's text with pdftotext.
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "drawing/QtSurface.h"
#include "files/MergeTableReader.h"
#include "output/MergeCells.h"
#include "output/MergePrinting.h"
#include "output/SheetLayout.h"
#include "pictures/PictureFinder.h"
#include "printing/QtPrinter.h"
#include "support/PdfPages.h"
#include "support/QRCodeReader.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The pages are rendered at this resolution and px() converts with it, so the cut-outs match the
// image only while both use the same value.
constexpr int kDpi = 300;

// Adding 0.5 before the cast rounds to the nearest pixel, which works for lengths that are not
// negative: 25 mm is 295.28 pixels and gives 295.
int px(double mm) { return static_cast<int>(mm / 25.4 * kDpi + 0.5); }

TEST(MergePrint, ThreePagesWhoseEveryCardCarriesItsRowsNameAndQRCode) {
    if (!HaveQRCodeReader()) GTEST_SKIP() << "zbarimg (Debian's zbar-tools) is not installed";
    // Five family names by five given names make 25 different people, so a card printed in the
    // wrong cell shows up as a wrong name.
    const QStringList family = {"山田", "鈴木", "佐藤", "高橋", "田中"};
    const QStringList given = {"花子", "一郎", "美咲", "健太", "陽菜"};
    QStringList names, phones;
    QByteArray table = "氏名,電話,会社\r\n";
    for (int i = 0; i < 25; ++i) {
        // Row 7 takes family name 1 and given name 2, 鈴木美咲.
        names.append(family[i / 5] + given[i % 5]);
        phones.append(QStringLiteral("050-1234-%1").arg(1000 + i));
        // The company is quoted because it contains a comma; read without regard to the quotes, it
        // would split into two fields.
        table +=
            (names.last() + ',' + phones.last() + QStringLiteral(",\"東亜, 商事\"\r\n")).toUtf8();
    }
    QTemporaryDir dir;
    const auto read = MergeTableReader::readBytes(table, QStringLiteral("people.csv"));
    // The table is dereferenced when printing, so a failed read must end the test here.
    ASSERT_TRUE(read.data) << read.error.toStdString();

    CardDocument doc;
    auto layout = std::make_unique<CharLayout>();
    QtSurface measuring;
    ScriptedPrompter prompter;
    doc.ResetAllItems();
    CardItem& name = AddTestItem(doc, KindText, 5, 8, QStringLiteral("{氏名}"));
    name.FontSize = Cell::integer(14);
    AddTestItem(doc, KindText, 5, 20, QStringLiteral("{会社}"));
    CardItem& qr =
        AddTestItem(doc, KindQRCode, 62, 22,
                    QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:{氏名}\r\nTEL:{電話}"
                                   "\r\nEND:VCARD\r\n"));
    qr.Width() = Cell::integer(25);
    // Runs after the font size and the code's width are set, since the layout it fills is handed
    // to the print call along with the items.
    LayoutItems(doc, *layout, measuring, prompter);

    const SheetLayout sheet = SheetLayoutOf(3);  // 2 x 5 cards
    // Both ends are included: rows 0 to 24 are 25 cards, which fill two pages and half of the
    // third.
    const MergeRun run{MergeRun::PerPerson::Cell, 0, 24};
    const QString pdf = dir.filePath(QStringLiteral("merged.pdf"));
    {
        // The inner block destroys the printer before the PDF is read back.
        QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
        ASSERT_TRUE(PrintMergedSheets(doc, *layout, *read.data, run, sheet, {}, printer, prompter,
                                      PictureFinder(), measuring));
    }
    // A message shown while laying out or printing would be recorded here, so a job that succeeds
    // with a warning also fails the test.
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('\n').toStdString();
    ASSERT_EQ(PdfPages::read(pdf).pages, 3);
    // Keeps the PDF for a look by eye, as the temporary directory is deleted at the end of the
    // test. QFile::copy does not overwrite, so an older file of that name stays.
    if (qEnvironmentVariableIsSet("TAVRIN_SHOTS"))
        QFile::copy(pdf, qEnvironmentVariable("TAVRIN_SHOTS") + "/merged.pdf");

    const int cells = sheet.Rows * sheet.Columns;
    // The PDF's pages are counted from 1, the rows from 0, hence the page - 1 below.
    for (int page = 1; page <= 3; ++page) {
        const QImage image =
            RenderPdfPage(pdf, kDpi, dir.filePath(QStringLiteral("page%1").arg(page)), page);
        ASSERT_FALSE(image.isNull()) << "pdftoppm";
        for (int cell = 0; cell < cells; ++cell) {
            // Cell 4 of page 3 is row 24, the last person; cells 5 to 9 give 25 and more and must
            // be blank.
            const int row = (page - 1) * cells + cell;
            // Cells run from left to right and then down, so the remainder is the column and the
            // quotient the row of the sheet.
            const double x = CellOriginX(sheet, cell % sheet.Columns, {});
            const double y = CellOriginY(sheet, cell / sheet.Columns, {});
            // Reaches from 5 to 15 mm below the card's top edge: it takes in the name placed at 8
            // mm and stops short of the company at 20 mm.
            const QRectF nameArea(x, y + 5, sheet.CellWidth, 10);
            // Cutting out one card keeps the neighbours' codes out of the result, so a code found
            // here belongs to this cell.
            const QImage card = image.copy(px(x), px(y), px(sheet.CellWidth), px(sheet.CellHeight));
            const auto codes = ReadQRCodes(
                card, dir.filePath(QStringLiteral("cell%1_%2.png").arg(page).arg(cell)));
            // No value means the reader did not run, while an empty list means it found no code.
            // Only the second is acceptable, and only for a blank cell.
            ASSERT_TRUE(codes.has_value()) << "zbarimg did not run";
            SCOPED_TRACE(QStringLiteral("page %1 cell %2").arg(page).arg(cell).toStdString());
            if (row >= 25) {
                EXPECT_TRUE(codes->isEmpty());
                EXPECT_EQ(PdfTextIn(pdf, page, nameArea), QString());
                // Going on would index the names and phones past their 25 entries.
                continue;
            }
            // zbarimg gives the vCard's line ends as they were encoded.
            const QString vcard = QStringLiteral(
                                      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:%1\r\nTEL:%2"
                                      "\r\nEND:VCARD\r\n")
                                      .arg(names[row], phones[row]);
            // The reader's output is compared as a list of lines. Splitting at the line feed
            // leaves the carriage return on each of the five lines and an empty sixth entry after
            // the last.
            EXPECT_EQ(*codes, QString(vcard).split('\n'));
            EXPECT_EQ(PdfTextIn(pdf, page, nameArea), names[row]);
        }
    }
}

// Two people asking for 7 and 6 cards: 13 cards over two pages, each with its serial number
// (from 1001 in steps of 2, six digits) in a text line, read back with pdftotext, and in a QR
// code, read back with a real reader from a 600 dpi render.
TEST(MergePrint, SerialNumbersRunOnFromPageToPageInTextAndQRCodes) {
    if (!HaveQRCodeReader()) GTEST_SKIP() << "zbarimg (Debian's zbar-tools) is not installed";
    constexpr int kFineDpi = 600;
    // Same rounding as px(), at twice the resolution: 25 mm gives 591 pixels.
    const auto fine = [](double mm) { return static_cast<int>(mm / 25.4 * kFineDpi + 0.5); };
    QTemporaryDir dir;
    const auto read = MergeTableReader::readBytes("氏名,枚数\r\n山田花子,7\r\n鈴木一郎,6\r\n",
                                                  QStringLiteral("people.csv"));
    ASSERT_TRUE(read.data) << read.error.toStdString();

    CardDocument doc;
    auto layout = std::make_unique<CharLayout>();
    QtSurface measuring;
    ScriptedPrompter prompter;
    doc.ResetAllItems();
    AddTestItem(doc, KindText, 5, 8, QStringLiteral("{氏名}"));
    AddTestItem(doc, KindText, 5, 20, QStringLiteral("No.{連番:1001:2:6}"));
    CardItem& qr = AddTestItem(doc, KindQRCode, 62, 22, QStringLiteral("{氏名}/{連番:1001:2:6}"));
    qr.Width() = Cell::integer(25);
    LayoutItems(doc, *layout, measuring, prompter);

    const SheetLayout sheet = SheetLayoutOf(3);  // 2 x 5 cards
    MergeRun run(MergeRun::PerPerson::Cell, 0, 1);
    // Must come before printing, as it puts the 7 and 6 copies into the run. Without them each
    // person would get one card and the job a single page.
    ASSERT_EQ(ReadMergeCopies(run, *read.data, QStringLiteral("枚数"), sheet), std::nullopt);
    const QString pdf = dir.filePath(QStringLiteral("numbered.pdf"));
    {
        QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
        ASSERT_TRUE(PrintMergedSheets(doc, *layout, *read.data, run, sheet, {}, printer, prompter,
                                      PictureFinder(), measuring));
    }
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('\n').toStdString();
    ASSERT_EQ(PdfPages::read(pdf).pages, 2);
    if (qEnvironmentVariableIsSet("TAVRIN_SHOTS"))
        QFile::copy(pdf, qEnvironmentVariable("TAVRIN_SHOTS") + "/numbered.pdf");

    // An A4 page at 600 dpi is beyond the size Qt reads by default.
    QImageReader::setAllocationLimit(512);
    const int cells = sheet.Rows * sheet.Columns;
    for (int page = 1; page <= 2; ++page) {
        const QImage image =
            RenderPdfPage(pdf, kFineDpi, dir.filePath(QStringLiteral("page%1").arg(page)), page);
        ASSERT_FALSE(image.isNull()) << "pdftoppm";
        for (int cell = 0; cell < cells; ++cell) {
            // Counts cards through the whole job, from 0: cell 2 of page 2 is card 12, the last
            // one.
            const int card = (page - 1) * cells + cell;
            const double x = CellOriginX(sheet, cell % sheet.Columns, {});
            const double y = CellOriginY(sheet, cell / sheet.Columns, {});
            // A strip from 18 to 26 mm below the card's top and 50 mm wide, which holds the
            // number's line at 20 mm but neither the name at 8 mm nor the code at 62 mm.
            const QRectF numberArea(x, y + 18, 50, 8);
            // Starts 55 mm into the card, leaving 7 mm of blank paper before the code at 62 mm and
            // most of the text outside the image.
            const QImage code = image.copy(fine(x + 55), fine(y), fine(sheet.CellWidth - 55),
                                           fine(sheet.CellHeight));
            const auto codes = ReadQRCodes(
                code, dir.filePath(QStringLiteral("cell%1_%2.png").arg(page).arg(cell)));
            ASSERT_TRUE(codes.has_value()) << "zbarimg did not run";
            SCOPED_TRACE(QStringLiteral("page %1 cell %2").arg(page).arg(cell).toStdString());
            if (card >= 13) {
                EXPECT_TRUE(codes->isEmpty());
                EXPECT_EQ(PdfTextIn(pdf, page, numberArea), QString());
                continue;
            }
            // Card 12 gives 1001 + 24 = 1025, padded with zeros to 001025.
            const QString number =
                QStringLiteral("%1").arg(1001 + 2 * card, 6, 10, QLatin1Char('0'));
            // Cards 0 to 6 are the first person's. The number does not start again with the
            // second, whose first card, 7, carries 001015.
            const QString name = card < 7 ? QStringLiteral("山田花子") : QStringLiteral("鈴木一郎");
            EXPECT_EQ(PdfTextIn(pdf, page, numberArea), QStringLiteral("No.") + number);
            // The text has no line break, so the one code gives a list of exactly one entry.
            EXPECT_EQ(*codes, QStringList{name + QLatin1Char('/') + number});
        }
    }
}

}  // namespace
