#pragma once

#include <QtGlobal>

#include <vector>

struct CardDocument;

// An item of the card that cannot be drawn whole: a line of more characters than a line may
// have (it is drawn as far as its layout row holds), or a QR code whose content the largest code
// cannot hold (it is not drawn at all).
struct UnprintableItem {
    int slot = 0;
    qsizetype characters = 0;  // a line: how many characters it has; 0 for a QR code
    int excessBytes = 0;       // a QR code: bytes of content beyond what the largest code holds
};

// Every such item of `doc`, by slot.
std::vector<UnprintableItem> FindUnprintableItems(const CardDocument& doc);
