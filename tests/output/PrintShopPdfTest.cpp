// The print-shop PDF as a print shop checks it: the boxes read back with pdfinfo, the file with
// qpdf, its fonts and pictures with pdffonts and pdfimages, its colours in the content streams,
// and its page rendered with pdftoppm.
#include "output/PrintShopPdf.h"

#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/MergeData.h"
#include "drawing/QtSurface.h"
#include "pictures/PictureFinder.h"
#include "support/PdfPages.h"
#include "support/PictureFiles.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

struct ToolOutput {
    int exitCode = -1;
    QString out;
};

ToolOutput runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    ToolOutput r;
    if (!p.waitForFinished(60000)) return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return r;
}

// The boxes pdfinfo -box reads on page `page`, by name ("MediaBox", ...), in mm:
// left, bottom, right, top.
std::map<QString, std::array<double, 4>> boxesOf(const QString& pdf, int page) {
    const ToolOutput info =
        runTool(QStringLiteral("pdfinfo"),
                {QStringLiteral("-box"), QStringLiteral("-f"), QString::number(page),
                 QStringLiteral("-l"), QString::number(page), pdf});
    std::map<QString, std::array<double, 4>> boxes;
    static const QRegularExpression line(
        QStringLiteral(R"((\w+Box):\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+))"));
    for (auto m = line.globalMatch(info.out); m.hasNext();) {
        const QRegularExpressionMatch b = m.next();
        boxes[b.captured(1)] = {
            b.captured(2).toDouble() / kPointsPerMm, b.captured(3).toDouble() / kPointsPerMm,
            b.captured(4).toDouble() / kPointsPerMm, b.captured(5).toDouble() / kPointsPerMm};
    }
    return boxes;
}

// Every content stream of `pdf`, uncompressed, as qpdf --qdf writes them, joined.
QString uncompressed(const QString& pdf, const QString& qdf) {
    EXPECT_EQ(
        runTool(QStringLiteral("qpdf"),
                {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, qdf})
            .exitCode,
        0);
    QFile f(qdf);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromLatin1(f.readAll());
}

class PrintShopPdfTest : public ::testing::Test {
protected:
    CardDocument doc;
    std::unique_ptr<CharLayout> layout = std::make_unique<CharLayout>();
    QtSurface measuring;
    ScriptedPrompter prompter;
    PictureFiles pictures;
    QTemporaryDir dir;

    PrintShopPdfTest() { doc.ResetAllItems(); }

    CardItem& addLine(double x, double y, const QString& text, std::uint32_t color = 0) {
        CardItem& item = AddTestItem(doc, KindText, x, y, text);
        item.FontSize = Cell::integer(10);
        item.Color = Cell::integer(static_cast<std::int32_t>(color));
        return item;
    }

    QString write(const QString& name, const PrintShopPage& page) {
        LayoutCheckedItems(doc, *layout, measuring);
        const QString pdf = dir.filePath(name);
        QString error;
        EXPECT_TRUE(WritePrintShopCard(pdf, page, doc, *layout, prompter, PictureFinder(), error))
            << error.toStdString();
        EXPECT_EQ(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).exitCode, 0);
        return pdf;
    }
};

// The page is the trim plus 3 mm of bleed, or grown by the marks; the TrimBox is the card and the
// BleedBox 3 mm around it, to 0.01 mm, whatever Qt made of the page size.
TEST_F(PrintShopPdfTest, TheBoxesAreExactForEveryTrim) {
    addLine(10, 10, QStringLiteral("山田"));
    struct Case {
        const char* name;
        double w, h;
        bool marks;
        double pageW, pageH;  // mm
    };
    const Case cases[] = {
        {"91x55", 91, 55, false, 97, 61},
        {"55x91 marked", 55, 91, true, 55 + 30, 91 + 30},
        {"89x51.5", 89, 51.5, false, 95, 57.5},
    };
    for (const Case& c : cases) {
        PrintShopPage page;
        page.trimWidth = c.w;
        page.trimHeight = c.h;
        page.marks = c.marks;
        const auto boxes = boxesOf(write(QString::fromLatin1(c.name) + ".pdf", page), 1);
        ASSERT_EQ(boxes.count(QStringLiteral("TrimBox")), 1u) << c.name;
        const auto& media = boxes.at(QStringLiteral("MediaBox"));
        const auto& trim = boxes.at(QStringLiteral("TrimBox"));
        const auto& bleed = boxes.at(QStringLiteral("BleedBox"));
        EXPECT_NEAR(media[0], 0, 0.01) << c.name;
        EXPECT_NEAR(media[1], 0, 0.01) << c.name;
        EXPECT_NEAR(media[2], c.pageW, 0.01) << c.name;
        EXPECT_NEAR(media[3], c.pageH, 0.01) << c.name;
        const double inset = (c.pageW - c.w) / 2;
        EXPECT_NEAR(trim[0], inset, 0.01) << c.name;
        EXPECT_NEAR(trim[1], inset, 0.01) << c.name;
        EXPECT_NEAR(trim[2] - trim[0], c.w, 0.01) << c.name;
        EXPECT_NEAR(trim[3] - trim[1], c.h, 0.01) << c.name;
        for (int k = 0; k < 2; ++k) EXPECT_NEAR(trim[k] - bleed[k], 3, 0.01) << c.name;
        for (int k = 2; k < 4; ++k) EXPECT_NEAR(bleed[k] - trim[k], 3, 0.01) << c.name;
    }
}

