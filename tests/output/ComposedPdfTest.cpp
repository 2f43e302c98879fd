// The composed PDF (each card drawn once and placed in every cell) against the same pages drawn
// cell by cell on Qt's PDF writer: the same characters at the same places, the same ink, exact
// paper boxes, tagged font subsets, a file qpdf finds clean, and a merge whose static part the
// pages share.
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/SampleCard.h"
#include "drawing/QtSurface.h"
#include "files/MergeTableReader.h"
#include "output/MergePrinting.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "pictures/PictureFinder.h"
#include "printing/QtPrinter.h"
#include "support/CellByCellPdf.h"
#include "support/PdfPages.h"
#include "support/QRCodeReader.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"
#include "system/AppPaths.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// The largest difference of ink between page `page` of `a` and of `b` at 300 dpi, averaged
// over squares of a millimetre from the paper's top-left corner (0 the same, 255 black against
// white); -1 when a page cannot be rendered. The pages may differ by a pixel in size: a page
// of whole points against one of exact A4.
int worstInkDifference(const QString& a, const QString& b, const QString& png, int page = 1) {
    const QImage pa = RenderPdfPage(a, 300, png + QStringLiteral("a"), page);
    const QImage pb = RenderPdfPage(b, 300, png + QStringLiteral("b"), page);
    if (pa.isNull() || pb.isNull()) return -1;
    const QSize common = pa.size().boundedTo(pb.size());
    const QSize mm(static_cast<int>(common.width() * 25.4 / 300),
                   static_cast<int>(common.height() * 25.4 / 300));
    const QRect exact(0, 0, static_cast<int>(std::lround(mm.width() * 300 / 25.4)),
                      static_cast<int>(std::lround(mm.height() * 300 / 25.4)));
    const QImage ia = pa.copy(exact).scaled(mm, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage ib = pb.copy(exact).scaled(mm, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int worst = 0;
    for (int y = 0; y < mm.height(); ++y)
        for (int x = 0; x < mm.width(); ++x)
            worst = std::max(worst, std::abs(qGray(ia.pixel(x, y)) - qGray(ib.pixel(x, y))));
    return worst;
}

// The ink within `window` (mm from the paper's corner) of page 1 of `pdf` at 1200 dpi: its
// amount in square mm of black and its centre in mm.
struct Ink {
    double amount = 0;
    QPointF centre;
};
Ink inkIn(const QString& pdf, const QRectF& window, const QString& png) {
    constexpr int kDpi = 1200;
    const auto px = [](double mm) { return QString::number(std::lround(mm / 25.4 * kDpi)); };
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-x"), px(window.left()),
         QStringLiteral("-y"), px(window.top()), QStringLiteral("-W"), px(window.width()),
         QStringLiteral("-H"), px(window.height()), QStringLiteral("-gray"), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), pdf, png});
    const QImage image(png + QStringLiteral(".png"));
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double ink = (255 - qGray(image.pixel(x, y))) / 255.0;
            sum += ink;
            sx += ink * (x + 0.5);
            sy += ink * (y + 0.5);
        }
    const double mmPerPx = 25.4 / kDpi;
    if (sum == 0) return {};
    return {sum * mmPerPx * mmPerPx,
            QPointF(std::lround(window.left() / mmPerPx) * mmPerPx + sx / sum * mmPerPx,
                    std::lround(window.top() / mmPerPx) * mmPerPx + sy / sum * mmPerPx)};
}

