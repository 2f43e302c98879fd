#pragma once

#include <QString>

#include <vector>

class Prompter;
struct CardDocument;

// What of a card cannot be drawn whole: a line of more characters than a line may have (it is
// laid out and drawn as far as its layout row holds), a QR code whose content the largest code
// cannot hold, a barcode whose text its kind cannot carry (neither is drawn at all). A barcode
// whose text holds merge fields is judged for each row of the table instead.

// The most bytes of content the largest QR code holds at error correction M: plain ASCII; content
// beyond ASCII, which the code declares UTF-8, holds one byte less.
inline constexpr int kQRCodeMostBytes = 2331;

// How many UTF-8 bytes of `content` lie beyond what the largest QR code holds; 0 when it fits or
// is empty.
int QRCodeExcessBytes(const QString& content);

struct UnprintableItem {
    int slot = 0;
    qsizetype characters = 0;  // a line: how many characters it has; 0 for a QR code
    int excessBytes = 0;       // a QR code: bytes of content beyond what the largest code holds
    QString barcodeFault = QString();  // a barcode: what is wrong with its text (BarcodeFaultText)
};

// Every such item of `doc`, by slot.
std::vector<UnprintableItem> FindUnprintableItems(const CardDocument& doc);

// What of `after` cannot be drawn whole and was not so in `before` (the same text, wherever it
// stood), so that the change that brings it in says it and a later one does not say it again:
// "文字列が長すぎます！" once for the lines, and for each such QR code
// "QRコードに入りきりません。(n)" with its slot, a line break and by how many bytes, and for each
// such barcode "バーコードを作れません。(n)", a line break and its fault. Returns
// whether anything was said.
bool ReportNewUnprintableItems(const CardDocument& before, const CardDocument& after,
                               Prompter& prompter);
