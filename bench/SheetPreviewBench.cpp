// The print preview of a sheet: from the command to the page shown, for the sample card and for
// the fullest card. Beside today's preview, the preview that shows the print's own PDF document
// (the file a printer gets), rendered by poppler at the preview's resolution, and how exactly
// its page matches today's.
#include "StressCard.h"
#include "document/SampleCard.h"
#include "drawing/QtSurface.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "pictures/PictureFinder.h"
#include "printing/DevicePrinter.h"
#include "printing/QtPrinter.h"
#include "ui/printing/SheetPreviewDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include <poppler-qt6.h>

#include <benchmark/benchmark.h>

namespace {

// The sheet as the PDF document a printer gets (the whole A4 paper, its origin at the paper's
// edge, as the preview's full-page device has it), rendered by poppler at `dpi`.
// `writeMs`, when given, receives the time spent writing the PDF file (the rest is poppler's).
// `backend` is poppler's own rasteriser (Splash) or Qt's painter.
QImage renderedPdf(const CardDocument& doc, const CharLayout& layout, const SheetLayout& sheet,
                   double dpi, Poppler::Document::RenderBackend backend,
                   double* writeMs = nullptr) {
    QElapsedTimer writing;
    writing.start();
    SilentPrompter prompter;
    const PictureFinder pictures(QString(), AppDir());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    {
        QtPrinter pdf(QtPrinter::Destination::PdfFile, path);
        if (!PrintCardSheet(doc, layout, sheet, {}, pdf, prompter, pictures)) return {};
    }
    if (writeMs) *writeMs = writing.nsecsElapsed() / 1e6;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document) return {};
    document->setRenderBackend(backend);
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    return page ? page->renderToImage(dpi, dpi) : QImage();
}

// The sheet as today's preview draws it: the page's bitmap at `dpi` (see DevicePrinter).
QImage drawnSheet(const CardDocument& doc, const CharLayout& layout, const SheetLayout& sheet,
                  double dpi) {
    SilentPrompter prompter;
    const PictureFinder pictures(QString(), AppDir());
    QPrinter device(QPrinter::HighResolution);
    device.setFullPage(true);
    device.setPageSize(QPageSize(QPageSize::A4));
    const QSizeF mm = device.pageRect(QPrinter::Millimeter).size();
    QImage raster(qRound(mm.width() * dpi / 25.4), qRound(mm.height() * dpi / 25.4),
                  QImage::Format_RGB32);
    raster.fill(Qt::white);
    // A printer of one page onto `raster`, as DevicePrinter draws its bitmap.
    class RasterPrinter : public Printer {
    public:
        RasterPrinter(QImage& raster, double dpi) : m_raster(raster), m_dpi(dpi) {}
        bool beginDocument() override {
            m_painter.begin(&m_raster);
            m_page.attachPainter(&m_painter, m_dpi / 25.4, QtSurface::Device::Printer);
            return true;
        }
        DrawingSurface& page() override { return m_page; }
        bool endDocument() override {
            m_page.detachPainter();
            return m_painter.end();
        }
        QString errorText() const override { return {}; }

    private:
        QImage& m_raster;
        double m_dpi;
        QPainter m_painter;
        QtSurface m_page;
    } printer(raster, dpi);
    PrintCardSheet(doc, layout, sheet, {}, printer, prompter, pictures);
    return raster;
}

// Over `area`: the shift of `other` against `page` in whole pixels, at most `reach` each way,
// that makes their inked pixels agree best, and the share of pixels that differ then.
struct Agreement {
    int dx = 0, dy = 0;
    double differing = 1;
};
Agreement agreement(const QImage& page, const QImage& other, const QRect& area, int reach) {
    const QImage a = page.convertToFormat(QImage::Format_Grayscale8);
    const QImage b = other.convertToFormat(QImage::Format_Grayscale8);
    Agreement best;
    // (The PDF's A4 page is whole points, a pixel narrower than the bitmap of 210 mm.)
    const QRect both = QRect(QPoint(), a.size()).intersected(QRect(QPoint(), b.size()));
    if (!both.contains(area.adjusted(-reach, -reach, reach, reach))) return best;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            qint64 differing = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if ((a.constScanLine(y)[x] < 128) != (b.constScanLine(y + dy)[x + dx] < 128))
                        ++differing;
            const double share = double(differing) / (double(area.width()) * area.height());
            if (share < best.differing) best = {dx, dy, share};
        }
    }
    return best;
}