// Page by page, the form objects of `pdf` (as "N 0 R") that its content places ten times.
std::vector<QStringList> FormsPlacedTenTimes(const QString& pdf) {
    const QString script = QStringLiteral(R"(
import base64, json, re, subprocess, sys
objects = json.loads(subprocess.run(['qpdf', '--json=2', '--json-stream-data=inline',
    '--decode-level=generalized', sys.argv[1]], capture_output=True).stdout)['qpdf'][1]
def value(ref):
    o = objects['obj:' + ref]
    return o.get('value', o.get('stream', {}).get('dict'))
for key, o in objects.items():
    v = o.get('value')
    if not isinstance(v, dict) or v.get('/Type') != '/Page':
        continue
    content = base64.b64decode(objects['obj:' + v['/Contents']]['stream']['data']).decode()
    for name, ref in v['/Resources']['/XObject'].items():
        if value(ref).get('/Subtype') == '/Form':
            print(ref, len(re.findall(re.escape(name) + r'\s+Do', content)))
    print('-')
)");
    std::vector<QStringList> pages;
    for (const QString& page :
         run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, pdf})
             .split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        QStringList refs;
        for (const QString& line : page.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (line.endsWith(QStringLiteral(" 10"))) refs << line.section(QLatin1Char(' '), 0, 2);
        if (!page.trimmed().isEmpty()) pages.push_back(refs);
    }
    return pages;
}

class ComposedPdf : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    QtSurface measuring;
    CardDocument doc;
    std::unique_ptr<CharLayout> layout = std::make_unique<CharLayout>();

    void SetUp() override {
        BuildSampleCard(doc, *layout, AppDir(), measuring, prompter);
        // A QR code, held as an image on the composed page, between the picture and the text.
        CardItem& qr = AddTestItem(doc, KindQRCode, 66, 26, QStringLiteral("https://example.jp/"));
        qr.Width() = Cell::integer(18);
        LayoutItems(doc, *layout, measuring, prompter);
    }

    bool printSheet(Printer& printer, int type, const PrinterOffset& offset) {
        return PrintCardSheet(doc, *layout, SheetLayoutOf(type), offset, printer, prompter,
                              PictureFinder(QString(), AppDir()));
    }
    QString composedSheet(int type, const PrinterOffset& offset, const char* name = "composed") {
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".pdf"));
        QtPrinter printer(QtPrinter::Destination::PdfFile, path);
        EXPECT_TRUE(printSheet(printer, type, offset));
        return path;
    }
};

struct SheetCase {
    const char* name;
    int type;
    PrinterOffset offset;
};

// Every character where the cell-by-cell page has it, to a hundredth of a millimetre, and the
// same ink over every square millimetre: cut marks, dashed frames, the picture and the QR code
// included; on a sheet with frames, at a half-millimetre offset, and through the printer's scale
// correction.
TEST_F(ComposedPdf, CellsStandWhereTheCellByCellPageHasThem) {
    const SheetCase cases[] = {
        {"frames", 3, {}},
        {"half-mm offset", 7, {0.5, -1.5, 100, 100}},
        {"scale and offset", 1, {2, 3, 99.5, 100.4}},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString composed = composedSheet(c.type, c.offset);
        const QString drawn = dir.filePath(QStringLiteral("drawn.pdf"));
        CellByCellPdf old(drawn);
        ASSERT_TRUE(printSheet(old, c.type, c.offset));

        PdfPages a = PdfPages::read(composed);
        PdfPages b = PdfPages::read(drawn);
        ASSERT_EQ(a.characters.size(), b.characters.size());
        ASSERT_FALSE(a.characters.empty());
        SortByPlace(a.characters);
        SortByPlace(b.characters);
        for (std::size_t i = 0; i < a.characters.size(); ++i)
            EXPECT_EQ(a.characters[i].text, b.characters[i].text) << i;
        EXPECT_LT(WorstShift(a.characters, b.characters, false), 0.01);

        // Over every square millimetre the same ink, up to the smoothing of edges (which differs
        // at 300 dpi between the QR code's image and its rectangles): a cell, a mark or a frame
        // out of place by a third of a millimetre is off by far more.
        const int ink = worstInkDifference(composed, drawn, dir.filePath(QStringLiteral("ink")));
        EXPECT_GE(ink, 0);
        EXPECT_LE(ink, 64);
        // The QR code of the first and of the last cell within a dot at 1200 dpi (0.021 mm):
        // the cell-by-cell page puts the corners of its rectangles on that grid of dots, the
        // composed page's image stands exactly where the code lies, and each is rendered to the
        // nearest dot.
        const SheetLayout sheet = SheetLayoutOf(c.type);
        const double sx = c.offset.ScaleX / 100, sy = c.offset.ScaleY / 100;
        for (const auto [col, row] :
             {std::pair{0, 0}, std::pair{sheet.Columns - 1, sheet.Rows - 1}}) {
            const double x =
                c.offset.Px + sx * (CellOriginX(sheet, col, c.offset) + 66 - c.offset.Px);
            const double y =
                c.offset.Py + sy * (CellOriginY(sheet, row, c.offset) + 26 - c.offset.Py);
            const QRectF window(x - 1, y - 1, 18 * sx + 2, 18 * sy + 2);
            const Ink a = inkIn(composed, window, dir.filePath(QStringLiteral("qa")));
            const Ink b = inkIn(drawn, window, dir.filePath(QStringLiteral("qb")));
            ASSERT_GT(b.amount, 50);
            EXPECT_NEAR(a.amount, b.amount, b.amount * 0.01);
            EXPECT_NEAR(a.centre.x(), b.centre.x(), 0.025);
            EXPECT_NEAR(a.centre.y(), b.centre.y(), 0.025);
        }
        EXPECT_EQ(PdfTextIn(composed, 1, QRectF(0, 0, 210, 297)),
                  PdfTextIn(drawn, 1, QRectF(0, 0, 210, 297)));
    }
}

