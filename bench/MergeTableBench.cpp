// Reading merge tables of about the largest size the reader takes (62 MB), the tables that
// refuse at a limit and the largest ones it reads, beside a plain read of the same file that
// counts its line ends (the floor: what any reader of the file must spend). Each case reports
// the peak resident memory of the process while it ran ("peak_MB", the kernel's high-water mark
// reset before the case) and that of the floor beside it.
//
// TAVRIN_BENCH_QUICK=1 (scripts/test.sh's one-shot run) makes the files 4 MB instead.
//
// Beside them, the same rows as a CSV file and as workbooks (see BM_ReadWorkbookRows).
#include "files/MergeTableReader.h"
#include "files/ZipArchive.h"
#include "support/WorkbookFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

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

// The same rows (people with a name that has a reading, a number, a date and seven words) as a
// CSV file (0), an .xlsx with shared strings (1), an .ods (2) and as contacts of an address book
// (3, a contact for each row, in lines of their own): what reading a workbook costs
// beside the CSV of the same rows, and beside unpacking the workbook's parts (the floor of any
// reader of it).
int workbookRows() {
    const char* quick = std::getenv("TAVRIN_BENCH_QUICK");
    return quick && *quick == '1' ? 5'000 : 90'000;
}

// An address book has 31 columns: as many contacts as kMostValues allows, at most.
int contacts() { return std::min(workbookRows(), MergeTableReader::kMostValues / 31); }

QByteArray workbookBytes(int kind) {
    const int rows = workbookRows();
    constexpr int kWords = 7;
    constexpr int kPool = 1000;  // distinct words
    auto word = [](int n) { return "語" + QByteArray::number(n % kPool); };
    if (kind == 0) {
        QByteArray csv = "氏名,氏名:よみ,番号,日付";
        for (int w = 0; w < kWords; ++w) csv += ",w" + QByteArray::number(w);
        csv += "\r\n";
        for (int r = 0; r < rows; ++r) {
            csv += "山田 太郎" + QByteArray::number(r % kPool) + ",ヤマダ タロウ" +
                   QByteArray::number(r % kPool) + "," + QByteArray::number(1000 + r) + ",2024/4/1";
            for (int w = 0; w < kWords; ++w) csv += "," + word(r * kWords + w);
            csv += "\r\n";
        }
        return csv;
    }
    if (kind == 1) {
        QByteArray strings;
        for (int n = 0; n < kPool; ++n)
            strings += "<si><t>山田 太郎" + QByteArray::number(n) +
                       "</t><rPh sb=\"0\" eb=\"2\"><t>ヤマダ</t></rPh><rPh sb=\"3\" eb=\"5\">"
                       "<t>タロウ</t></rPh></si>";
        for (int n = 0; n < kPool; ++n) strings += "<si><t>" + word(n) + "</t></si>";
        QByteArray data = "<row r=\"1\">";
        const char* heads[] = {"氏名", "番号", "日付"};
        for (const char* h : heads)
            data += QByteArray("<c t=\"inlineStr\"><is><t>") + h + "</t></is></c>";
        for (int w = 0; w < kWords; ++w)
            data += "<c t=\"inlineStr\"><is><t>w" + QByteArray::number(w) + "</t></is></c>";
        data += "</row>";
        for (int r = 0; r < rows; ++r) {
            const QByteArray n = QByteArray::number(r + 2);
            data += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" +
                    QByteArray::number(r % kPool) + "</v></c><c r=\"B" + n + "\"><v>" +
                    QByteArray::number(1000 + r) + "</v></c><c r=\"C" + n +
                    "\" s=\"1\"><v>45383</v></c>";
            for (int w = 0; w < kWords; ++w)
                data += "<c t=\"s\"><v>" + QByteArray::number(kPool + (r * kWords + w) % kPool) +
                        "</v></c>";
            data += "</row>";
        }
        return XlsxBytes({{QStringLiteral("S"), data}}, strings,
                         "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>");
    }
    if (kind == 3) {
        QByteArray book;
        for (int r = 0; r < contacts(); ++r) {
            const QByteArray n = QByteArray::number(r % kPool);
            book += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:山田 太郎" + n + "\r\nN:山田;太郎" + n +
                    ";;;\r\nSORT-STRING:ヤマダ タロウ" + n + "\r\nTEL;TYPE=WORK:03-0000-" +
                    QByteArray::number(1000 + r) + "\r\nEMAIL:taro" + QByteArray::number(r) +
                    "@example.jp\r\nORG:" + word(r) + ";" + word(r + 1) + "\r\nNOTE:";
            for (int w = 0; w < kWords; ++w) book += word(r * kWords + w) + "\\, ";
            book += "\r\nEND:VCARD\r\n";
        }
        return book;
    }
    auto cell = [](const QByteArray& text) {
        return "<table:table-cell><text:p>" + text + "</text:p></table:table-cell>";
    };
    QByteArray table = "<table:table table:name=\"S\"><table:table-row>" + cell("氏名") +
                       cell("番号") + cell("日付");
    for (int w = 0; w < kWords; ++w) table += cell("w" + QByteArray::number(w));
    table += "</table:table-row>";
    for (int r = 0; r < rows; ++r) {
        table += "<table:table-row>" + cell("山田 太郎" + QByteArray::number(r % kPool)) +
                 "<table:table-cell office:value-type=\"float\" office:value=\"" +
                 QByteArray::number(1000 + r) + "\"><text:p>" + QByteArray::number(1000 + r) +
                 "</text:p></table:table-cell>" + cell("2024/4/1");
        for (int w = 0; w < kWords; ++w) table += cell(word(r * kWords + w));
        table += "</table:table-row>";
    }
    return OdsBytes(table + "</table:table>");
}