void reportExactness(benchmark::State& state, const CardDocument& doc, const CharLayout& layout,
                     Poppler::Document::RenderBackend backend) {
    const SheetLayout sheet = SheetLayoutOf(3);
    const double dpi = SheetPreviewDialog::kPageDpi;
    const QImage today = drawnSheet(doc, layout, sheet, dpi);
    double writeMs = 0;
    QElapsedTimer whole;
    whole.start();
    const QImage fromPdf = renderedPdf(doc, layout, sheet, dpi, backend, &writeMs);
    state.counters["pdf_write_ms"] = writeMs;
    state.counters["pdf_render_ms"] = whole.nsecsElapsed() / 1e6 - writeMs;
    if (fromPdf.isNull()) return;
    const auto px = [dpi](double mm) { return qRound(mm * dpi / 25.4); };
    const double x = CellOriginX(sheet, 0, {}), y = CellOriginY(sheet, 0, {});
    const QRect corner(px(x - 4), px(y - 4), px(30), px(20));
    // The first cell's corner: its cut marks and the start of its first lines.
    const Agreement best = agreement(today, fromPdf, corner, 3);
    state.counters["shift_x_px"] = best.dx;
    state.counters["shift_y_px"] = best.dy;
    state.counters["differing_at_best"] = best.differing;
    state.counters["differing_unshifted"] = agreement(today, fromPdf, corner, 0).differing;
}

// The preview showing the print's PDF document: the sheet made into the PDF file a printer
// gets, rendered by poppler and put on the preview's device as today's bitmap is.
void openPdfPreview(benchmark::State& state, const CardDocument& doc, const CharLayout& layout,
                    Poppler::Document::RenderBackend backend) {
    const SheetLayout sheet = SheetLayoutOf(3);  // 10 cells
    for (auto _ : state) {
        QPrinter device(QPrinter::HighResolution);
        device.setFullPage(true);
        device.setPageSize(QPageSize(QPageSize::A4));
        SheetPreviewDialog dialog(
            device, 1,
            [&](QPrinter& printer, int) {
                const QImage page =
                    renderedPdf(doc, layout, sheet, SheetPreviewDialog::kPageDpi, backend);
                QPainter painter(&printer);
                const double scale = printer.resolution() / SheetPreviewDialog::kPageDpi;
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(QRectF(0, 0, page.width() * scale, page.height() * scale), page);
            },
            [] {}, QStringLiteral("Ａ４用紙（枠線黒）"), QStringLiteral("PDF"));
        // Shown, the preview draws its page once, as the program's exec() shows it.
        dialog.show();
        dialog.repaint();
        QApplication::processEvents();
        if (dialog.preview().pageCount() != 1) state.SkipWithError("no page");
    }
}

void openPreview(benchmark::State& state, const CardDocument& doc, const CharLayout& layout) {
    SilentPrompter prompter;
    const PictureFinder pictures(QString(), AppDir());
    const SheetLayout sheet = SheetLayoutOf(3);  // 10 cells
    for (auto _ : state) {
        QPrinter device(QPrinter::HighResolution);
        device.setFullPage(true);
        device.setPageSize(QPageSize(QPageSize::A4));
        SheetPreviewDialog dialog(
            device, 1,
            [&](QPrinter& printer, int) {
                DevicePrinter page(printer, SheetPreviewDialog::kPageDpi);
                PrintCardSheet(doc, layout, sheet, {}, page, prompter, pictures);
            },
            [] {}, QStringLiteral("Ａ４用紙（枠線黒）"), QStringLiteral("PDF"));
        // Shown, the preview draws its page once, as the program's exec() shows it.
        dialog.show();
        dialog.repaint();
        QApplication::processEvents();
        if (dialog.preview().pageCount() != 1) state.SkipWithError("no page");
    }
}

void BM_SheetPreviewSampleCard(benchmark::State& state) {
    CardDocument doc;
    doc.ResetAllItems();
    auto layout = std::make_unique<CharLayout>();
    QtSurface measure;
    SilentPrompter prompter;
    BuildSampleCard(doc, *layout, AppDir(), measure, prompter);
    openPreview(state, doc, *layout);
}
BENCHMARK(BM_SheetPreviewSampleCard)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SheetPreviewStressCard(benchmark::State& state) {
    StressCard card;
    openPreview(state, card.doc, *card.layout);
}
BENCHMARK(BM_SheetPreviewStressCard)->Unit(benchmark::kMillisecond)->UseRealTime();

// state.range(0): 0 poppler's rasteriser (Splash), 1 Qt's painter.
Poppler::Document::RenderBackend backendOf(const benchmark::State& state) {
    return state.range(0) ? Poppler::Document::QPainterBackend : Poppler::Document::SplashBackend;
}

void BM_SheetPreviewFromPdfSampleCard(benchmark::State& state) {
    CardDocument doc;
    doc.ResetAllItems();
    auto layout = std::make_unique<CharLayout>();
    QtSurface measure;
    SilentPrompter prompter;
    BuildSampleCard(doc, *layout, AppDir(), measure, prompter);
    openPdfPreview(state, doc, *layout, backendOf(state));
    reportExactness(state, doc, *layout, backendOf(state));
}
BENCHMARK(BM_SheetPreviewFromPdfSampleCard)
    ->ArgName("qpainter")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SheetPreviewFromPdfStressCard(benchmark::State& state) {
    StressCard card;
    openPdfPreview(state, card.doc, *card.layout, backendOf(state));
    reportExactness(state, card.doc, *card.layout, backendOf(state));
}
BENCHMARK(BM_SheetPreviewFromPdfStressCard)
    ->ArgName("qpainter")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
