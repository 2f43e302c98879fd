// The position reader on any bytes: either the header is refused with a message and no window
// moves, or all nine windows are placed.
#include "FuzzSupport.h"
#include "files/PositionFile.h"

#include <cstddef>
#include <cstdint>

namespace {

class CountingWindows : public WindowPlacement {
public:
    TwipsPoint windowPosition(PlacedWindow w) override { return FirstPlacement(w); }
    void moveWindow(PlacedWindow, TwipsPoint) override { ++m_moves; }
    TwipsPoint screenSize() override { return {15360, 11520}; }
    int m_moves = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CountingWindows windows;
    CardItem work;
    SilentPrompter prompter;
    ApplyPositions(bytes, windows, work, QStringLiteral("font"), prompter);
    FUZZ_CHECK((prompter.m_notices == 1 && windows.m_moves == 0) ||
               (prompter.m_notices == 0 && windows.m_moves == 9));
    return 0;
}
