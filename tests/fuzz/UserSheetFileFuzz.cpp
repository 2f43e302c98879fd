// The user sheet reader on any bytes; what it read writes out as a file it reads whole and the
// same.
#include "FuzzSupport.h"
#include "UserSheetFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    UserSheetBook book;
    if (ParseUserSheets(bytes, book) == UserSheetParse::Broken) {
        FUZZ_CHECK(book == UserSheetBook{});
        return 0;
    }
    FUZZ_CHECK(book.ScaleX >= kLeastPrinterScale && book.ScaleX <= kGreatestPrinterScale);
    FUZZ_CHECK(book.ScaleY >= kLeastPrinterScale && book.ScaleY <= kGreatestPrinterScale);
    FUZZ_CHECK(book.Current.isEmpty() || book.find(book.Current));
    UserSheetBook back;
    FUZZ_CHECK(ParseUserSheets(UserSheetBytes(book), back) == UserSheetParse::Read);
    FUZZ_CHECK(back == book);
    return 0;
}