// Everything is CMYK: no RGB colour operator, no RGB colour space, pictures converted; black text
// is pure K while a red line comes out as a CMYK red; fonts are embedded subsets and the text
// reads back.
TEST_F(PrintShopPdfTest, ColoursAreCmykWithBlackAsPureK) {
    addLine(10, 10, QStringLiteral("山田太郎"));
    addLine(10, 25, QStringLiteral("赤い行"), 0x0000FF);
    CardItem& picture = AddTestItem(doc, KindPicture, 60, 30,
                                    pictures.png(QStringLiteral("blue.png"), 40, 40, Qt::blue));
    picture.Spacing = Cell::integer(10);
    picture.Height = Cell::integer(10);
    const QString pdf = write(QStringLiteral("colours.pdf"), PrintShopPage());

    const QString content = uncompressed(pdf, dir.filePath(QStringLiteral("colours.qdf")));
    EXPECT_FALSE(content.contains(QStringLiteral("DeviceRGB")));
    EXPECT_FALSE(content.contains(QStringLiteral("CalRGB")));
    EXPECT_FALSE(content.contains(QStringLiteral("ICCBased")));
    static const QRegularExpression rgb(QStringLiteral(R"((^|\s)(rg|RG|scn|SCN|sc|SC)(\s|$))"));
    EXPECT_FALSE(rgb.match(content).hasMatch()) << rgb.match(content).captured(0).toStdString();
    std::set<QString> fills;
    static const QRegularExpression cmyk(
        QStringLiteral(R"(([\d.]+) ([\d.]+) ([\d.]+) ([\d.]+) k(\s|$))"));
    for (auto m = cmyk.globalMatch(content); m.hasNext();) {
        const QRegularExpressionMatch c = m.next();
        fills.insert(c.captured(1) + " " + c.captured(2) + " " + c.captured(3) + " " +
                     c.captured(4));
    }
    EXPECT_TRUE(fills.count(QStringLiteral("0 0 0 1"))) << content.left(2000).toStdString();
    bool red = false;
    for (const QString& f : fills) {
        const QStringList v = f.split(' ');
        red = red || (v[1].toDouble() > 0.5 && v[2].toDouble() > 0.5 && v[0].toDouble() < 0.3);
    }
    EXPECT_TRUE(red) << "no CMYK red among "
                     << QStringList(fills.begin(), fills.end()).join(", ").toStdString();

    const QString images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).out;
    const QStringList rows = images.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(rows.isEmpty()) << images.toStdString();
    for (const QString& row : rows)
        EXPECT_EQ(row.simplified().section(' ', 5, 5), QStringLiteral("cmyk")) << row.toStdString();

    const QString fonts = runTool(QStringLiteral("pdffonts"), {pdf}).out;
    const QStringList fontRows = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fontRows.isEmpty());
    for (const QString& row : fontRows) {
        // name type... encoding emb sub uni object: "yes yes yes" before the object number
        EXPECT_TRUE(
            row.contains(QRegularExpression(QStringLiteral(R"(yes\s+yes\s+yes\s+\d+\s+\d+\s*$)"))))
            << row.toStdString();
        EXPECT_TRUE(row.contains(QRegularExpression(QStringLiteral(R"(^[A-Z]{6}\+)"))))
            << row.toStdString();
    }
    const QString text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).out;
    EXPECT_TRUE(text.contains(QStringLiteral("山田太郎"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("赤い行"))) << text.toStdString();

    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf}).out;
    EXPECT_TRUE(info.contains(QStringLiteral("PDF/X-1a:2001"))) << info.toStdString();
    // PDF/X asks for a title.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+入稿用PDF\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(PDF version:\s+1\.3)"))));
    EXPECT_TRUE(content.contains(QStringLiteral("/GTS_PDFX")));
    EXPECT_TRUE(content.contains(QStringLiteral("/DestOutputProfile")));
}

