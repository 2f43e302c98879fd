#pragma once

#include <functional>

class DrawingSurface;
class Prompter;
struct CardDocument;
struct CardItem;

// Pulling a line of text that sticks out of the card back onto it, after a card file was read
// or written (a file made for a larger card, or read after another sheet type was chosen).
//
// All lengths are millimetres on the card, whose top-left corner is (0, 0). Lines are measured
// with the same per-character run that lays them out (LayoutRun), so the corrected line ends
// exactly where the preview draws its last character.

// Right edge in mm of text item `item`: X + the widths of its characters + (n - 1) * Spacing,
// measured on `surface` in the item's font name and size, plain face (not bold, not italic,
// no underline, no strike-through), black. An empty text gives X - Spacing.
double MeasureRightEdge(const CardItem& item, DrawingSurface& surface);

// X <- 0; then, while MeasureRightEdge(item) > cardWidth: pendingEvents() (if set), then the
// last character of Text is removed; finally a message box whose whole text is what remains.
void strdel(CardItem& item, int cardWidth, DrawingSurface& surface, Prompter& prompter,
            const std::function<void()>& pendingEvents = {});

// Condensing a horizontal line (長体) so that it ends at or inside the card's right edge
// (cardWidth mm): the width ratio, in whole percent rounded down, at which MeasureRightEdge
// gives at most cardWidth. The characters shrink, the spacing between them does not; the
// line's own ratio multiplies (a line at 90 % that must shrink by 0.8 more gives 72). 0 when
// the line needs a shrinking below `leastFactor` (0 < leastFactor <= 1) of its own ratio, when
// it cannot end inside at any ratio, when it is no horizontal line, or when it fits as it is.
int CondensedPercentToFit(const CardItem& item, int cardWidth, double leastFactor,
                          DrawingSurface& surface);

// Bottom edge in mm of vertical line `item`: Y + its squares + (n - 1) * Spacing, in the item's
// font size, as LayoutColumn lays it out. An empty text gives Y - Spacing.
double MeasureBottomEdge(const CardItem& item, DrawingSurface& surface);

// The corrections of one vertical line that leaves the card, along its column: the Y message
// and whole-millimetre steps upwards; when Y falls below 0 the cut message, Y <- 0 and the
// last characters taken off until the column ends on the card, then a message box with what
// remains; then the X message and whole-millimetre steps to the left when the column's right
// edge (X + one em) lies beyond the card. All comparisons strict.
void FitColumnItem(CardItem& item, int cardWidth, int cardHeight, DrawingSurface& surface,
                   Prompter& prompter, const std::function<void()>& pendingEvents = {});

// The corrections of one text line that leaves the card (cardWidth x cardHeight mm): the X
// message and whole-millimetre steps to the left, the cut (strdel) when X falls below 0, the
// Y message and whole-millimetre steps upwards. All comparisons strict. A vertical line is
// corrected along its column (FitColumnItem).
//
// With `condenseMinimum` (0 < m <= 1), a line that sticks out on the right by so little that
// condensing it to no less than m of its own ratio brings it inside is offered that first, as a
// question naming the ratio n (CondensedPercentToFit), Yes preselected. On Yes the line is
// condensed (column 10 holds n) and stays where it is; on No it is moved and cut as without
// the offer.
void FitTextItem(CardItem& item, int cardWidth, int cardHeight, DrawingSurface& surface,
                 Prompter& prompter, const std::function<void()>& pendingEvents = {},
                 double condenseMinimum = 0);

// The walk over the card after a file command: slots 1, 2, ... while they are lines of text
// (either direction) and up to ItemCount; for each: EditPointer <- slot, showStatus() (if set),
// FitTextItem (with `condenseMinimum`). Modified is not touched. EditPointer ends where it was
// before the walk.
void FitItemsToCard(CardDocument& doc, int cardWidth, int cardHeight, DrawingSurface& surface,
                    Prompter& prompter, const std::function<void()>& showStatus = {},
                    const std::function<void()>& pendingEvents = {}, double condenseMinimum = 0);
