#pragma once

#include "document/CardDocument.h"

#include <QObject>
#include <QUndoStack>

#include <functional>

class DrawingSurface;
class Prompter;
struct CharLayout;

// The owner of the card's changes: every command that changes the card records one step here,
// so that it can be undone and redone, and so that "unsaved changes" follows what was saved.
//
// A step keeps two snapshots of the whole document (a plain value: 101 slots whose strings
// share their characters), the card before and after the command. Undo and redo put one of them
// back and lay out its rows again; neither shows a message nor changes the card beyond the
// snapshot (font names were replaced when the step was made). The defaults for new items are no
// part of the card: a snapshot never brings old defaults back.
//
// Every change goes through `change`: the command's edit, then the font check and the layout of
// the rows, Modified, the step, and one signal that the windows redraw on. Modified is set by
// the model as the change's kind says (the card file's read and write set it themselves, as
// the file operations always have); after each step, a card left unmodified (read, written,
// new) is the saved state of the stack. Undoing back to that state
// makes the card unmodified again, undoing or redoing away from it modified, unless the way
// back only crosses changes that left the card unmodified (undoing a read gives back the card
// as unsaved as it was before the read).
class CardModel : public QObject {
    Q_OBJECT
public:
    // `measure`: the surface the rows are laid out on (the preview's); `prompter` hears of a
    // replaced font or a text too long for a row when a change is laid out. Without a prompter
    // the layout of a change reports nothing.
    CardModel(CardDocument& doc, CharLayout& layout, DrawingSurface& measure,
              QObject* parent = nullptr);
    CardModel(CardDocument& doc, CharLayout& layout, DrawingSurface& measure, Prompter& prompter,
              QObject* parent = nullptr);

    // What a change does to Modified.
    enum class Marks {
        Modified,    // add, modify, delete: the card now differs from its file
        Unmodified,  // new: nothing left to save
        AsItLeftIt,  // the file command and its fit correction: read and write say
    };

    // One change of the card. `edit` makes it on the document and says whether it did (a
    // command the user cancelled did not). When it did: unknown font names are replaced (with
    // their notice), the rows are laid out, what cannot be drawn whole and was not so before is
    // said (ReportNewUnprintableItems), Modified follows `marks`, one step named
    // `description` is recorded and changed() is emitted. Returns what `edit` returned.
    // `description` is read once `edit` has run: an edit may name its change when it knows
    // what it did. The windows never write the card themselves: a dialog hands back what it
    // made, and the command's `edit` puts it into the document.
    bool change(const QString& description, Marks marks,
                const std::function<bool(CardDocument&)>& edit);

    // At most this many steps are kept; the oldest go first.
    static constexpr int kStepLimit = 200;

    // Forgets every step, and the card as it is, unmodified, is the saved state (at start-up).
    void reset();

    QUndoStack& undoStack() { return m_stack; }
    const CardDocument& document() const { return m_doc; }

signals:
    // The card changed: a change was made, or an undo or redo put a snapshot back. The windows
    // show the card anew.
    void changed();

private:
    class Step;
    // Records the change just made, from `before` to the card as it is now, as one step named
    // `description` ("追加", "削除", ...). Nothing is recorded when the items did not change;
    // the saved state follows Modified either way.
    void recordStep(const QString& description, const CardDocument& before);
    void restore(const CardDocument& snapshot);
    void settleRestore();
    void followSavedState();

    CardDocument& m_doc;
    CharLayout& m_layout;
    DrawingSurface& m_measure;
    Prompter* m_prompter = nullptr;
    QUndoStack m_stack;
    bool m_restoring = false;
};

// Lays out rows 1 ... ItemCount of `doc` without asking or changing anything: a text item whose
// font the surface refuses is measured in the surface's current font, a text too long for a row
// gets what its row holds. For putting back a card whose names were checked when it was made.
void LayoutItemsQuietly(const CardDocument& doc, CharLayout& layout, DrawingSurface& surface);

// Whether the items of `a` and `b` are the same: count, slots 1 ... ItemCount and slot 0 of
// either side, and whether the card is portrait (turning the card is a change of the card like
// moving an item). Which side is shown does not count.
bool SameItems(const CardDocument& a, const CardDocument& b);
