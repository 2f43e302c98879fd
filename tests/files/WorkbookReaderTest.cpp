// The workbook readers (.xlsx, .ods) as the merge reads them: cells as the spreadsheet shows
// them, the readings of Japanese text kept out of the text, the sheet chosen by name, and the
// messages for what cannot be read.
#include "files/MergeTableReader.h"
#include "files/SheetNumberFormat.h"
#include "files/ZipArchive.h"
#include "support/WorkbookFixtures.h"

#include <gtest/gtest.h>

namespace {

QStringList row(std::initializer_list<const char*> values) {
    QStringList list;
    for (const char* v : values) list.append(QString::fromUtf8(v));
    return list;
}

MergeTableReader::Result read(const QByteArray& bytes, const QString& name,
                              const QString& sheet = QString()) {
    return MergeTableReader::readBytes(bytes, name, sheet);
}

QByteArray inlineCell(const char* ref, const char* text) {
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

}  // namespace

// Excel keeps the reading of text typed through a Japanese input method in <rPh> runs of the
// string: the text is the text runs alone, and the reading comes as a column of its own.
TEST(XlsxReader, ReadsTextRunsNumbersAndDatesAndOffersTheReadings) {
    const QByteArray strings =
        "<si><t>氏名</t></si>"
        "<si><t>住所</t></si>"
        "<si><t>山田 太郎</t><rPh sb=\"0\" eb=\"2\"><t>ヤマダ</t></rPh>"
        "<rPh sb=\"3\" eb=\"5\"><t>タロウ</t></rPh><phoneticPr fontId=\"1\"/></si>"
        "<si><r><t>東京都</t></r><r><rPr><b/></rPr><t>港区</t></r>"
        "<rPh sb=\"0\" eb=\"3\"><t>トウキョウト</t></rPh><rPh sb=\"3\" "
        "eb=\"5\"><t>ミナトク</t></rPh>"
        "<phoneticPr fontId=\"1\"/></si>"
        "<si><t>鈴木</t></si>";
    // Styles: 0 General, 1 the built-in date, 2 a date in Japanese, 3 thousands, 4 two decimals.
    const QByteArray styles =
        "<numFmts count=\"1\"><numFmt numFmtId=\"176\" "
        "formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/></numFmts>"
        "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"176\"/>"
        "<xf numFmtId=\"3\"/><xf numFmtId=\"2\"/></cellXfs>";
    const QByteArray data =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>" +
        inlineCell("C1", "数") + inlineCell("D1", "日付") + inlineCell("E1", "和暦") +
        inlineCell("F1", "金額") + inlineCell("G1", "真偽") + inlineCell("H1", "式") +
        "</row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\" t=\"s\"><v>3</v></c>"
        "<c r=\"C2\"><v>42</v></c><c r=\"D2\" s=\"1\"><v>45383</v></c>"
        "<c r=\"E2\" s=\"2\"><v>45383</v></c><c r=\"F2\" s=\"3\"><v>1234567</v></c>"
        "<c r=\"G2\" t=\"b\"><v>1</v></c>"
        "<c r=\"H2\" t=\"str\"><f>A2&amp;\"様\"</f><v>山田 太郎様</v></c></row>"
        // A gap in the columns and a cell a merged range covers (its stale text is not shown).
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>4</v></c>" +
        inlineCell("B3", "残り") +
        "<c r=\"C3\"><v>0.30000000000000004</v></c><c r=\"F3\" s=\"4\"><v>2.5</v></c></row>"
        // An empty row, then a row after a gap in the rows.
        "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t></t></is></c></row>"
        "<row r=\"6\"><c r=\"C6\"><v>-3.0</v></c></row>";
    const QByteArray book = XlsxBytes(
        {{QStringLiteral("名簿"), data, "<mergeCells><mergeCell ref=\"B2:B3\"/></mergeCells>"}},
        strings, styles);
    const MergeTableReader::Result r = read(book, QStringLiteral("book.xlsx"));
    ASSERT_TRUE(r.data) << r.error.toStdString();
    EXPECT_EQ(r.sheets, QStringList{QStringLiteral("名簿")});
    EXPECT_EQ(r.sheet, QStringLiteral("名簿"));
    EXPECT_EQ(r.data->Columns, row({"氏名", "氏名:よみ", "住所", "住所:よみ", "数", "日付", "和暦",
                                    "金額", "真偽", "式"}));
    ASSERT_EQ(r.data->rowCount(), 3);
    EXPECT_EQ(r.data->Rows[0],
              row({"山田 太郎", "ヤマダ タロウ", "東京都港区", "トウキョウトミナトク", "42",
                   "2024/4/1", "2024年4月1日", "1,234,567", "TRUE", "山田 太郎様"}));
    // Text without a reading of its own reads as itself.
    EXPECT_EQ(r.data->Rows[1], row({"鈴木", "鈴木", "", "", "0.3", "", "", "2.50", "", ""}));
    EXPECT_EQ(r.data->Rows[2], row({"", "", "", "", "-3", "", "", "", "", ""}));
    EXPECT_EQ(r.data->RowLines, (std::vector<int>{2, 3, 6}));
}

// The number formats of the cells: a table of the codes and what a cell shows with them.
TEST(SheetNumberFormat, ShowsNumbersAsTheirFormatSays) {
    struct Case {
        const char* code;  // nullptr: the built-in `id`
        int id;
        double value;
        const char* shown;
    } cases[] = {
        {"General", 0, 3, "3"},
        {"General", 0, 2.5, "2.5"},
        {"General", 0, 0.1 + 0.2, "0.3"},
        {"General", 0, -4, "-4"},
        {"General", 0, 123456789012, "123456789012"},
        {"0.00", 0, 3, "3.00"},
        {"#,##0", 0, 1234567.4, "1,234,567"},
        {"0000", 0, 42, "0042"},
        {"0.0%", 0, 0.125, "12.5%"},
        {"\"¥\"#,##0;\"¥\"\\-#,##0", 0, -1500, "¥-1,500"},
        {"#,##0;▲#,##0", 0, -1500, "▲1,500"},
        {"[$¥-411]#,##0", 0, 980, "¥980"},
        {"#,##0\"円\"", 0, 980, "980円"},
        {"0.00E+00", 0, 1500, "1500"},
        {"@", 0, 7, "7"},
        {"yyyy/m/d", 0, 45383, "2024/4/1"},
        {"yyyy\"年\"m\"月\"d\"日\"", 0, 45383, "2024年4月1日"},
        {"yy-mm-dd", 0, 45383, "24-04-01"},
        {"h:mm:ss", 0, 0.3958333333333333, "9:30:00"},
        {"yyyy/mm/dd hh:mm", 0, 45383.75, "2024/04/01 18:00"},
        // What is not written field by field comes in ISO 8601.
        {"mmm d, yyyy", 0, 45383, "2024-04-01"},
        {"[$-411]ggge\"年\"m\"月\"d\"日\"", 0, 45383, "2024-04-01"},
        {"yyyy/m/d h:mm AM/PM", 0, 45383.75, "2024-04-01 18:00:00"},
        {"[h]:mm", 0, 1.5, "1900-01-01 12:00:00"},
        {nullptr, 14, 45383, "2024/4/1"},
        {nullptr, 22, 45383.75, "2024/4/1 18:00"},
        {nullptr, 28, 45383, "2024-04-01"},
        {nullptr, 10, 0.5, "50.00%"},
        {nullptr, 999, 2.5, "2.5"},
        // The 1900 system counts a 29 February 1900 that never was.
        {"yyyy/m/d", 0, 1, "1900/1/1"},
        {"yyyy/m/d", 0, 59, "1900/2/28"},
        {"yyyy/m/d", 0, 61, "1900/3/1"},
        // A day number no calendar has is shown as a number.
        {"yyyy/m/d", 0, -1, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code ? c.code : std::to_string(c.id).c_str());
        const SheetNumberFormat f = c.code ? SheetNumberFormat::fromCode(QString::fromUtf8(c.code))
                                           : SheetNumberFormat::builtIn(c.id);
        EXPECT_EQ(f.format(c.value, false), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(SheetNumberFormat::fromCode(QStringLiteral("yyyy/m/d")).format(0, true),
              QStringLiteral("1904/1/1"));
}

// An .ods with two sheets: each chosen by name, the first without one; cells and rows
// repeated, covered cells, spaces and line breaks in a cell, and a ruby's text as the reading.
TEST(OdsReader, ReadsTheSheetChosenByName) {
    const QByteArray tables =
        "<table:table table:name=\"社員\">"
        "<table:table-column table:number-columns-repeated=\"3\"/>"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>氏名</text:p>"
        "</table:table-cell><table:table-cell><text:p>部署</text:p></table:table-cell>"
        "<table:table-cell><text:p>番号</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"1020\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
        "table:number-columns-spanned=\"2\"><text:p><text:ruby><text:ruby-base>山田</"
        "text:ruby-base>"
        "<text:ruby-text>やまだ</text:ruby-text></text:ruby>花子</text:p></table:table-cell>"
        "<table:table-covered-table-cell/><table:covered-table-cell><text:p>隠れ</text:p>"
        "</table:covered-table-cell><table:table-cell office:value-type=\"float\" "
        "office:value=\"1001\"><text:p>1,001</text:p></table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"5\"><table:table-cell "
        "table:number-columns-repeated=\"3\"/></table:table-row>"
        "<table:table-row><table:table-cell><text:p>鈴木<text:s text:c=\"2\"/>一郎</text:p>"
        "<text:p>二行目</text:p></table:table-cell><table:table-cell><text:p>営業"
        "<text:span text:style-name=\"T1\">部</text:span></text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"float\" office:value=\"7\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
        "table:number-columns-repeated=\"1024\"/></table:table-row>"
        "</table:table>"
        "<table:table table:name=\"取引先\"><table:table-row><table:table-cell><text:p>会社"
        "</text:p></table:table-cell></table:table-row><table:table-row><table:table-cell>"
        "<text:p>山田商事</text:p></table:table-cell></table:table-row></table:table>";
    const QByteArray book = OdsBytes(tables);

    MergeTableReader::Result r = read(book, QStringLiteral("book.ods"));
    ASSERT_TRUE(r.data) << r.error.toStdString();
    EXPECT_EQ(r.sheets, row({"社員", "取引先"}));
    EXPECT_EQ(r.sheet, QStringLiteral("社員"));
    EXPECT_EQ(r.data->Columns, row({"氏名", "氏名:よみ", "部署", "番号"}));
    ASSERT_EQ(r.data->rowCount(), 3);
    EXPECT_EQ(r.data->Rows[0], row({"山田花子", "やまだ花子", "", "1,001"}));
    EXPECT_EQ(r.data->Rows[1], r.data->Rows[0]);
    EXPECT_EQ(r.data->Rows[2], row({"鈴木  一郎\n二行目", "鈴木  一郎\n二行目", "営業部", "7"}));
    EXPECT_EQ(r.data->RowLines, (std::vector<int>{2, 3, 9}));

    r = read(book, QStringLiteral("book.ods"), QStringLiteral("取引先"));
    ASSERT_TRUE(r.data) << r.error.toStdString();
    EXPECT_EQ(r.sheet, QStringLiteral("取引先"));
    EXPECT_EQ(r.data->Columns, row({"会社"}));
    ASSERT_EQ(r.data->rowCount(), 1);
    EXPECT_EQ(r.data->Rows[0], row({"山田商事"}));

    // The content decides, not the name: a workbook named .xlsx or .csv is read all the same.
    for (const char* name : {"book.xlsx", "book.csv"}) {
        r = read(book, QString::fromUtf8(name), QStringLiteral("取引先"));
        ASSERT_TRUE(r.data) << r.error.toStdString();
        EXPECT_EQ(r.data->Rows[0], row({"山田商事"}));
    }
}

// Without a sheet named, the first sheet the workbook shows is read: a hidden one comes first
// only when named.
TEST(XlsxReader, ReadsTheFirstSheetShownUnlessOneIsNamed) {
    auto sheet = [](const char* name, const char* value, bool hidden) {
        return XlsxSheet{QString::fromUtf8(name),
                         "<row r=\"1\">" + inlineCell("A1", "氏名") + "</row><row r=\"2\">" +
                             inlineCell("A2", value) + "</row>",
                         {},
                         hidden};
    };
    const QByteArray book =
        XlsxBytes({sheet("作業用", "隠れた値", true), sheet("名簿", "山田", false)});
    MergeTableReader::Result r = read(book, QStringLiteral("b.xlsx"));
    ASSERT_TRUE(r.data) << r.error.toStdString();
    EXPECT_EQ(r.sheets, row({"作業用", "名簿"}));
    EXPECT_EQ(r.sheet, QStringLiteral("名簿"));
    EXPECT_EQ(r.data->Rows[0], row({"山田"}));
    r = read(book, QStringLiteral("b.xlsx"), QStringLiteral("作業用"));
    ASSERT_TRUE(r.data) << r.error.toStdString();
    EXPECT_EQ(r.data->Rows[0], row({"隠れた値"}));
}

// What cannot be read is refused with one message that names the file, and the sheet, the row
// and the column where there is one.
TEST(WorkbookReader, RefusesWhatItCannotReadAndSaysWhere) {
    const QByteArray header = inlineCell("A1", "氏名") + inlineCell("B1", "電話");
    auto book = [&](const QByteArray& rows, const QByteArray& strings = {}) {
        return XlsxBytes({{QStringLiteral("名簿"), "<row r=\"1\">" + header + "</row>" + rows}},
                         strings);
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* file;
        const char* sheet;
        const char* error;
    };
    const Case cases[] = {
        {"not a zip", "氏名,電話\n山田,03\n", "people.xlsx", "",
         "差し込みデータのファイルを読めません（ブックのはずですがzip形式のファイルではありません）"
         "。"
         "\rpeople.xlsx"},
        {"an ods that is no zip", "<office:document/>", "people.ods", "",
         "差し込みデータのファイルを読めません（ブックのはずですがzip形式のファイルではありません）"
         "。"
         "\rpeople.ods"},
        {"a zip cut short", book("").left(100), "b.xlsx", "",
         "差し込みデータのファイルを読めません（zip形式のファイルが壊れています）。\rb.xlsx"},
        {"a zip of something else", ZipBytes({{"readme.txt", "hello"}}), "b.xlsx", "",
         "差し込みデータのファイルを読めません（zipのなかに必要なファイルがありません："
         "xl/workbook.xml）。\rb.xlsx"},
        {"a sheet it lacks", book("<row r=\"2\">" + inlineCell("A2", "山田") + "</row>"), "b.xlsx",
         "取引先",
         "差し込みデータのブックにシート「取引先」がありません（あるシート：「名簿」）。\rb.xlsx"},
        {"an ods sheet it lacks",
         OdsBytes("<table:table table:name=\"A\"/><table:table table:name=\"B\"/>"), "b.ods", "C",
         "差し込みデータのブックにシート「C」がありません（あるシート：「A」、「B」）。\rb.ods"},
        {"a value right of the named columns",
         book("<row r=\"2\">" + inlineCell("A2", "山田") + inlineCell("D2", "メモ") + "</row>"),
         "b.xlsx", "",
         "差し込みデータの列名のない列に値があります（2列目まで）。\rb."
         "xlsx：シート「名簿」、2行目、"
         "4列目（D2）"},
        {"a shared string it lacks", book("<row r=\"2\"><c r=\"B2\" t=\"s\"><v>5</v></c></row>"),
         "b.xlsx", "",
         "差し込みデータのセルを読めません（共有文字列の番号「5」がありません）。\rb.xlsx：シート"
         "「名簿」、2行目、2列目（B2）"},
        {"a number that is none", book("<row r=\"3\"><c r=\"B3\"><v>abc</v></c></row>"), "b.xlsx",
         "",
         "差し込みデータのセルを読めません（数値「abc」が正しくありません）。\rb."
         "xlsx：シート「名簿」、"
         "3行目、2列目（B3）"},
        {"rows out of order",
         book("<row r=\"3\">" + inlineCell("A3", "x") + "</row><row r=\"2\"/>"), "b.xlsx", "",
         "差し込みデータのセルを読めません（行番号「2」が正しくありません）。\rb."
         "xlsx：シート「名簿」、"
         "4行目"},
        {"only the column names", book(""), "b.xlsx", "",
         "差し込みデータに列名の行のほかの行がありません。\rb.xlsx：シート「名簿」、1行目"},
        {"broken XML", book("<row r=\"2\"><c r=\"A2\">"), "b.xlsx", "",
         "差し込みデータのブックが壊れています（xl/worksheets/sheet1.xmlの1行目："},
        // A sheet of megabytes of nothing, packed a thousandfold.
        {"a zip bomb",
         XlsxBytes({{QStringLiteral("名簿"),
                     "<row r=\"1\">" + header + "</row>" + QByteArray(4 * 1024 * 1024, ' ')}}),
         "bomb.xlsx", "",
         "差し込みデータのファイルを読めません（zipのなかのファイルが異常に大きく展開されます（zip"
         "爆弾）：xl/worksheets/sheet1.xml）。\rbomb.xlsx"},
        {"a bomb in an ods",
         OdsBytes("<table:table table:name=\"A\">" + QByteArray(4 * 1024 * 1024, ' ') +
                  "</table:table>"),
         "bomb.ods", "",
         "差し込みデータのファイルを読めません（zipのなかのファイルが異常に大きく展開されます（zip"
         "爆弾）：content.xml）。\rbomb.ods"},
        {"too many files in the zip",
         [] {
             ZipEntries entries;
             for (int i = 0; i <= ZipArchive::kMostEntries; ++i)
                 entries.emplace_back(QStringLiteral("f%1").arg(i), QByteArray());
             return ZipBytes(entries);
         }(),
         "many.xlsx", "",
         "差し込みデータのファイルを読めません（zipのなかのファイルが多すぎます（10000個まで））。"
         "\rmany.xlsx"},
        {"too many columns",
         OdsBytes("<table:table table:name=\"A\"><table:table-row><table:table-cell "
                  "table:number-columns-repeated=\"300\"><text:p>x</text:p></table:table-cell>"
                  "</table:table-row></table:table>"),
         "b.ods", "",
         "差し込みデータの列が多すぎます（256列まで）。\rb."
         "ods：シート「A」、1行目、257列目（IW1）"},
        {"too many rows",
         OdsBytes("<table:table table:name=\"A\"><table:table-row><table:table-cell><text:p>x"
                  "</text:p></table:table-cell></table:table-row><table:table-row "
                  "table:number-rows-repeated=\"200000\"><table:table-cell><text:p>y</text:p>"
                  "</table:table-cell></table:table-row></table:table>"),
         "b.ods", "",
         "差し込みデータの行が多すぎます（99999件まで）。\rb.ods：シート「A」、100001行目"},
        {"a value too long",
         book("<row r=\"2\">" + inlineCell("B2", QByteArray(40000, 'x').constData()) + "</row>"),
         "b.xlsx", "",
         "差し込みデータの項目が長すぎます（32767文字まで）。\rb.xlsx：シート「名簿」、2行目、2列目"
         "（B2）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MergeTableReader::Result r =
            read(c.bytes, QString::fromUtf8(c.file), QString::fromUtf8(c.sheet));
        EXPECT_FALSE(r.data);
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.error))) << r.error.toStdString();
    }
}

// A zip that claims an entry unpacks to 100 bytes while it unpacks to megabytes: the claim is
// not trusted, the unpacking stops at the entry's limit.
TEST(WorkbookReader, RefusesAnEntryLargerThanItClaims) {
    const QByteArray header = inlineCell("A1", "氏名");
    QByteArray book = XlsxBytes({{QStringLiteral("名簿"), "<row r=\"1\">" + header + "</row>" +
                                                              QByteArray(2 * 1024 * 1024, ' ')}});
    // The sizes unpacked in the local header (offset 22) and the central directory (24) of
    // the sheet's entry, each set to 100.
    const QByteArray name = "xl/worksheets/sheet1.xml";
    int patched = 0;
    for (const auto& [signature, offset] :
         {std::pair<QByteArray, int>{QByteArray("PK\x03\x04", 4), 22},
          std::pair<QByteArray, int>{QByteArray("PK\x01\x02", 4), 24}}) {
        const int nameAt = signature[2] == 3 ? 30 : 46;
        for (qsizetype at = book.indexOf(signature); at >= 0; at = book.indexOf(signature, at + 4))
            if (book.mid(at + nameAt, name.size()) == name) {
                const char size[4] = {100, 0, 0, 0};
                book.replace(at + offset, 4, QByteArray(size, 4));
                ++patched;
            }
    }
    ASSERT_EQ(patched, 2);
    const MergeTableReader::Result r = read(book, QStringLiteral("b.xlsx"));
    EXPECT_FALSE(r.data);
    EXPECT_EQ(r.error, QStringLiteral(
                           "差し込みデータのファイルを読めません（zipのなかのファイルが異常に"
                           "大きく展開されます（zip爆弾）：xl/worksheets/sheet1.xml）。\rb.xlsx"));
}