// With marks, at 600 dpi: ink on every mark where it belongs, beyond the bleed, and nothing at
// all inside the bleed of an empty card; without marks a background picture covers the bleed,
// the card itself showing it as a sheet does.
TEST_F(PrintShopPdfTest, MarksStandOutsideTheBleedAndABackgroundCoversIt) {
    constexpr int kDpi = 600;
    PrintShopPage page;
    page.marks = true;
    const QImage marked = RenderPdfPage(write(QStringLiteral("marks.pdf"), page), kDpi,
                                        dir.filePath(QStringLiteral("marks")));
    ASSERT_FALSE(marked.isNull());
    const double t = page.trimInset();  // 15 mm: the trim's top-left corner on the page
    const double w = page.trimWidth;
    const double h = page.trimHeight;
    struct Point {
        const char* name;
        double x, y;
    };
    const Point inked[] = {
        {"top left, trim's top edge carried out", t - 8, t},
        {"top left, trim's left edge carried out", t, t - 8},
        {"top left, bleed's corner across", t - 8, t - 3},
        {"top left, bleed's corner down", t - 3, t - 8},
        {"bottom right, trim's bottom edge", t + w + 8, t + h},
        {"bottom right, trim's right edge", t + w, t + h + 8},
        {"bottom right, bleed's corner", t + w + 8, t + h + 3},
        {"top centre, along the centre line", t + w / 2, t - 5},
        {"top centre, across", t + w / 2 - 4, t - 8},
        {"left centre, along the centre line", t - 5, t + h / 2},
        {"right centre, across", t + w + 8, t + h / 2 + 4},
        {"bottom centre, along the centre line", t + w / 2, t + h + 10},
    };
    for (const Point& p : inked) EXPECT_TRUE(InkNear(marked, p.x, p.y, kDpi, 2)) << p.name;
    const Point blank[] = {
        {"beyond the trim line's end", t - 14, t},
        {"between the two corner lines", t - 8, t - 1.5},
        {"outside the centre cross", t + w / 2 + 6, t - 8},
    };
    for (const Point& p : blank) EXPECT_FALSE(InkNear(marked, p.x, p.y, kDpi, 2)) << p.name;
    const double dots = kDpi / 25.4;
    int inkInside = 0;
    for (int y = int((t - 3) * dots) + 1; y < int((t + h + 3) * dots) - 1; ++y)
        for (int x = int((t - 3) * dots) + 1; x < int((t + w + 3) * dots) - 1; ++x)
            inkInside += qGray(marked.pixel(x, y)) < 250;
    EXPECT_EQ(inkInside, 0);

    // A green background, one pixel a millimetre, with a blue stripe along its first 3 mm: the
    // card shows the stripe where it shows it on a sheet, and the bleed beyond it mirrors it.
    QImage striped(91, 55, QImage::Format_RGB32);
    striped.fill(QColor(0, 160, 0));
    for (int y = 0; y < 55; ++y)
        for (int x = 0; x < 3; ++x) striped.setPixelColor(x, y, QColor(0, 0, 255));
    const QString back = pictures.path(QStringLiteral("back.png"));
    ASSERT_TRUE(striped.save(back, "PNG"));
    AddTestItem(doc, KindBackground, 0, 0, back);
    const QImage bled = RenderPdfPage(write(QStringLiteral("bled.pdf"), PrintShopPage()), 150,
                                      dir.filePath(QStringLiteral("bled")));
    ASSERT_FALSE(bled.isNull());
    const double px = 150 / 25.4;
    const auto colourAt = [&](double xMm, double yMm) {
        return bled.pixelColor(int(xMm * px), int(yMm * px));
    };
    struct Expected {
        const char* name;
        double x, y;
        bool blue;
    };
    const Expected expected[] = {
        {"left bleed, the stripe mirrored", 1.5, 30, true},
        {"the stripe on the card", 4.5, 30, true},
        {"beside the stripe", 7.5, 30, false},
        {"top left corner of the bleed", 1, 1, true},
        {"right bleed", 95.5, 30, false},
        {"bottom bleed", 48.5, 60, false},
    };
    for (const Expected& e : expected) {
        const QColor c = colourAt(e.x, e.y);
        EXPECT_EQ(c.blue() > 150 && c.green() < 100, e.blue)
            << e.name << " " << c.name().toStdString();
        EXPECT_TRUE(c.blue() > 150 || c.green() > 100) << e.name << " " << c.name().toStdString();
    }
}

