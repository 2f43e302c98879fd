// The print preview's pages of a set of cards and sheets, written as image files, and two such
// sets compared pixel for pixel: what shows that a change to the drawing left the preview's
// pages as they were.
//
//   preview_pages write DIR      the page bitmaps the preview draws (300 dpi), and the page as
//                                the preview dialog shows it, fitted and at 100 %
//   preview_pages compare A B    the number of differing pixels of every page of A and B
#include "StressCard.h"
#include "document/MergeData.h"
#include "document/SampleCard.h"
#include "drawing/QtSurface.h"
#include "files/MergeTableReader.h"
#include "output/MergePrinting.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "output/TwoSidedPrinting.h"
#include "pictures/PictureFinder.h"
#include "printing/DevicePrinter.h"
#include "ui/printing/SheetPreviewDialog.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>

#include <cstdio>
#include <functional>

namespace {

// A printer of pages onto bitmaps as DevicePrinter draws them for the preview.
class RasterPages : public Printer {
public:
    // One object holds one document: `pages` grows and is never emptied here, so write() makes a
    // new RasterPages for each print.
    explicit RasterPages(double dpi) : m_dpi(dpi) {}
    bool beginDocument() override {
        // An A4 sheet in whole pixels: at 300 dpi, 210 mm gives 2480 and 297 mm gives 3508. A new
        // QImage holds undefined pixels, hence the white fill before the painter opens.
        m_raster =
            QImage(qRound(210 * m_dpi / 25.4), qRound(297 * m_dpi / 25.4), QImage::Format_RGB32);
        m_raster.fill(Qt::white);
        m_painter.begin(&m_raster);
        // The scale is in pixels per millimetre, about 11.8 at 300 dpi.
        m_page.attachPainter(&m_painter, m_dpi / 25.4, QtSurface::Device::Printer);
        return true;
    }
    DrawingSurface& page() override { return m_page; }
    bool newPage() override {
        // A deep copy, because the painter stays open on m_raster and the next page is drawn over
        // the same pixels.
        pages.append(m_raster.copy());
        // The page is wiped in plain pixel coordinates, without the clip and blending the last
        // drawing left behind. restore() then brings back the painter state that m_page goes on
        // drawing with.
        m_painter.save();
        m_painter.resetTransform();
        m_painter.setClipping(false);
        m_painter.setCompositionMode(QPainter::CompositionMode_Source);
        m_painter.fillRect(m_raster.rect(), Qt::white);
        m_painter.restore();
        return true;
    }
    bool endDocument() override {
        // The surface lets go of the painter before the painter ends, and the painter ends before
        // the image is handed on. No deep copy is needed here, since nothing draws into m_raster
        // afterwards.
        m_page.detachPainter();
        m_painter.end();
        // The last page is added here and the earlier ones by newPage(), so a document of n pages
        // takes n - 1 calls of newPage(), and `pages` is complete only after endDocument().
        pages.append(m_raster);
        return true;
    }
    QString errorText() const override { return {}; }
    QList<QImage> pages;

private:
    double m_dpi;
    // The order of these three matters: members are destroyed last to first, so the surface goes
    // before the painter it may still use, and the painter before the image it paints on.
    QImage m_raster;
    QPainter m_painter;
    QtSurface m_page;
};

// A card of every way a line is drawn: bold and italic drawn from the regular face, condensed,
// underlined, struck through, vertical, large, and lines that run out of the card on each side.
void BuildStyleCard(CardDocument& doc, CharLayout& layout, bool portrait) {
    doc.ResetAllItems();
    doc.Portrait = portrait;
    const QString text = QStringLiteral("株式会社サンプル ABCxyz 0123 〒100-0001 東京都千代田区");
    const char* fonts[] = {"ＭＳ 明朝", "ＭＳ Ｐゴシック", "System", "ＭＳ ゴシック"};
    struct Line {
        double x, y;
        int size;
        bool bold, italic, underline, strike;
        int widthPercent;
        int kind;
    };
    // The row with x = -6 starts left of the card and the one with y = -3 above it. The width
    // percentage is read for KindText rows only.
    const Line lines[] = {
        {2, 1, 9, false, false, false, false, 100, KindText},
        {2, 5, 9, true, false, false, false, 100, KindText},
        {2, 9, 9, false, true, false, false, 100, KindText},
        {2, 13, 10, true, true, true, false, 100, KindText},
        {2, 18, 11, false, false, false, true, 70, KindText},
        {-6, 23, 12, false, false, true, false, 85, KindText},
        {60, 28, 14, false, false, false, false, 100, KindText},
        {2, -3, 12, false, false, false, false, 100, KindText},
        {10, 50, 14, false, true, false, false, 100, KindText},
        {3, 34, 40, false, false, false, false, 100, KindText},
        {80, 2, 10, false, false, false, false, 100, KindVertical},
        {70, 10, 9, true, true, false, false, 100, KindVerticalTateChuYoko},
    };
    int i = 0;
    for (const Line& l : lines) {
        doc.AppendItem();
        // Items count from 1, so after AppendItem() the new item stands at ItemCount itself.
        CardItem& item = doc.ItemTable[static_cast<std::size_t>(doc.ItemCount)];
        item.Kind = Cell::integer(static_cast<std::int16_t>(l.kind));
        item.X = Cell::real(l.x);
        item.Y = Cell::real(l.y);
        // The vertical text mixes digits, a comma, a long vowel mark and brackets, whose shape or
        // place changes in vertical writing.
        item.Text = l.kind == KindText ? text : QStringLiteral("縦書き12行、ー「あ」");
        // The twelve rows go through the four fonts three times. `i` is raised here, so the colour
        // below already sees 1 for the first row.
        item.FontName = QString::fromUtf8(fonts[i++ % 4]);
        item.FontSize = Cell::integer(static_cast<std::int16_t>(l.size));
        item.FontBold = Cell::boolean(l.bold);
        item.FontItalic = Cell::boolean(l.italic);
        item.FontUnderline = Cell::boolean(l.underline);
        item.FontStrikethru = Cell::boolean(l.strike);
        // The mask keeps the value within 15 bits, so it stays positive as an int16: row 7 gives
        // 0x7F6C unchanged, row 8 gives 0x91A0 and is cut to 0x11A0.
        item.Color = Cell::integer(static_cast<std::int16_t>(i * 0x1234 & 0x7fff));
        // A KindText item carries its width percentage in the Height cell; the vertical rows keep
        // the Height that AppendItem() left.
        if (l.kind == KindText) item.Height = CardItem::widthPercentCell(l.widthPercent);
    }
    doc.AppendItem();
    CardItem& qr = doc.ItemTable[static_cast<std::size_t>(doc.ItemCount)];
    qr.Kind = Cell::integer(KindQRCode);
    qr.X = Cell::integer(65);
    qr.Y = Cell::integer(30);
    qr.Width() = Cell::integer(20);
    qr.Text = QStringLiteral("https://example.com/");
    QtSurface measuring;
    SilentPrompter prompter;
    // Done last, as the layout is worked out from the finished items; a later change of text needs
    // a new layout, as the merge in write() shows.
    LayoutItems(doc, layout, measuring, prompter);
}

int written = 0;
// Names such as sample-sheet3-offset1-p1.png must stay the same from run to run, because compare()
// pairs files by name. PNG loses nothing, so the 90 affects file size and speed but not pixels.
void save(const QString& dir, const QString& name, const QList<QImage>& pages) {
    for (int p = 0; p < pages.size(); ++p) {
        pages[p].save(QDir(dir).filePath(QStringLiteral("%1-p%2.png").arg(name).arg(p + 1)), "PNG",
                      90);
        ++written;
    }
}

// The page the preview dialog shows, fitted and at 100 %, drawn as the window draws it.
void shown(const QString& dir, const QString& name, const std::function<void(Printer&)>& print) {
    QPrinter device(QPrinter::HighResolution);
    device.setFullPage(true);
    device.setPageSize(QPageSize(QPageSize::A4));
    SheetPreviewDialog dialog(
        device, 1,
        [&](QPrinter& printer, int) {
            DevicePrinter page(printer, SheetPreviewDialog::kPageDpi);
            print(page);
        },
        [] {}, QStringLiteral("A4"), QStringLiteral("PDF"));
    // The events are processed so that the window is laid out before it is grabbed, and again
    // after the click so that the new zoom has taken effect. The fitted view becomes p1 and the
    // one at 100 % p2.
    dialog.show();
    QApplication::processEvents();
    QList<QImage> views{dialog.preview().grab().toImage()};
    dialog.findChild<QPushButton*>(SheetPreviewDialogControls::ActualSize)->click();
    QApplication::processEvents();
    views.append(dialog.preview().grab().toImage());
    save(dir, name + QStringLiteral("-shown"), views);
}

int write(const QString& dir) {
    QDir().mkpath(dir);
    SilentPrompter prompter;
    const PictureFinder pictures(QString(), AppDir());

    CardDocument sample;
    sample.ResetAllItems();
    auto sampleLayout = std::make_unique<CharLayout>();
    {
        QtSurface measure;
        BuildSampleCard(sample, *sampleLayout, AppDir(), measure, prompter);
    }
    StressCard stress;
    CardDocument styles, portrait;
    auto stylesLayout = std::make_unique<CharLayout>();
    auto portraitLayout = std::make_unique<CharLayout>();
    BuildStyleCard(styles, *stylesLayout, false);
    BuildStyleCard(portrait, *portraitLayout, true);

    const PrinterOffset none;
    const PrinterOffset moved{1.7, -2.3, 97.3, 101.2};
    const PrinterOffset shifted{0.35, 0.8, 100, 100};
    // Holds references only, so the documents and layouts above must outlive the table. The name
    // becomes the start of the file names.
    struct Card {
        const char* name;
        const CardDocument& doc;
        const CharLayout& layout;
    };
    const Card cards[] = {{"sample", sample, *sampleLayout},
                          {"stress", stress.doc, *stress.layout},
                          {"styles", styles, *stylesLayout},
                          {"portrait", portrait, *portraitLayout}};
    for (const Card& card : cards) {
        for (int type = 1; type <= 7; ++type) {
            int k = 0;
            // `k` numbers the offsets in the file names: 0 none, 1 moved, 2 shifted. With seven
            // sheet types that makes 21 prints for each card.
            for (const PrinterOffset* offset : {&none, &moved, &shifted}) {
                RasterPages pages(SheetPreviewDialog::kPageDpi);
                PrintCardSheet(card.doc, card.layout, SheetLayoutOf(type), *offset, pages, prompter,
                               pictures);
                save(dir, QStringLiteral("%1-sheet%2-offset%3").arg(card.name).arg(type).arg(k++),
                     pages.pages);
            }
        }
        shown(dir, QString::fromLatin1(card.name), [&](Printer& page) {
            PrintCardSheet(card.doc, card.layout, SheetLayoutOf(3), {}, page, prompter, pictures);
        });
    }

    // Two sides: the style card's front, the sample as its back.
    CardDocument twoSided = styles;
    TakeFrontAsBack(twoSided, sample);
    QtSurface measuring;
    const PrintableSides sides = PrintableSidesOf(twoSided, measuring);
    for (const DuplexEdge edge : {DuplexEdge::Long, DuplexEdge::Short}) {
        DuplexPrint duplex;
        duplex.edge = edge;
        duplex.back = BackOffset{1.5, -0.7};
        RasterPages pages(SheetPreviewDialog::kPageDpi);
        PrintTwoSidedCardSheet(sides, duplex, SheetLayoutOf(5), moved, pages, prompter, pictures);
        // The enum's numeric value goes into the file name, so renumbering DuplexEdge would change
        // which files compare() pairs.
        save(dir, QStringLiteral("twosided-edge%1").arg(int(edge)), pages.pages);
    }

    // A merge: every cell its own name, on two pages, beside the card's static lines.
    QByteArray table = "氏名,会社\r\n";
    for (int i = 0; i < 14; ++i)
        table += QStringLiteral("山田%1号,東亜商事%2\r\n").arg(i).arg(i * 7).toUtf8();
    // The column names in the header line are what the {氏名} and {会社} fields below refer to.
    const auto read = MergeTableReader::readBytes(table, QStringLiteral("people.csv"));
    if (!read.data) {
        std::fprintf(stderr, "merge table: %s\n", qPrintable(read.error));
        return 1;
    }
    CardDocument merged = styles;
    merged.ItemTable[1].Text = QStringLiteral("{氏名}");
    merged.ItemTable[5].Text = QStringLiteral("{会社} {氏名}");
    auto mergedLayout = std::make_unique<CharLayout>();
    // The style card's layout belongs to the old texts, so the changed copy is laid out anew.
    LayoutItems(merged, *mergedLayout, measuring, prompter);
    for (const PrinterOffset* offset : {&none, &moved}) {
        RasterPages pages(SheetPreviewDialog::kPageDpi);
        // Records 0 to 13 are the 14 people: ten fill the first 10-cell sheet and four go on the
        // second.
        PrintMergedSheets(merged, *mergedLayout, *read.data,
                          MergeRun(MergeRun::PerPerson::Cell, 0, 13), SheetLayoutOf(3), *offset,
                          pages, prompter, pictures, measuring);
        save(dir, QStringLiteral("merge-offset%1").arg(offset == &none ? 0 : 1), pages.pages);
    }
    std::printf("%d pages written to %s\n", written, qPrintable(dir));
    return 0;
}

int compare(const QString& a, const QString& b) {
    const QStringList names = QDir(a).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    qint64 total = 0;
    int pages = 0;
    for (const QString& name : names) {
        // Both images are brought to 32 bits a pixel, which the QRgb pointers below rely on. A
        // page that B does not have loads as a null image of size 0 x 0 and so falls under
        // differing sizes.
        const QImage x = QImage(QDir(a).filePath(name)).convertToFormat(QImage::Format_RGB32);
        const QImage y = QImage(QDir(b).filePath(name)).convertToFormat(QImage::Format_RGB32);
        ++pages;
        if (x.size() != y.size()) {
            std::printf("%s: sizes differ\n", qPrintable(name));
            // Every pixel of A's page counts as differing, 8,699,840 for one of 2480 x 3508, so a
            // change of size can't pass as equal.
            total += qint64(x.width()) * x.height();
            continue;
        }
        qint64 differing = 0;
        for (int row = 0; row < x.height(); ++row) {
            const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
            const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
            // Only red, green and blue are compared; the top byte carries no colour in RGB32.
            for (int col = 0; col < x.width(); ++col)
                differing += (p[col] & 0xffffff) != (q[col] & 0xffffff);
        }
        if (differing) std::printf("%s: %lld differing pixels\n", qPrintable(name), differing);
        total += differing;
    }
    std::printf("%d pages compared, %lld differing pixels in all\n", pages, total);
    // Success needs at least one page compared, so an empty or mistyped directory A gives 1 rather
    // than 0.
    return total == 0 && pages > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, whose constructor picks the platform plugin; offscreen lets
    // the dialog be shown and grabbed without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // args[0] is the program itself. The exit code is 0 for success, 1 for a failed merge table or
    // differing pages, and 2 for wrong usage.
    if (args.size() == 3 && args[1] == QLatin1String("write")) return write(args[2]);
    if (args.size() == 4 && args[1] == QLatin1String("compare")) return compare(args[2], args[3]);
    std::fprintf(stderr, "usage: preview_pages write DIR | compare DIR_A DIR_B\n");
    return 2;
}
