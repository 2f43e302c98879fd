#include "document/CardModel.h"

#include "document/CharLayout.h"
#include "document/ColumnLayout.h"
#include "document/UnprintableItems.h"
#include "drawing/DrawingSurface.h"
#include "ports/Prompter.h"

#include <QUndoCommand>

#include <algorithm>
#include <memory>

namespace {

bool sameSide(const CardDocument::Side& a, const CardDocument::Side& b) {
    if (a.ItemCount != b.ItemCount) return false;
    const int count = std::clamp<int>(a.ItemCount, 0, CardDocument::kLastSlot);
    for (int s = 0; s <= count; ++s)
        if (!(a.ItemTable[static_cast<std::size_t>(s)] == b.ItemTable[static_cast<std::size_t>(s)]))
            return false;
    return true;
}

}  // namespace

bool SameItems(const CardDocument& a, const CardDocument& b) {
    if (a.Portrait != b.Portrait) return false;
    // Showing the other side is no change of the card.
    if (a.ShowingBack != b.ShowingBack)
        return sameSide(a.Front(), b.Front()) && sameSide(a.Back(), b.Back());
    if (a.ItemCount != b.ItemCount) return false;
    const int count = std::clamp<int>(a.ItemCount, 0, CardDocument::kLastSlot);
    for (int s = 0; s <= count; ++s)
        if (!(a.ItemTable[static_cast<std::size_t>(s)] == b.ItemTable[static_cast<std::size_t>(s)]))
            return false;
    return sameSide(a.HiddenSide, b.HiddenSide);
}

namespace {

// Row `row` laid out for `item` without asking anything: a refused font name leaves the
// surface's current font; a text too long for a row gets what the row holds.
void LayoutRowQuietly(const CardItem& item, int row, CharLayout& layout, DrawingSurface& surface) {
    if (item.isLineOfText()) {
        surface.setFontSize(item.FontSize.value());
        surface.setFontName(item.FontName);
    }
    LayoutLine(layout, row, item, surface);
}

// Whether a row laid out for `a` is the row of `b`: the layout depends on nothing else.
bool SameRow(const CardItem& a, const CardItem& b) {
    return a.Text == b.Text && a.FontName == b.FontName &&
           a.FontSize.value() == b.FontSize.value() && a.Spacing.value() == b.Spacing.value() &&
           a.widthRatio() == b.widthRatio() && a.isText() == b.isText() &&
           a.isVertical() == b.isVertical() && a.isTateChuYoko() == b.isTateChuYoko() &&
           !TooLongForARow(a);
}

}  // namespace

void LayoutItemsQuietly(const CardDocument& doc, CharLayout& layout, DrawingSurface& surface) {
    const int count = std::clamp<int>(doc.ItemCount, 0, CardDocument::kLastSlot);
    for (int i = 1; i <= count; ++i)
        LayoutRowQuietly(doc.ItemTable[static_cast<std::size_t>(i)], i, layout, surface);
}

// One command's change: the card before and after it. The command has already made the change
// when the step is pushed, so the first redo does nothing.
class CardModel::Step : public QUndoCommand {
public:
    Step(CardModel& model, const QString& text, CardDocument before, CardDocument after)
        : QUndoCommand(text),
          m_model(model),
          m_before(std::move(before)),
          m_after(std::move(after)) {}

    void undo() override { m_model.restore(m_before); }
    void redo() override {
        if (m_done) m_model.restore(m_after);
        m_done = true;
    }

    const CardDocument& before() const { return m_before; }
    const CardDocument& after() const { return m_after; }
    // A change that leaves the card unmodified: a read, new, the fit correction after a read.
    bool leavesUnmodified() const { return !m_after.Modified; }

private:
    CardModel& m_model;
    CardDocument m_before;
    CardDocument m_after;
    bool m_done = false;
};

CardModel::CardModel(CardDocument& doc, CharLayout& layout, DrawingSurface& measure,
                     QObject* parent)
    : QObject(parent), m_doc(doc), m_layout(layout), m_measure(measure) {
    m_stack.setUndoLimit(kStepLimit);
    m_stack.setClean();
    // An undo or redo calls the step first and moves the stack's index after it.
    connect(&m_stack, &QUndoStack::indexChanged, this, &CardModel::settleRestore);
}