// A line 2 mm from the left edge is listed, one 3 mm in is not; a picture that reaches within
// 1 mm of the bottom is; a background, which runs to the edge on purpose, is never.
TEST_F(PrintShopPdfTest, ItemsTooCloseToTheTrimAreListed) {
    addLine(2, 20, QStringLiteral("左に寄りすぎ"));
    addLine(3, 30, QStringLiteral("ちょうど3mm"));
    CardItem& picture = AddTestItem(doc, KindPicture, 40, 44,
                                    pictures.png(QStringLiteral("p.png"), 10, 10, Qt::blue));
    picture.Spacing = Cell::integer(10);
    picture.Height = Cell::integer(10);
    AddTestItem(doc, KindBackground, 0, 0, pictures.png(QStringLiteral("b.png"), 9, 5));
    LayoutCheckedItems(doc, *layout, measuring);
    const std::vector<ItemNearTrim> near = FindItemsNearTrim(doc, *layout, PictureFinder(), 91, 55);
    ASSERT_EQ(near.size(), 2u);
    EXPECT_EQ(near[0].slot, 1);
    EXPECT_NEAR(near[0].distance, 2, 0.01);
    EXPECT_EQ(near[1].slot, 3);
    EXPECT_NEAR(near[1].distance, 1, 0.01);
    EXPECT_EQ(ItemNearTrimDescription(doc, near[0]),
              QStringLiteral("item 1: \"左に寄りすぎ\" comes within 2.0 mm of the trim (keep 3.0 "
                             "mm inside)"));
}

// Three rows, three pages, each with its own name and the same boxes.
TEST_F(PrintShopPdfTest, AMergeMakesOnePagePerRow) {
    addLine(10, 20, QStringLiteral("{氏名}様"));
    LayoutCheckedItems(doc, *layout, measuring);
    MergeData data;
    data.Columns = {QStringLiteral("氏名")};
    data.Rows = {{QStringLiteral("山田")}, {QStringLiteral("佐藤")}, {QStringLiteral("鈴木")}};
    data.RowLines = {2, 3, 4};
    const QString pdf = dir.filePath(QStringLiteral("merge.pdf"));
    QString error;
    std::vector<int> checkedRows;
    ASSERT_TRUE(WritePrintShopMerge(
        pdf, PrintShopPage(), doc, *layout, data, 0, 2, prompter, PictureFinder(), measuring, error,
        [&](int row, const CardDocument&, const std::vector<ItemNearTrim>& items) {
            checkedRows.push_back(row);
            EXPECT_TRUE(items.empty());
        }))
        << error.toStdString();
    EXPECT_EQ(checkedRows, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).exitCode, 0);
    const char* names[] = {"山田様", "佐藤様", "鈴木様"};
    for (int p = 1; p <= 3; ++p) {
        const QString text =
            runTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"),
                     QString::number(p), pdf, QStringLiteral("-")})
                .out;
        EXPECT_EQ(text.simplified(), QString::fromUtf8(names[p - 1])) << p;
        const auto boxes = boxesOf(pdf, p);
        ASSERT_EQ(boxes.count(QStringLiteral("TrimBox")), 1u);
        EXPECT_NEAR(boxes.at(QStringLiteral("TrimBox"))[0], 3, 0.01);
        EXPECT_NEAR(boxes.at(QStringLiteral("BleedBox"))[2], 97, 0.01);
    }
    EXPECT_TRUE(runTool(QStringLiteral("pdfinfo"), {pdf})
                    .out.contains(QRegularExpression(QStringLiteral(R"(Pages:\s+3\n)"))));
}

// A card with a back: page 1 the front and page 2 the back, with the same boxes, whichever side
// the window shows.
TEST_F(PrintShopPdfTest, ACardWithABackHasItsBackOnTheSecondPage) {
    addLine(10, 20, QStringLiteral("表の名前"));
    doc.ShowSide(true);
    addLine(10, 30, QStringLiteral("Back Name"));
    for (const bool showingBack : {true, false}) {
        SCOPED_TRACE(showingBack ? "the back shown" : "the front shown");
        doc.ShowSide(showingBack);
        const QString pdf =
            write(showingBack ? QStringLiteral("b.pdf") : QStringLiteral("f.pdf"), PrintShopPage());
        const char* texts[] = {"表の名前", "Back Name"};
        for (int p = 1; p <= 2; ++p) {
            const QString text =
                runTool(QStringLiteral("pdftotext"),
                        {QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"),
                         QString::number(p), pdf, QStringLiteral("-")})
                    .out;
            EXPECT_EQ(text.simplified(), QString::fromUtf8(texts[p - 1])) << p;
            const auto boxes = boxesOf(pdf, p);
            ASSERT_EQ(boxes.count(QStringLiteral("TrimBox")), 1u);
            EXPECT_NEAR(boxes.at(QStringLiteral("TrimBox"))[2], 94, 0.01);
        }
        EXPECT_TRUE(runTool(QStringLiteral("pdfinfo"), {pdf})
                        .out.contains(QRegularExpression(QStringLiteral(R"(Pages:\s+2\n)"))));
    }
}

