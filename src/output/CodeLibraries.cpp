/*
 * Asks the loader of the library an item's code needs for its function table; a null table becomes
 * a message naming library and file, an empty string means no fault.
 */
#include "output/CodeLibraries.h"

#include "output/QRCodeLibrary.h"
#include "output/ZintLibrary.h"

#include "document/CardItem.h"

namespace {

template <typename Table>
QString faultOf(LibraryFunctions<Table>& library, const char* name) {
    if (library.get()) return QString();
    return QStringLiteral("%1 (%2) cannot be loaded")
        .arg(QString::fromUtf8(name), QString::fromUtf8(library.fileName()));
}

}  // namespace

QString CodeLibraryFault(const CardItem& item) {
    if (item.isQRCode()) return faultOf(QRencodeLibrary(), "libqrencode");
    if (item.isBarcode()) return faultOf(ZintLibrary(), "libzint");
    return QString();
}
