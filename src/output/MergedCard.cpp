#include "output/MergedCard.h"

#include "document/BarcodeText.h"
#include "document/ColumnLayout.h"
#include "document/MergeData.h"
#include "document/MergeFields.h"
#include "document/TextFit.h"
#include "document/UnprintableItems.h"
#include "document/VCard.h"
#include "drawing/DrawingSurface.h"

#include <algorithm>

MergedCard::MergedCard(const CardDocument& doc, const CharLayout& layout, const MergeData& data,
                       DrawingSurface& measuring)
    : m_base(doc),
      m_data(data),
      m_measuring(measuring),
      m_doc(doc),
      m_layout(std::make_unique<CharLayout>(layout)) {
    const int count = std::clamp<int>(doc.ItemCount, 0, CardDocument::kLastSlot);
    for (int slot = 1; slot <= count; ++slot) {
        const CardItem& item = doc.ItemTable[static_cast<std::size_t>(slot)];
        if (!TakesMergeFields(item)) continue;
        const QStringList names = MergeFieldNames(item.Text);
        if (names.isEmpty()) continue;
        m_slots.push_back(slot);
        for (const QString& name : names) {
            if (data.columnIndex(name) >= 0) continue;
            const std::optional<SerialNumber> serial = SerialNumber::parse(name);
            const bool known = std::any_of(m_serials.begin(), m_serials.end(),
                                           [&](const auto& s) { return s.first == name; });
            if (serial && !known) m_serials.emplace_back(name, *serial);
        }
    }
}

void MergedCard::condenseToFit(int cardWidth, double minimum) {
    const double held = minimum > 0 && minimum <= 1 ? minimum : 0;
    // The card filled last was laid out for the old choice: the next fill lays it out again.
    if (cardWidth != m_condenseWidth || held != m_condenseMinimum) m_filledRow = -1;
    m_condenseWidth = cardWidth;
    m_condenseMinimum = held;
}

void MergedCard::fill(int row, qint64 card) {
    if (row == m_filledRow && (!numbered() || card == m_filledCard)) return;
    m_filledRow = row;
    m_filledCard = card;
    const QStringList& values = m_data.Rows[static_cast<std::size_t>(row)];
    for (const int slot : m_slots) {
        const CardItem& base = m_base.ItemTable[static_cast<std::size_t>(slot)];
        CardItem& item = m_doc.ItemTable[static_cast<std::size_t>(slot)];
        const bool text = base.isLineOfText();
        // A value put into a vCard is escaped as its text, so that a comma or a line break in
        // it stays part of the value.
        const bool vcard = !text && base.Text.startsWith(QLatin1String("BEGIN:VCARD"));
        item.Text = FillMergeFields(base.Text, [&](const QString& name) {
            const int column = m_data.columnIndex(name);
            if (column < 0) {
                for (const auto& [serialName, serial] : m_serials)
                    if (serialName == name) return serial.text(card);
            }
            if (column < 0 || column >= values.size()) return QString();
            QString value = values[column];
            if (text) {
                value.replace(QLatin1String("\r\n"), QLatin1String(" "));
                value.replace(QLatin1Char('\n'), QLatin1Char(' '));
                value.replace(QLatin1Char('\r'), QLatin1Char(' '));
            }
            return vcard ? VCard::escaped(value) : value;
        });
        if (!text) continue;
        // The font name has passed the card's own layout, which replaced one the preview
        // refuses; it is selected as that layout selected it.
        m_measuring.setFontSize(item.FontSize.value());
        m_measuring.setFontName(item.FontName);
        // Each row starts from the card's own ratio.
        item.Height = base.Height;
        if (m_condenseMinimum > 0 && item.isText()) {
            const int percent =
                CondensedPercentToFit(item, m_condenseWidth, m_condenseMinimum, m_measuring);
            if (percent > 0) item.Height = CardItem::widthPercentCell(percent);
            m_measuring.setFontSize(item.FontSize.value());
            m_measuring.setFontName(item.FontName);
        }
        LayoutLine(*m_layout, slot, item, m_measuring);
    }
}

std::vector<MergedCard::Line> MergedCard::mergedLines() const {
    std::vector<Line> lines;
    for (const int slot : m_slots) {
        const CardItem& item = m_doc.ItemTable[static_cast<std::size_t>(slot)];
        if (item.isQRCode()) {
            if (const int excess = QRCodeExcessBytes(item.Text); excess > 0) {
                Line code{slot};
                code.excessBytes = excess;
                lines.push_back(code);
            }
            continue;
        }
        if (item.isBarcode()) {
            if (const std::optional<BarcodeFault> fault = FindBarcodeFault(item)) {
                Line code{slot};
                code.barcodeFault = BarcodeFaultText(item, *fault);
                lines.push_back(code);
            }
            continue;
        }
        if (!item.isLineOfText()) continue;
        // What a layout row holds and the painter draws.
        constexpr qsizetype kRowCharacters = CharLayout::kColumns - 2;
        const qsizetype n = TextCharacterCount(item.Text, kRowCharacters);
        if (item.isVertical()) {
            // As the fit correction measures a column along its length.
            Line column{slot, 0, n > kRowCharacters, true, 0};
            column.bottomEdge = MeasureBottomEdge(item, m_measuring);
            lines.push_back(column);
            continue;
        }
        const qsizetype drawn = std::min(n, kRowCharacters);
        const CharLayout::Row& offset = m_layout->CharOffset[static_cast<std::size_t>(slot)];
        // As the fit correction measures a line: X plus the characters and the spacing between
        // them, without the spacing after the last.
        const double edge = drawn == 0
                                ? item.X.value() - item.Spacing.value()
                                : item.X.value() + offset[static_cast<std::size_t>(drawn + 1)] -
                                      item.Spacing.value();
        lines.push_back({slot, edge, n > kRowCharacters});
    }
    return lines;
}

bool MergedCard::isMerged(int slot) const {
    return std::find(m_slots.begin(), m_slots.end(), slot) != m_slots.end();
}