// Pictures the composed page writes as images of their own (opaque ones, whole or across the
// card's edge, through the scale correction) and those Qt still draws (a picture with
// see-through pixels over text, one turned with a portrait card) give the ink the cell-by-cell
// page gives.
TEST_F(ComposedPdf, PicturesGiveTheInkOfTheCellByCellPage) {
    QImage translucent(40, 30, QImage::Format_ARGB32);
    translucent.fill(qRgba(200, 30, 30, 255));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x) translucent.setPixel(x, y, qRgba(20, 20, 200, x * 12));
    const QString png = dir.filePath(QStringLiteral("translucent.png"));
    ASSERT_TRUE(translucent.save(png));
    struct PictureCase {
        const char* name;
        QString path;
        double x, y, width;
        PrinterOffset offset;
        bool portrait;
    };
    const PictureCase cases[] = {
        {"opaque, over the right edge",
         AppDir() + QStringLiteral("tavrin1.bmp"),
         80,
         20,
         20,
         {},
         false},
        {"opaque, scaled",
         AppDir() + QStringLiteral("tavrin1.bmp"),
         10,
         5,
         12,
         {2, 3, 99.5, 100.4},
         false},
        {"see-through over text", png, 30, 10, 25, {}, false},
        {"opaque on a portrait card",
         AppDir() + QStringLiteral("tavrin1.bmp"),
         10,
         5,
         12,
         {},
         true},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ResetAllItems();
        doc.Portrait = c.portrait;
        AddTestItem(doc, KindText, 32, 14, QStringLiteral("見本の文字"));
        CardItem& picture = AddTestItem(doc, KindPicture, c.x, c.y, c.path);
        picture.Width() = Cell::real(c.width);
        picture.Height = Cell::real(c.width * 0.75);
        LayoutItems(doc, *layout, measuring, prompter);
        const QString composed = composedSheet(3, c.offset, "pictures");
        const QString drawn = dir.filePath(QStringLiteral("drawn-pictures.pdf"));
        CellByCellPdf old(drawn);
        ASSERT_TRUE(printSheet(old, 3, c.offset));
        const int ink = worstInkDifference(composed, drawn, dir.filePath(QStringLiteral("pink")));
        EXPECT_GE(ink, 0);
        EXPECT_LE(ink, 8);
    }
}

