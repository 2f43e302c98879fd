// Read and insert-read of any bytes: a message or a clean read, the document invariant kept,
// nothing touched when refused, and a card that was read writes and reads back with the same
// counts and settles on a fixed point.
#include "FuzzSupport.h"
#include "document/CardDocument.h"
#include "files/CardFileFormat.h"

#include <cstddef>
#include <cstdint>

namespace {

CardDocument startingDocument() {
    CardDocument doc;
    doc.ResetAllItems();
    for (int i = 0; i < 40; ++i) doc.AppendItem();
    doc.EditPointer = 7;
    doc.Modified = 1;
    return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const CardDocument start = startingDocument();
    SilentPrompter prompter;
    FileDialogState dialog;

    CardDocument doc = start;
    if (ReadCardBytes(bytes, doc, dialog, prompter)) {
        FUZZ_CHECK(doc.invariantHolds());
        FUZZ_CHECK(doc.Modified == 0);
        const QByteArray written = CardFileBytes(doc);
        CardDocument again = start;
        FUZZ_CHECK(ReadCardBytes(written, again, dialog, prompter));
        FUZZ_CHECK(again.ItemCount == doc.ItemCount && again.EditPointer == doc.EditPointer);
        // After one more cycle (empty cells have become 0, texts what the format kept of
        // them) writing and reading is a fixed point.
        const QByteArray rewritten = CardFileBytes(again);
        CardDocument third = start;
        FUZZ_CHECK(ReadCardBytes(rewritten, third, dialog, prompter));
        FUZZ_CHECK(CardFileBytes(third) == rewritten);
    } else {
        FUZZ_CHECK(prompter.m_notices > 0);
        FUZZ_CHECK(doc.ItemTable == start.ItemTable && doc.ItemCount == start.ItemCount &&
                   doc.EditPointer == start.EditPointer && doc.Modified == start.Modified);
    }

    CardDocument merged = start;
    SilentPrompter insertPrompter;
    if (InsertCardBytes(bytes, merged, dialog, insertPrompter)) {
        FUZZ_CHECK(merged.invariantHolds());
        FUZZ_CHECK(merged.ItemCount >= start.ItemCount && merged.EditPointer == merged.ItemCount);
        for (int s = 0; s <= start.ItemCount; ++s)
            FUZZ_CHECK(merged.ItemTable[static_cast<std::size_t>(s)] ==
                       start.ItemTable[static_cast<std::size_t>(s)]);
    } else {
        FUZZ_CHECK(insertPrompter.m_notices > 0);
        FUZZ_CHECK(merged.ItemTable == start.ItemTable && merged.ItemCount == start.ItemCount);
    }
    return 0;
}
