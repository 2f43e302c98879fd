// Drawing and printing a full card: the preview on an offscreen image, the card sheet into a
// PDF file, and the whole tavrin-print run for the sample card and for the full card read from
// its card data file.
#include "StressCard.h"
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "drawing/ImageSurface.h"
#include "drawing/QtSurface.h"
#include "files/CardFileFormat.h"
#include "output/PictureReports.h"
#include "output/Preview.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "output/StatusText.h"
#include "pictures/PictureFinder.h"
#include "ports/Prompter.h"
#include "printing/QtPrinter.h"
#include "support/CellByCellPdf.h"
#include "system/AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_PreviewStressCard(benchmark::State& state) {
    StressCard card;
    ImageSurface preview;
    SilentPrompter prompter;
    StatusText status;
    PictureReports reports;
    const SheetLayout sheet = SheetLayoutOf(1);
    for (auto _ : state) {
        RedrawPreview(card.doc, *card.layout, sheet, preview, prompter, status,
                      PictureFinder(card.doc.DataDir, AppDir()), reports);
        benchmark::DoNotOptimize(preview.image().constBits());
    }
}
BENCHMARK(BM_PreviewStressCard)->Unit(benchmark::kMillisecond);

void BM_PrintCardSheetStressCardPdf(benchmark::State& state) {
    StressCard card;
    SilentPrompter prompter;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("stress.pdf"));
    const SheetLayout sheet = SheetLayoutOf(3);  // 10 cells
    for (auto _ : state) {
        QtPrinter composed(QtPrinter::Destination::PdfFile, pdf);
        CellByCellPdf drawn(pdf);
        Printer& printer = state.range(0) ? static_cast<Printer&>(drawn) : composed;
        if (!PrintCardSheet(card.doc, *card.layout, sheet, {}, printer, prompter,
                            PictureFinder(card.doc.DataDir, AppDir())))
            state.SkipWithError("the PDF was not written");
    }
    state.counters["pdf_KB"] = static_cast<double>(QFileInfo(pdf).size()) / 1024;
}
// 0: composed, the card drawn once and placed in every cell; 1: drawn cell by cell on Qt's PDF
// writer, the peer.
BENCHMARK(BM_PrintCardSheetStressCardPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A card whose one text is ten million characters long (too long to lay out, so only the
// check and the drawing of what a row holds are left) on a 10-up PDF.
void BM_PrintCardSheetTenMillionCharacterText(benchmark::State& state) {
    CardDocument doc;
    doc.ResetAllItems();
    doc.AppendItem();
    doc.ItemTable[1].Text = QString(10'000'000, QLatin1Char('a'));
    auto layout = std::make_unique<CharLayout>();
    SilentPrompter prompter;
    QtSurface measuring;
    LayoutItems(doc, *layout, measuring, prompter);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("text.pdf"));
    for (auto _ : state) {
        QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
        PrintCardSheet(doc, *layout, SheetLayoutOf(3), {}, printer, prompter, PictureFinder());
    }
}
BENCHMARK(BM_PrintCardSheetTenMillionCharacterText)->Unit(benchmark::kMillisecond);

// A 4000 x 4000 photograph-like picture placed on every card of a 10-up PDF: decoded and
// embedded once for the sheet.
void BM_PrintCardSheetLargePicture(benchmark::State& state) {
    QTemporaryDir dir;
    QImage image(4000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, 128));
    const QString png = dir.filePath(QStringLiteral("big.png"));
    image.save(png, "PNG");
    CardDocument doc;
    doc.ResetAllItems();
    doc.AppendItem();
    doc.ItemTable[1].Kind = Cell::integer(KindPicture);
    doc.ItemTable[1].Text = png;
    doc.ItemTable[1].Width() = Cell::integer(30);
    doc.ItemTable[1].Height = Cell::integer(30);
    auto layout = std::make_unique<CharLayout>();
    SilentPrompter prompter;
    const QString pdf = dir.filePath(QStringLiteral("picture.pdf"));
    for (auto _ : state) {
        QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
        PrintCardSheet(doc, *layout, SheetLayoutOf(3), {}, printer, prompter, PictureFinder());
    }
    state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(pdf).size());
}
BENCHMARK(BM_PrintCardSheetLargePicture)->Unit(benchmark::kMillisecond);

// A whole process, start to exit, run once per iteration.
void runProcess(benchmark::State& state, const QString& program, const QStringList& args) {
    for (auto _ : state) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0) {
            state.SkipWithError("the process failed");
            return;
        }
    }
}

// The whole tool, start to exit, for a 10-up PDF; `card` empty: the sample card.
void runBatchTool(benchmark::State& state, const QString& pdf, const QString& card) {
    QStringList args{QStringLiteral("--sheet"), QStringLiteral("3"), QStringLiteral("--pdf"), pdf};
    if (!card.isEmpty()) args << card;
    runProcess(state, QStringLiteral(TAVRIN_PRINT), args);
}

// Writes `doc` as a card data file into `dir`; its path, or nothing when it was not written.
QString writeCard(const QTemporaryDir& dir, const CardDocument& doc, const char* name) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (FindUnstorableText(doc) || !file.open(QIODevice::WriteOnly) ||
        file.write(CardFileBytes(doc)) < 0)
        return QString();
    return path;
}

// The floor of the tool's whole run: a bare Qt program writing an empty A4 page through
// QPdfWriter. The empty card below is the tool doing the least it can beside it.
void BM_PdfWriterFloorProcess(benchmark::State& state) {
    QTemporaryDir dir;
    runProcess(state, QStringLiteral(PDF_WRITER_FLOOR),
               {dir.filePath(QStringLiteral("floor.pdf"))});
}
BENCHMARK(BM_PdfWriterFloorProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchToolEmptyCardPdf(benchmark::State& state) {
    QTemporaryDir dir;
    CardDocument doc;
    doc.ResetAllItems();
    const QString path = writeCard(dir, doc, "empty.tvr");
    if (path.isEmpty()) {
        state.SkipWithError("the empty card was not written");
        return;
    }
    runBatchTool(state, dir.filePath(QStringLiteral("empty.pdf")), path);
}
BENCHMARK(BM_BatchToolEmptyCardPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchToolSampleCardPdf(benchmark::State& state) {
    QTemporaryDir dir;
    runBatchTool(state, dir.filePath(QStringLiteral("sample.pdf")), QString());
}
BENCHMARK(BM_BatchToolSampleCardPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchToolStressCardPdf(benchmark::State& state) {
    QTemporaryDir dir;
    StressCard card;
    const QString path = writeCard(dir, card.doc, "stress.tvr");
    if (path.isEmpty()) {
        state.SkipWithError("the stress card was not written");
        return;
    }
    runBatchTool(state, dir.filePath(QStringLiteral("stress.pdf")), path);
}
BENCHMARK(BM_BatchToolStressCardPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