// The paper to the thousandth of a point as MediaBox and TrimBox, every embedded font a
// subset named with its six-letter tag (one), and a file qpdf finds nothing wrong with.
TEST_F(ComposedPdf, ExactBoxesTaggedSubsetsAndACleanFile) {
    // A column, which Qt sets in a subset of its own beside the composer's.
    AddTestItem(doc, KindVertical, 80, 3, QStringLiteral("縦書き"));
    LayoutItems(doc, *layout, measuring, prompter);
    const QString pdf = composedSheet(3, {});
    int status = -1;
    const QString check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &status);
    EXPECT_EQ(status, 0) << check.toStdString();
    EXPECT_FALSE(check.contains(QStringLiteral("WARNING"))) << check.toStdString();

    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    run(QStringLiteral("qpdf"),
        {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, plain});
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    for (const char* key : {"/MediaBox", "/TrimBox"}) {
        const QRegularExpression box(QString::fromLatin1(key) +
                                     QStringLiteral(R"(\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"));
        QRegularExpressionMatch m = box.match(text);
        ASSERT_TRUE(m.hasMatch()) << key;
        EXPECT_DOUBLE_EQ(m.captured(1).toDouble(), 595.276) << key;
        EXPECT_DOUBLE_EQ(m.captured(2).toDouble(), 841.89) << key;
    }

    const QStringList fonts =
        run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    const QRegularExpression tagged(QStringLiteral(R"(^[A-Z]{6}\+\S+\s.*\byes\s+yes\s+yes\b)"));
    for (const QString& font : fonts)
        EXPECT_TRUE(tagged.match(font).hasMatch()) << font.toStdString();
    // One tag to a name, in the descriptors too.
    const QRegularExpression name(QStringLiteral(R"(/(?:FontName|BaseFont)\s*/(\S+))"));
    const QRegularExpression once(QStringLiteral(R"(^[A-Z]{6}\+[^+]+$)"));
    int names = 0;
    for (auto it = name.globalMatch(text); it.hasNext(); ++names) {
        const QString n = it.next().captured(1);
        EXPECT_TRUE(once.match(n).hasMatch()) << n.toStdString();
    }
    EXPECT_GT(names, 0);
}

// Every composed document names the program as its title and creator and says when it was made,
// whether Qt drew part of it (a column) or the composer all of it (with frames or without).
TEST_F(ComposedPdf, TheDocumentNamesTheProgramAndWhenItWasMade) {
    struct Case {
        const char* name;
        int type;
        bool column;
    };
    for (const Case& c : {Case{"plain sheet", 1, false}, Case{"frames", 3, false},
                          Case{"a column drawn by Qt", 3, true}}) {
        SCOPED_TRACE(c.name);
        if (c.column) {
            AddTestItem(doc, KindVertical, 80, 3, QStringLiteral("縦書き"));
            LayoutItems(doc, *layout, measuring, prompter);
        }
        const QString info = run(QStringLiteral("pdfinfo"), {composedSheet(c.type, {}, c.name)});
        for (const char* field : {"Title", "Creator"})
            EXPECT_TRUE(info.contains(
                QRegularExpression(QString::fromLatin1(field) + QStringLiteral(R"(:\s+タヴリン$)"),
                                   QRegularExpression::MultilineOption)))
                << field << "\n"
                << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(^CreationDate:\s+\S)"),
                                                     QRegularExpression::MultilineOption)))
            << info.toStdString();
    }
}

// A QR code of the composed page read back from a 600 dpi render, in every cell.
TEST_F(ComposedPdf, TheQRCodeReadsInEveryCell) {
    if (!HaveQRCodeReader()) GTEST_SKIP() << "zbarimg (Debian's zbar-tools) is not installed";
    const QString pdf = composedSheet(3, {1.5, 2, 100.3, 99.8});
    const QImage page = RenderPdfPage(pdf, 600, dir.filePath(QStringLiteral("qr")));
    const std::optional<QStringList> codes =
        ReadQRCodes(page, dir.filePath(QStringLiteral("qr-page.png")));
    ASSERT_TRUE(codes);
    EXPECT_EQ(*codes, QStringList(10, QStringLiteral("https://example.jp/")));
}