// A merged card with a back: each row's front, then its back, a field filled on either side.
TEST_F(PrintShopPdfTest, AMergeOfACardWithABackAlternatesFrontAndBack) {
    addLine(10, 20, QStringLiteral("{氏名}様"));
    doc.ShowSide(true);
    addLine(10, 30, QStringLiteral("Dear {英名}"));
    LayoutCheckedItems(doc, *layout, measuring);
    MergeData data;
    data.Columns = {QStringLiteral("氏名"), QStringLiteral("英名")};
    data.Rows = {{QStringLiteral("山田"), QStringLiteral("Yamada")},
                 {QStringLiteral("佐藤"), QStringLiteral("Sato")}};
    data.RowLines = {2, 3};
    const QString pdf = dir.filePath(QStringLiteral("merge-back.pdf"));
    QString error;
    std::vector<std::pair<int, bool>> checked;
    ASSERT_TRUE(WritePrintShopMerge(
        pdf, PrintShopPage(), doc, *layout, data, 0, 1, prompter, PictureFinder(), measuring, error,
        [&](int row, const CardDocument& filled, const std::vector<ItemNearTrim>&) {
            checked.emplace_back(row, filled.ShowingBack);
        }))
        << error.toStdString();
    EXPECT_EQ(checked,
              (std::vector<std::pair<int, bool>>{{0, false}, {0, true}, {1, false}, {1, true}}));
    const char* texts[] = {"山田様", "Dear Yamada", "佐藤様", "Dear Sato"};
    for (int p = 1; p <= 4; ++p) {
        const QString text =
            runTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"),
                     QString::number(p), pdf, QStringLiteral("-")})
                .out;
        EXPECT_EQ(text.simplified(), QString::fromUtf8(texts[p - 1])) << p;
    }
}

// PDF/X-1a has no transparency: a half see-through picture over a background is flattened with
// it into one opaque picture, the background showing through, while the text over them stays
// text in its embedded font.
TEST_F(PrintShopPdfTest, SeeThroughPicturesAreFlattenedAndTheTextStaysText) {
    AddTestItem(doc, KindBackground, 0, 0,
                pictures.png(QStringLiteral("green.png"), 91, 55, QColor(0, 200, 0)));
    QImage halfRed(40, 40, QImage::Format_ARGB32);
    halfRed.fill(QColor(255, 0, 0, 128));
    const QString see = pictures.path(QStringLiteral("half.png"));
    ASSERT_TRUE(halfRed.save(see, "PNG"));
    CardItem& picture = AddTestItem(doc, KindPicture, 10, 10, see);
    picture.Spacing = Cell::integer(20);
    picture.Height = Cell::integer(20);
    addLine(12, 15, QStringLiteral("透明の下"));
    const QString pdf = write(QStringLiteral("see-through.pdf"), PrintShopPage());

    const QString content = uncompressed(pdf, dir.filePath(QStringLiteral("see-through.qdf")));
    EXPECT_FALSE(content.contains(QRegularExpression(QStringLiteral(R"(/SMask\s*(\d|<<))"))));
    EXPECT_TRUE(runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                    .out.contains(QStringLiteral("透明の下")));
    EXPECT_EQ(runTool(QStringLiteral("pdffonts"), {pdf}).out.split('\n', Qt::SkipEmptyParts).size(),
              3);
    const QImage page = RenderPdfPage(pdf, 150, dir.filePath(QStringLiteral("see")));
    ASSERT_FALSE(page.isNull());
    const double dots = 150 / 25.4;
    // 3 mm of bleed to the card's edge: the picture's lower middle at (3 + 20, 3 + 27) mm.
    const QColor mixed = page.pixelColor(int(23 * dots), int(30 * dots));
    EXPECT_GT(mixed.red(), 80) << mixed.name().toStdString();
    EXPECT_GT(mixed.green(), 40) << mixed.name().toStdString();
    const QColor background = page.pixelColor(int(60 * dots), int(50 * dots));
    EXPECT_LT(background.red(), 80) << background.name().toStdString();
    EXPECT_GT(background.green(), 100) << background.name().toStdString();
}

}  // namespace
