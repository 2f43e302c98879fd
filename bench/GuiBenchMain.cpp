// Entry point of the benchmarks that need Qt's fonts (and, built with TAVRIN_BENCH_WIDGETS,
// its widgets): an application on the offscreen platform, so that every machine measures with
// the same fonts.
#ifdef TAVRIN_BENCH_WIDGETS
#include <QApplication>
using BenchApplication = QApplication;
#else
#include <QGuiApplication>
using BenchApplication = QGuiApplication;
#endif

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
