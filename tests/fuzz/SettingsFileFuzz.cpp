// The settings reader on any bytes; what it read writes out as a file it reads completely.
#include "FuzzSupport.h"
#include "document/CardDocument.h"
#include "files/SettingsFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    double px = 0, py = 0;
    std::int16_t sheetType = 1;
    CardItem defaults = CardDocument::InitialItemDefaults();
    const SettingsValues values{px, py, sheetType, defaults};
    ParseSettings(bytes, values);
    // The file keeps the font name as a bare line: a name with a comma or a leading quote or
    // blank (which no installed font has) does not come back as it was, and a settings file
    // without a usable font name is refused. Such a name is not what this checks.
    const QString& name = defaults.FontName;
    if (name.contains(QLatin1Char(',')) || name.startsWith(QLatin1Char('"')) ||
        (!name.isEmpty() && name.front().isSpace()))
        return 0;

    double px2 = 0, py2 = 0;
    std::int16_t sheetType2 = 1;
    CardItem defaults2 = CardDocument::InitialItemDefaults();
    const SettingsValues back{px2, py2, sheetType2, defaults2};
    FUZZ_CHECK(ParseSettings(SettingsBytes(values), back) == SettingsParse::Complete);
    FUZZ_CHECK(sheetType2 == sheetType);
    return 0;
}
