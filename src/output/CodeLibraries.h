#pragma once

#include <QString>

class CardItem;

// Why `item`, a QR code or a barcode, cannot be made where the library that encodes it cannot be
// opened ("libqrencode (libqrencode.so.4) cannot be loaded"); empty for any other item, and where
// the library is there.
QString CodeLibraryFault(const CardItem& item);
