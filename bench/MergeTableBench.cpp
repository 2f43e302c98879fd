// Reading merge tables of about the largest size the reader takes (62 MB), the tables that
// refuse at a limit and the largest ones it reads, beside a plain read of the same file that
// counts its line ends (the floor: what any reader of the file must spend). Each case reports
// the peak resident memory of the process while it ran ("peak_MB", the kernel's high-water mark
// reset before the case) and that of the floor beside it.
//
// TAVRIN_BENCH_QUICK=1 (scripts/test.sh's one-shot run) makes the files 4 MB instead.
#include "files/MergeTableReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {

qint64 fileSize() {
    const char* quick = std::getenv("TAVRIN_BENCH_QUICK");
    return quick && *quick == '1' ? 4'000'000 : 62'000'000;
}

// `unit` repeated after `head` until the file is `size` bytes, cut at a whole unit.
QByteArray repeatedTable(const QByteArray& head, const QByteArray& unit, qint64 size) {
    return head + unit.repeated((size - head.size()) / unit.size());
}

// A table within every limit: `columns` columns and as many rows as kMostValues allows, each
// value `letter` repeated as often as fills the file, in quotes when `quoted`.
QByteArray largestTable(int columns, const QByteArray& letter, qint64 size, bool quoted = false) {
    QByteArray head;
    for (int c = 0; c < columns; ++c)
        head += "c" + QByteArray::number(c) + (c + 1 < columns ? "," : "\r\n");
    const int rows = std::min(MergeTableReader::kMostRows, MergeTableReader::kMostValues / columns);
    const qint64 perValue = (size - head.size()) / rows / columns - (quoted ? 3 : 1);
    QByteArray value = letter.repeated(std::max<qint64>(1, perValue / letter.size()));
    if (quoted) value = '"' + value + '"';
    QByteArray row;
    for (int c = 0; c < columns; ++c) row += value + (c + 1 < columns ? "," : "\r\n");
    return head + row.repeated(rows);
}

const std::function<QByteArray(qint64)> kTables[] = {
    // 0: short lines: refused at the row past kMostRows.
    [](qint64 size) { return repeatedTable("a\n", "a\n", size); },
    // 1: one line of commas: refused at the column past kMostColumns.
    [](qint64 size) { return repeatedTable("", ",", size); },
    // 2: a quote opened and never closed: refused at the end of the file.
    [](qint64 size) { return repeatedTable("a\n\"", "x", size); },
    // 3: the most values, ASCII: read.
    [](qint64 size) { return largestTable(10, "x", size); },
    // 4: the most values, UTF-8 Japanese text: read.
    [](qint64 size) { return largestTable(10, "山", size); },
    // 5: one value as large as the file: read.
    [](qint64 size) { return repeatedTable("a\r\n", "x", size) + "\r\n"; },
    // 6: the most values in quotes with doubled quotes and line breaks: read.
    [](qint64 size) { return largestTable(10, "a\"\"\r\n", size, true); },
};

// The process's peak resident memory in MB since the last reset.
double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

// Resets the peak to the memory held now.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct TableFile {
    QTemporaryDir dir;
    QString path;
    explicit TableFile(int table) : path(dir.filePath(QStringLiteral("table.csv"))) {
        QFile file(path);
        const QByteArray bytes = kTables[table](fileSize());
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
};

void BM_ReadTable(benchmark::State& state) {
    const TableFile table(static_cast<int>(state.range(0)));
    bool read = false;
    resetPeak();
    const double before = peakMegabytes();
    for (auto _ : state) {
        const MergeTableReader::Result r = MergeTableReader::readFile(table.path);
        read = r.data.has_value();
        benchmark::DoNotOptimize(r);
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["peak_above_start_MB"] = peakMegabytes() - before;
    state.counters["file_MB"] = static_cast<double>(QFile(table.path).size()) / 1e6;
    state.counters["read"] = read ? 1 : 0;
}

// The floor: the same file read whole and its line ends counted.
void BM_ScanTableBytes(benchmark::State& state) {
    const TableFile table(static_cast<int>(state.range(0)));
    resetPeak();
    const double before = peakMegabytes();
    for (auto _ : state) {
        QFile file(table.path);
        if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("the table was not written");
        const QByteArray bytes = file.read(MergeTableReader::kReadLimit + 1);
        benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), '\n'));
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["peak_above_start_MB"] = peakMegabytes() - before;
}

BENCHMARK(BM_ScanTableBytes)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadTable)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
