#pragma once

#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/SerialNumber.h"

#include <memory>
#include <utility>
#include <vector>

class DrawingSurface;
struct MergeData;

// The card as it stands for one row of a table: a copy of the card whose text lines and QR
// codes have their merge fields filled with the row's values, and its character layout, in
// which only the lines that hold fields are laid out anew (measured on `measuring`, the
// preview's surface, in the same way the card's own layout was). The copy and its layout stay
// at the same place from row to row, so a painter made on them once draws every row.
//
// A value's line breaks become blanks in a text line (a line of the card has one row of
// characters) and stay as they are in a QR code, escaped as vCard text in a QR code that holds a
// vCard. The card's fit correction is not applied: a
// line that comes out too long for the card keeps all its characters (see StickingOut); it may
// be condensed to fit (condenseToFit).
class MergedCard {
public:
    // Items of the filled card that may need attention before printing.
    struct Line {
        int slot = 0;
        double rightEdge = 0;   // mm from the card's left edge to the end of the last character
        bool tooLong = false;   // more characters than a layout row holds: the rest is not drawn
        bool vertical = false;  // a column: its bottom edge is what may stick out
        double bottomEdge = 0;  // of a column, mm from the card's top edge
        // A QR code: bytes of its filled content beyond what the largest code holds (then it is
        // not drawn at all).
        int excessBytes = 0;
        // A barcode: what is wrong with its filled text (then it is not drawn at all).
        QString barcodeFault = QString();
    };

    // `doc` laid out in `layout`; `data`'s columns hold every field the card names (see
    // MissingMergeFieldMessage). All three must outlive this object.
    MergedCard(const CardDocument& doc, const CharLayout& layout, const MergeData& data,
               DrawingSurface& measuring);

    // From the next fill on, a merged horizontal line that would end beyond `cardWidth` mm is
    // condensed just enough to end inside it (CondensedPercentToFit), never below `minimum`
    // times its own ratio; a line that would need more stays at its own ratio. `minimum` 0:
    // nothing is condensed (as before the first call).
    void condenseToFit(int cardWidth, double minimum);

    // Fills the card for row `row` (0 ... data.rowCount() - 1) as card `card` (from 0) of the
    // job, which is what its serial numbers count, and lays out its merged lines. Filling it
    // again with the same row (and the same card, when it has a serial number) does nothing.
    void fill(int row, qint64 card = 0);
    // Whether a field of the card is a serial number, so that each card of a row differs.
    bool numbered() const { return !m_serials.empty(); }

    const CardDocument& document() const { return m_doc; }
    const CharLayout& layout() const { return *m_layout; }
    // The merged text lines of the row filled last, in slot order, with their right edges, and
    // the merged QR codes whose content no code holds and barcodes whose text cannot be carried.
    std::vector<Line> mergedLines() const;
    // Whether slot `slot` holds merge fields: what it draws changes from row to row.
    bool isMerged(int slot) const;

private:
    const CardDocument& m_base;
    const MergeData& m_data;
    DrawingSurface& m_measuring;
    CardDocument m_doc;
    std::unique_ptr<CharLayout> m_layout;
    std::vector<int> m_slots;  // items with merge fields
    int m_condenseWidth = 0;
    double m_condenseMinimum = 0;
    // The card's serial number fields by their names (those that name no column).
    std::vector<std::pair<QString, SerialNumber>> m_serials;
    int m_filledRow = -1;
    qint64 m_filledCard = 0;
};