CardModel::CardModel(CardDocument& doc, CharLayout& layout, DrawingSurface& measure,
                     Prompter& prompter, QObject* parent)
    : CardModel(doc, layout, measure, parent) {
    m_prompter = &prompter;
}

bool CardModel::change(const QString& description, Marks marks,
                       const std::function<bool(CardDocument&)>& edit) {
    const CardDocument before = m_doc;
    if (!edit(m_doc)) return false;
    if (m_prompter) {
        ReplaceUnknownFonts(m_doc, m_measure, *m_prompter);
        LayoutCheckedItems(m_doc, m_layout, m_measure);
        // What cannot be drawn whole is said once, by the change that brings it in.
        ReportNewUnprintableItems(before, m_doc, *m_prompter);
    } else {
        LayoutItemsQuietly(m_doc, m_layout, m_measure);
    }
    if (marks == Marks::Modified) m_doc.Modified = 1;
    if (marks == Marks::Unmodified) m_doc.Modified = false;
    recordStep(description, before);
    emit changed();
    return true;
}

void CardModel::recordStep(const QString& description, const CardDocument& before) {
    if (!SameItems(before, m_doc)) m_stack.push(new Step(*this, description, before, m_doc));
    followSavedState();
}

void CardModel::followSavedState() {
    if (!m_doc.Modified) m_stack.setClean();
}

void CardModel::reset() {
    m_doc.Modified = false;
    m_stack.clear();
    m_stack.setClean();
}

void CardModel::restore(const CardDocument& snapshot) {
    // The rows of the card as it stands are laid out already. A step changes one item, or moves
    // the items after it by one slot: most rows are found again where they were or one slot
    // away, and only the rest is measured anew.
    const auto rows = std::make_unique<CharLayout>(m_layout);
    const CardDocument current = m_doc;
    const CardItem defaults = m_doc.ItemDefaults;
    m_doc = snapshot;
    m_doc.ItemDefaults = defaults;
    const int count = std::clamp<int>(m_doc.ItemCount, 0, CardDocument::kLastSlot);
    const int had = std::clamp<int>(current.ItemCount, 0, CardDocument::kLastSlot);
    for (int s = 1; s <= count; ++s) {
        const CardItem& item = m_doc.ItemTable[static_cast<std::size_t>(s)];
        int found = 0;
        for (const int t : {s, s + 1, s - 1}) {
            if (t >= 1 && t <= had &&
                SameRow(current.ItemTable[static_cast<std::size_t>(t)], item)) {
                found = t;
                break;
            }
        }
        if (found == s) continue;
        if (found > 0) {
            m_layout.CharOffset[static_cast<std::size_t>(s)] =
                rows->CharOffset[static_cast<std::size_t>(found)];
            m_layout.CharHeight[static_cast<std::size_t>(s)] =
                rows->CharHeight[static_cast<std::size_t>(found)];
            continue;
        }
        LayoutRowQuietly(item, s, m_layout, m_measure);
    }
    m_restoring = true;  // settled when the stack has moved its index (indexChanged)
}

// The card is unmodified at the saved state, and at every state reached from it only through
// changes that leave the card unmodified (a read followed by its fit correction, new); there it
// is as unmodified as its snapshot says. Anywhere else it is modified.
void CardModel::settleRestore() {
    if (!m_restoring) return;
    m_restoring = false;
    const int index = m_stack.index();
    const int saved = m_stack.cleanIndex();
    bool modified = true;
    if (index == saved) {
        modified = false;
    } else if (saved >= 0) {
        bool unmodifiedOnTheWay = true;
        for (int i = std::min(index, saved); i < std::max(index, saved); ++i) {
            const auto* step = dynamic_cast<const Step*>(m_stack.command(i));
            if (!step || !step->leavesUnmodified()) unmodifiedOnTheWay = false;
        }
        // State k is what step k - 1 left, or for k = 0 what the first step found.
        if (unmodifiedOnTheWay) modified = m_doc.Modified;
    }
    m_doc.Modified = modified;
    emit changed();
}
