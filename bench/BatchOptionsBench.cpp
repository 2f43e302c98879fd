// Reading a long command line of tavrin-print: 3,000 "--sheet N" pairs and a card, as a script
// that builds its line in a loop writes it; once whole, once with a mistake in its last argument
// (the message names that argument).
#include "app/BatchOptions.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

QStringList longLine(const QString& last) {
    QStringList arguments;
    for (int i = 0; i < 3000; ++i)
        arguments << QStringLiteral("--sheet") << QString::number(1 + i % 7);
    arguments << last;
    return arguments;
}

void BM_ParseLongLine(benchmark::State& state) {
    const QStringList arguments = longLine(QStringLiteral("card.tvr"));
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(BatchOptions::parse(arguments, error));
    }
}
BENCHMARK(BM_ParseLongLine)->Unit(benchmark::kMillisecond);

void BM_ParseLongLineWrongAtTheEnd(benchmark::State& state) {
    const QStringList arguments = longLine(QStringLiteral("--frobnicate"));
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(BatchOptions::parse(arguments, error));
        if (error != QStringLiteral("unknown option --frobnicate")) state.SkipWithError("message");
    }
}
BENCHMARK(BM_ParseLongLineWrongAtTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
