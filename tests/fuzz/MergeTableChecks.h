#pragma once

// What every merge table reader promises whatever the bytes: a refusal with a message that
// names the file, or a table within the limits whose every row has a value for every column
// and whose rows come in the order of their lines.
#include "FuzzSupport.h"
#include "files/MergeTableReader.h"

inline void CheckMergeTable(const MergeTableReader::Result& r, const QString& name) {
    if (!r.data) {
        FUZZ_CHECK(!r.error.isEmpty());
        FUZZ_CHECK(r.error.contains(name));
        return;
    }
    const MergeData& table = *r.data;
    FUZZ_CHECK(!table.Columns.isEmpty());
    FUZZ_CHECK(table.Columns.size() <= MergeTableReader::kMostColumns);
    FUZZ_CHECK(table.rowCount() > 0 && table.rowCount() <= MergeTableReader::kMostRows);
    FUZZ_CHECK(table.RowLines.size() == table.Rows.size());
    FUZZ_CHECK(r.sheet.isEmpty() == r.sheets.isEmpty());
    FUZZ_CHECK(r.sheet.isEmpty() || r.sheets.contains(r.sheet));
    int line = 0;
    for (std::size_t i = 0; i < table.Rows.size(); ++i) {
        FUZZ_CHECK(table.Rows[i].size() == table.Columns.size());
        FUZZ_CHECK(table.RowLines[i] > line);
        line = table.RowLines[i];
    }
}