// A merge on a sheet with frames: the picture and the static lines are one drawing that both
// pages place in each of their cells, while the merged names differ from cell to cell; the
// pages look as the cell-by-cell pages do.
TEST_F(ComposedPdf, AMergesStaticPartIsDrawnOnceForEveryPage) {
    QByteArray table = "氏名\r\n";
    for (int i = 0; i < 20; ++i) table += QStringLiteral("山田%1\r\n").arg(i + 1).toUtf8();
    const auto read = MergeTableReader::readBytes(table, QStringLiteral("t.csv"));
    ASSERT_TRUE(read.data);
    doc.ItemTable[1].Text = QStringLiteral("{氏名}");
    LayoutItems(doc, *layout, measuring, prompter);
    const SheetLayout sheet = SheetLayoutOf(3);
    const MergeRun rows{MergeRun::PerPerson::Cell, 0, 19};
    const QString composed = dir.filePath(QStringLiteral("merge.pdf"));
    const QString drawn = dir.filePath(QStringLiteral("merge-drawn.pdf"));
    QtPrinter printer(QtPrinter::Destination::PdfFile, composed);
    ASSERT_TRUE(PrintMergedSheets(doc, *layout, *read.data, rows, sheet, {}, printer, prompter,
                                  PictureFinder(QString(), AppDir()), measuring));
    CellByCellPdf old(drawn);
    ASSERT_TRUE(PrintMergedSheets(doc, *layout, *read.data, rows, sheet, {}, old, prompter,
                                  PictureFinder(QString(), AppDir()), measuring));

    const std::vector<QStringList> forms = FormsPlacedTenTimes(composed);
    ASSERT_EQ(forms.size(), 2u);
    const QStringList& first = forms[0];
    const QStringList& second = forms[1];
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first, second);

    for (int page = 1; page <= 2; ++page) {
        EXPECT_EQ(PdfTextIn(composed, page, QRectF(0, 0, 210, 297)),
                  PdfTextIn(drawn, page, QRectF(0, 0, 210, 297)));
        EXPECT_TRUE(PdfTextIn(composed, page, QRectF(0, 0, 210, 297))
                        .contains(QStringLiteral("山田%1").arg(page * 10)));
    }
    for (int page = 1; page <= 2; ++page) {
        const int ink =
            worstInkDifference(composed, drawn, dir.filePath(QStringLiteral("ink")), page);
        EXPECT_GE(ink, 0);
        EXPECT_LE(ink, 64) << page;
    }
}

// A sheet for each row: the card filled for the row is drawn once for its page and placed in
// all ten cells, beside the static part that every page shares.
TEST_F(ComposedPdf, ASheetPerPersonDrawsItsRowOnceForItsPage) {
    const auto read =
        MergeTableReader::readBytes("氏名\r\n山田一\r\n鈴木二\r\n", QStringLiteral("t.csv"));
    ASSERT_TRUE(read.data);
    doc.ItemTable[1].Text = QStringLiteral("{氏名}");
    LayoutItems(doc, *layout, measuring, prompter);
    const QString composed = dir.filePath(QStringLiteral("sheets.pdf"));
    QtPrinter printer(QtPrinter::Destination::PdfFile, composed);
    ASSERT_TRUE(PrintMergedSheets(doc, *layout, *read.data, {MergeRun::PerPerson::Sheet, 0, 1},
                                  SheetLayoutOf(3), {}, printer, prompter,
                                  PictureFinder(QString(), AppDir()), measuring));
    const std::vector<QStringList> forms = FormsPlacedTenTimes(composed);
    ASSERT_EQ(forms.size(), 2u);
    QStringList shared, own;
    for (const QString& ref : forms[1]) (forms[0].contains(ref) ? shared : own) << ref;
    EXPECT_FALSE(shared.isEmpty());
    EXPECT_EQ(own.size(), 1) << forms[1].join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(forms[0].size(), forms[1].size());
    EXPECT_EQ(PdfTextIn(composed, 2, QRectF(0, 0, 210, 297)).count(QStringLiteral("鈴木二")), 10);
}

}  // namespace
