/*
 * Checks each used slot of a card for content that cannot be drawn whole, and turns what it finds
 * into messages. FindUnprintableItems reads a document without changing it and files each faulty
 * slot under one kind of fault. ReportNewUnprintableItems runs that search on the state before and
 * after a change, and tells the user about the difference through the prompter.
 */
#include "document/UnprintableItems.h"

#include "document/BarcodeText.h"
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/MergeFields.h"
#include "ports/Prompter.h"

#include <QSet>

#include <algorithm>

int QRCodeExcessBytes(const QString& content) {
    // The limit counts UTF-8 bytes, not characters. With one kana in it, content of 2331 bytes
    // gives an excess of 1, while 2331 ASCII bytes give 0.
    const QByteArray bytes = content.toUtf8();
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // The UTF-8 declaration takes 12 bits of the code's room, which leaves one byte less.
    const qsizetype most = ascii ? kQRCodeMostBytes : kQRCodeMostBytes - 1;
    return static_cast<int>(std::max<qsizetype>(0, bytes.size() - most));
}

std::vector<UnprintableItem> FindUnprintableItems(const CardDocument& doc) {
    std::vector<UnprintableItem> found;
    // The clamp keeps a count outside the table from indexing past it; a negative count gives an
    // empty result.
    const int count = std::clamp<int>(doc.ItemCount, 0, CardDocument::kLastSlot);
    for (int slot = 1; slot <= count; ++slot) {
        const CardItem& item = doc.ItemTable[static_cast<std::size_t>(slot)];
        if (TooLongForARow(item)) {
            found.push_back({slot, TextCharacterCount(item.Text), 0});
        } else if (item.isQRCode()) {
            if (const int excess = QRCodeExcessBytes(item.Text); excess > 0)
                found.push_back({slot, 0, excess});
        } else if (item.isBarcode() && MergeFieldNames(item.Text).isEmpty()) {
            // Merge fields are excluded above because the text still holds field names here, not
            // the values a barcode would carry.
            if (const std::optional<BarcodeFault> fault = FindBarcodeFault(item))
                found.push_back({slot, 0, 0, BarcodeFaultText(item, *fault)});
        }
    }
    return found;
}

bool ReportNewUnprintableItems(const CardDocument& before, const CardDocument& after,
                               Prompter& prompter) {
    // Texts are compared rather than slots, so an item that only moved to another slot is not
    // reported again.
    QSet<QString> had;
    for (const UnprintableItem& item : FindUnprintableItems(before))
        had.insert(before.ItemTable[static_cast<std::size_t>(item.slot)].Text);
    bool lineSaid = false;
    bool said = false;
    for (const UnprintableItem& item : FindUnprintableItems(after)) {
        if (had.contains(after.ItemTable[static_cast<std::size_t>(item.slot)].Text)) continue;
        if (!item.barcodeFault.isEmpty()) {
            prompter.notify(QStringLiteral("バーコードを作れません。(%1)\r%2。")
                                .arg(QString::number(item.slot), item.barcodeFault));
            said = true;
        } else if (item.excessBytes > 0) {
            prompter.notify(
                QStringLiteral("QRコードに入りきりません。(%1)\r内容が%2バイト多すぎます。")
                    .arg(QString::number(item.slot), QString::number(item.excessBytes)));
            said = true;
        } else if (!lineSaid) {
            // One message covers all new long lines, whereas QR codes and barcodes are reported
            // slot by slot.
            prompter.notify(QStringLiteral("文字列が長すぎます！"));
            lineSaid = said = true;
        }
    }
    return said;
}
