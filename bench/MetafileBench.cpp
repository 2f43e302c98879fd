// A logo metafile loaded (read, checked by playing it once) and drawn at its natural size on
// the preview's offscreen image, as the preview and the editor do at every redraw; and drawn
// into a PDF page, as printing does. And the players alone: a metafile of 100,000 records
// checked on loading, beside one of as many records of the same sizes that the player skips
// unread, the floor of walking the records.
#include "drawing/DrawingSurface.h"
#include "drawing/ImageSurface.h"
#include "pictures/MetafilePicture.h"
#include "pictures/PictureLoader.h"
#include "printing/QtPrinter.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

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

template <typename Word>
void append(QByteArray& bytes, Word w) {
    const auto le = qToLittleEndian(w);
    bytes.append(reinterpret_cast<const char*>(&le), sizeof le);
}

constexpr int kRepeats = 12500;  // times the eight records below: 100,000 records
constexpr std::uint32_t kEmfComment = 70;
constexpr std::uint16_t kWmfEscape = 0x0626;

// An EMF of 40 x 20 mm: its header, `kRepeats` times these records (type and parameters, the
// size in between is added), and the end record. With `skipped`, each record is a comment of
// the same size instead.
QByteArray emf(bool skipped) {
    const std::vector<std::vector<std::uint32_t>> body = {
        {27, 10, 20},                                   // MoveToEx
        {54, 300, 200},                                 // LineTo
        {43, 10, 10, 200, 100},                         // Rectangle
        {87, 0, 0, 40, 40, 4, 0, 0x0028'0000, 40, 20},  // Polyline16, four points
        {24, 0x00FF'0000},                              // SetTextColor
        {37, 0x8000'0000},                              // SelectObject, the white brush
        {33},                                           // SaveDC
        {34, 0xFFFF'FFFF},                              // RestoreDC, the last saved
    };
    QByteArray bytes;
    const std::uint32_t header[] = {1,       88, 0, 0, 399, 199, 0, 0,    3999, 1999, 0x464D4520,
                                    0x10000, 0,  0, 1, 0,   0,   0, 1000, 1000, 254,  254};
    for (std::uint32_t w : header) append(bytes, w);
    for (int i = 0; i < kRepeats; ++i)
        for (const auto& record : body) {
            append(bytes, skipped ? kEmfComment : record[0]);
            append(bytes, static_cast<std::uint32_t>(record.size() + 1) * 4);
            for (std::size_t k = 1; k < record.size(); ++k) append(bytes, record[k]);
        }
    for (std::uint32_t w : {14u, 20u, 0u, 0u, 20u}) append(bytes, w);
    return bytes;
}

// A placeable WMF of 25.4 x 12.7 mm, its records as emf() makes them, each an escape of the
// same size when `skipped`.
QByteArray wmf(bool skipped) {
    const std::vector<std::vector<std::uint16_t>> body = {
        {0x0214, 20, 10},                         // MoveTo (y, x)
        {0x0213, 200, 300},                       // LineTo
        {0x041B, 100, 200, 10, 10},               // Rectangle (bottom, right, top, left)
        {0x0325, 4, 0, 0, 40, 0, 40, 20, 0, 20},  // Polyline, four points
        {0x0209, 0, 0x00FF},                      // SetTextColor
        {0x012D, 0},                              // SelectObject
        {0x001E},                                 // SaveDC
        {0x0127, 0xFFFF},                         // RestoreDC, the last saved
    };
    QByteArray bytes;
    append(bytes, std::uint32_t{0x9AC6CDD7});
    for (std::uint16_t w : {0, 0, 0, 1440, 720, 1440, 0, 0, 0}) append(bytes, w);
    for (std::uint16_t w : {1, 9, 0x0300, 0, 0, 1, 0, 0, 0}) append(bytes, w);
    for (int i = 0; i < kRepeats; ++i)
        for (const auto& record : body) {
            append(bytes, static_cast<std::uint32_t>(record.size() + 2));
            append(bytes, skipped ? kWmfEscape : record[0]);
            for (std::size_t k = 1; k < record.size(); ++k) append(bytes, record[k]);
        }
    for (std::uint16_t w : {3, 0, 0}) append(bytes, w);
    return bytes;
}

// Loading checks a metafile by playing every record without drawing.
void BM_CheckRecords(benchmark::State& state, QByteArray (*make)(bool), bool skipped) {
    const QByteArray bytes = make(skipped);
    for (auto _ : state) {
        QString error;
        const auto picture = MetafilePicture::fromBytes(bytes, error);
        if (!picture) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(picture.get());
    }
    state.SetItemsProcessed(state.iterations() * kRepeats * 8);
}
BENCHMARK_CAPTURE(BM_CheckRecords, emf, emf, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckRecords, emf_skipped_floor, emf, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckRecords, wmf, wmf, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckRecords, wmf_skipped_floor, wmf, true)->Unit(benchmark::kMillisecond);

}  // namespace