struct WorkbookFile {
    QTemporaryDir dir;
    QString path;
    explicit WorkbookFile(int kind) {
        const char* names[] = {"rows.csv", "rows.xlsx", "rows.ods", "rows.vcf"};
        path = dir.filePath(QString::fromLatin1(names[kind]));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(workbookBytes(kind));
    }
};

void BM_ReadWorkbookRows(benchmark::State& state) {
    const WorkbookFile book(static_cast<int>(state.range(0)));
    int rows = 0;
    resetPeak();
    const double before = peakMegabytes();
    for (auto _ : state) {
        const MergeTableReader::Result r = MergeTableReader::readFile(book.path);
        rows = r.data ? r.data->rowCount() : -1;
        benchmark::DoNotOptimize(r);
    }
    if (rows != (state.range(0) == 3 ? contacts() : workbookRows()))
        state.SkipWithError("the rows were not read");
    state.counters["rows"] = rows;
    state.counters["peak_above_start_MB"] = peakMegabytes() - before;
    state.counters["file_MB"] = static_cast<double>(QFile(book.path).size()) / 1e6;
}

// The floors of a workbook: its parts unpacked, nothing parsed (second argument 0), and its
// parts unpacked and their XML tokens read through, nothing kept (1).
void BM_UnpackWorkbook(benchmark::State& state) {
    const WorkbookFile book(static_cast<int>(state.range(0)));
    QFile file(book.path);
    if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("the workbook was not written");
    const QByteArray bytes = file.readAll();
    const QStringList parts = state.range(0) == 1
                                  ? QStringList{"xl/workbook.xml", "xl/sharedStrings.xml",
                                                "xl/styles.xml", "xl/worksheets/sheet1.xml"}
                                  : QStringList{"content.xml"};
    qint64 unpacked = 0;
    for (auto _ : state) {
        ZipArchive zip;
        if (zip.open(bytes) != ZipArchive::Failure::None) state.SkipWithError("not a zip");
        unpacked = 0;
        qint64 tokens = 0;
        for (const QString& part : parts) {
            ZipArchive::Failure failure;
            const std::optional<QByteArray> b = zip.read(part, failure);
            unpacked += b ? b->size() : 0;
            // 1: the XML's tokens read too, nothing kept (what Qt's XML reader alone costs).
            if (b && state.range(1) == 1) {
                QXmlStreamReader xml(*b);
                while (!xml.atEnd()) tokens += xml.readNext() != QXmlStreamReader::Invalid;
            }
        }
        benchmark::DoNotOptimize(unpacked);
        benchmark::DoNotOptimize(tokens);
    }
    state.counters["unpacked_MB"] = static_cast<double>(unpacked) / 1e6;
}

BENCHMARK(BM_ReadWorkbookRows)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnpackWorkbook)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
