// The user sheet reader on any bytes; what it read writes out as a file it reads whole and the
// same.
#include "FuzzSupport.h"
#include "files/UserSheetFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    UserSheetBook book;
    double scaleX = 0, scaleY = 0;
    if (ParseUserSheets(bytes, book, scaleX, scaleY) == UserSheetParse::Broken) {
        FUZZ_CHECK(book == UserSheetBook{});
        FUZZ_CHECK(scaleX == 100 && scaleY == 100);
        return 0;
    }
    FUZZ_CHECK(scaleX >= kLeastPrinterScale && scaleX <= kGreatestPrinterScale);
    FUZZ_CHECK(scaleY >= kLeastPrinterScale && scaleY <= kGreatestPrinterScale);
    FUZZ_CHECK(book.Current.isEmpty() || book.find(book.Current));
    UserSheetBook back;
    double backX = 0, backY = 0;
    FUZZ_CHECK(ParseUserSheets(UserSheetBytes(book, scaleX, scaleY), back, backX, backY) ==
               UserSheetParse::Read);
    FUZZ_CHECK(back == book);
    FUZZ_CHECK(backX == scaleX && backY == scaleY);
    return 0;
}
