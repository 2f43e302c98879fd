// The merge table reader on any bytes: a refusal with a message that names the file, or a table
// whose every row has a value for every column, each row's line after the one before, and whose
// fields a card can be filled from.
#include "FuzzSupport.h"
#include "document/MergeFields.h"
#include "files/MergeTableReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The first byte picks the separator the file's name suggests.
    const QString name =
        size > 0 && (data[0] & 1) ? QStringLiteral("t.tsv") : QStringLiteral("t.csv");
    const MergeTableReader::Result r = MergeTableReader::readBytes(bytes, name);
    if (!r.data) {
        FUZZ_CHECK(!r.error.isEmpty());
        FUZZ_CHECK(r.error.contains(name));
        return 0;
    }
    const MergeData& table = *r.data;
    FUZZ_CHECK(!table.Columns.isEmpty());
    FUZZ_CHECK(table.rowCount() > 0);
    FUZZ_CHECK(table.RowLines.size() == table.Rows.size());
    int line = 1;
    for (std::size_t i = 0; i < table.Rows.size(); ++i) {
        FUZZ_CHECK(table.Rows[i].size() == table.Columns.size());
        FUZZ_CHECK(table.RowLines[i] > line);
        line = table.RowLines[i];
    }
    // A line naming every column is filled with the first row's values, in order (a column
    // name that is empty or has a brace in it cannot be named in a field, and is left out).
    QString text, expected;
    for (qsizetype c = 0; c < table.Columns.size(); ++c) {
        const QString& column = table.Columns[c];
        if (column.isEmpty() || column.contains(QLatin1Char('{')) ||
            column.contains(QLatin1Char('}')))
            continue;
        text += QLatin1Char('{') + column + QLatin1Char('}');
        expected += table.Rows.front()[c];
    }
    const QString filled = FillMergeFields(text, [&](const QString& n) {
        const int c = table.columnIndex(n);
        return c >= 0 ? table.Rows.front()[c] : QStringLiteral("?");
    });
    FUZZ_CHECK(filled == expected);
    return 0;
}
