// The address book reader on any bytes.
#include "MergeTableChecks.h"
#include "files/WorkbookReader.h"

#include <cstddef>
#include <cstdint>

// Feeds the raw input to the merge table reader as t.vcf and holds any table to the shared checks
// and one fixed column list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString name = QStringLiteral("t.vcf");
    const MergeTableReader::Result r = MergeTableReader::readBytes(bytes, name);
    CheckMergeTable(r, name);
    // CheckMergeTable also returns normally after a well-formed refusal, so data may still be
    // empty here.
    if (r.data) FUZZ_CHECK(r.data->Columns == VCardColumns());
    return 0;
}
