// A logo metafile loaded (read, checked by playing it once) and drawn at its natural size on
// the preview's offscreen image, as the preview and the editor do at every redraw; and drawn
// into a PDF page, as printing does.
#include "DrawingSurface.h"
#include "ImageSurface.h"
#include "PictureLoader.h"
#include "QtPrinter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString fixture(const char* name) {
    return QStringLiteral(TAVRIN_METAFILE_FIXTURES "/") + QLatin1String(name);
}

void BM_LoadAndDrawLogo(benchmark::State& state, const char* file) {
    const QString path = fixture(file);
    ImageSurface preview(91, 55, 96);
    for (auto _ : state) {
        const Picture picture = PictureLoader::load(path);
        if (picture.isNull()) {
            state.SkipWithError("the fixture does not load");
            return;
        }
        preview.drawPicture(picture, 5, 5);
        benchmark::DoNotOptimize(preview.image().constBits());
    }
}
BENCHMARK_CAPTURE(BM_LoadAndDrawLogo, emf, "logo.emf")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadAndDrawLogo, wmf, "logo.wmf")->Unit(benchmark::kMicrosecond);

void BM_PrintLogoTenTimes(benchmark::State& state) {
    QTemporaryDir dir;
    const Picture picture = PictureLoader::load(fixture("logo.emf"));
    for (auto _ : state) {
        QtPrinter printer(QtPrinter::Destination::PdfFile, dir.filePath(QStringLiteral("p.pdf")));
        printer.beginDocument();
        for (int i = 0; i < 10; ++i) printer.page().drawPicture(picture, 10, 10 + 25 * i);
        printer.endDocument();
    }
}
BENCHMARK(BM_PrintLogoTenTimes)->Unit(benchmark::kMillisecond);

}  // namespace
