#include "document/TextFit.h"

#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/ColumnLayout.h"
#include "document/MergeFields.h"
#include "drawing/DrawingSurface.h"
#include "ports/Prompter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The item's font name and size in the plain face, black. A name the surface refuses leaves
// the surface's current font in place, and the line is measured in that.
void selectPlainFont(const CardItem& item, DrawingSurface& surface) {
    surface.setFontSize(item.FontSize.value());
    surface.setFontName(item.FontName);
    surface.setFontBold(false);
    surface.setFontItalic(false);
    surface.setFontUnderline(false);
    surface.setFontStrikethru(false);
    surface.setTextColor(0);
}

// Every character of `text` as a code point.
std::vector<char32_t> codePointsOf(const QString& text) {
    std::vector<char32_t> chars(static_cast<std::size_t>(text.size()));
    chars.resize(static_cast<std::size_t>(TextCodePoints(text, chars)));
    return chars;
}

// The length in mm of the item's run of characters, one Spacing after each, as LayoutRow
// puts it into column n + 1.
double measureRun(const CardItem& item, DrawingSurface& surface) {
    selectPlainFont(item, surface);
    const std::vector<char32_t> chars = codePointsOf(item.Text);
    const FontStretchScope stretch(surface, item.widthRatio());
    return LayoutRun(chars, item.Spacing.value(), surface);
}

double rightEdge(const CardItem& item, double run) {
    return item.X.value() + run - item.Spacing.value();
}

// How many whole-millimetre steps `while (value > limit && steps < maxSteps) value = value - 1`
// takes in the arithmetic of T (float for a single-precision cell), and the value it leaves.
// The result is that of the loop, step for step, but stretches in which every step is exact
// are taken in one subtraction, so a value of 1e15 costs a few dozen passes, not 1e15.
// `endless` says that the value stopped changing while still above the limit (infinite, or too
// large for a step of 1 to change it): the loop itself would never end.
template <class T>
struct Descent {
    T value;
    double steps = 0;
    bool endless = false;
};

// The number of steps of 1 from `v` that are all exact in T: from 1 <= v < 2^digits down to
// [0, 1); from -2^digits < v <= -1 as long as |v| stays below the next power of two.
template <class T>
double exactSteps(T v) {
    const T top = std::ldexp(T(1), std::numeric_limits<T>::digits);
    if (v >= T(1) && v < top) return std::floor(static_cast<double>(v));
    if (v <= T(-1) && v > -top) {
        int e = 0;
        std::frexp(-v, &e);                                 // |v| lies in [2^(e-1), 2^e)
        const T room = std::ldexp(T(1), e) + v;             // 2^e - |v|, exact
        return std::ceil(static_cast<double>(room)) - 1.0;  // steps that keep |v| below 2^e
    }
    return 0;
}

template <class T>
Descent<T> descend(T value, double limit, double maxSteps) {
    Descent<T> d{value};
    while (d.steps<maxSteps&& static_cast<double>(d.value)> limit) {
        const T next = d.value - T(1);
        if (next == d.value) {
            d.endless = true;
            break;
        }
        double jump = std::min(exactSteps(d.value), maxSteps - d.steps);
        // Stop a little short of the limit, which the single steps then reach exactly.
        if (limit > -kInfinity)
            jump = std::min(jump, std::ceil(static_cast<double>(d.value) - limit) - 2.0);
        if (jump >= 2) {
            d.value = d.value - static_cast<T>(jump);
            d.steps += jump;
        } else {
            d.value = next;
            d.steps += 1;
        }
    }
    return d;
}

// A whole number in the narrowest of the cell's own type and the wider ones it grows into
// when it no longer fits, as an integer cell does when arithmetic leaves its range.
Cell wholeNumberCell(double v, Cell::Type type) {
    if (v != std::floor(v)) return Cell::real(v);
    if (type != Cell::Type::Long && v >= std::numeric_limits<std::int16_t>::min() &&
        v <= std::numeric_limits<std::int16_t>::max())
        return Cell::integer(static_cast<std::int16_t>(v));
    if (v >= std::numeric_limits<std::int32_t>::min() &&
        v <= std::numeric_limits<std::int32_t>::max())
        return Cell::longInteger(static_cast<std::int32_t>(v));
    return Cell::real(v);
}

// `position` moved `steps` millimetres towards 0 and beyond, one millimetre at a time in the
// cell's own arithmetic: a single stays single and is stepped in single precision, a double
// stays double, a whole number stays whole (an empty cell counts 0 and becomes an integer).
Cell steppedDown(const Cell& position, double steps) {
    switch (position.type()) {
        case Cell::Type::Single:
            return Cell::single(
                descend<float>(static_cast<float>(position.value()), -kInfinity, steps).value);
        case Cell::Type::Double:
            return Cell::real(descend<double>(position.value(), -kInfinity, steps).value);
        default:
            return wholeNumberCell(descend<double>(position.value(), -kInfinity, steps).value,
                                   position.type());
    }
}

// `v` in the type of `position`, for a value computed outside the cell's own arithmetic.
Cell likeCell(const Cell& position, double v) {
    switch (position.type()) {
        case Cell::Type::Single: {
            const float f = static_cast<float>(v);
            return std::isinf(f) && !std::isinf(v) ? Cell::real(v) : Cell::single(f);
        }
        case Cell::Type::Double:
            return Cell::real(v);
        default:
            return wholeNumberCell(v, position.type());
    }
}

// The position of a line whose far edge (`edge` = position + `extent`) lies beyond `limit`,
// moved back in whole millimetres until the edge is at or inside the limit.
Cell pulledInside(const Cell& position, double edge, double limit, double extent) {
    const Descent<double> edgeSteps = descend<double>(edge, limit, kInfinity);
    if (!edgeSteps.endless) return steppedDown(position, edgeSteps.steps);
    // The edge lies so far out (or at infinity) that a step of 1 mm no longer changes it:
    // place the line where the steps would have taken it with exact numbers, its edge within
    // the last millimetre inside the limit. A whole position stays whole; one with a fraction
    // is small beside such an extent and keeps its fraction as far as the numbers allow.
    const double p = position.value();
    const double v =
        std::floor(p) == p ? std::floor(limit - extent) : p - std::ceil((p + extent) - limit);
    return likeCell(position, v);
}

// The length in mm of a vertical line's column, one Spacing after each square, as LayoutColumn
// puts it into column n + 1.
double measureColumn(const CardItem& item, DrawingSurface& surface) {
    selectPlainFont(item, surface);
    const QStringList chars = TextCharacters(item.Text);
    return LayoutColumnRun(chars, chars.size(), item.isTateChuYoko(), item.Spacing.value(),
                           surface);
}

double bottomEdge(const CardItem& item, double run) {
    return item.Y.value() + run - item.Spacing.value();
}

// Y <- 0; then the last character is taken off while the column still runs off the bottom.
void strdelColumn(CardItem& item, int cardHeight, DrawingSurface& surface, Prompter& prompter,
                  const std::function<void()>& pendingEvents) {
    item.Y = Cell::integer(0);
    selectPlainFont(item, surface);
    const QStringList chars = TextCharacters(item.Text);
    // The column of the first m characters ends where the square of character m ends: taking
    // one digit off a tate-chu-yoko pair leaves the other in the same square.
    std::vector<double> runs(static_cast<std::size_t>(chars.size()) + 1, 0.0);
    LayoutColumnRun(
        chars, chars.size(), item.isTateChuYoko(), item.Spacing.value(), surface,
        [&](int k, double, double after) { runs[static_cast<std::size_t>(k)] = after; });
    qsizetype kept = chars.size();
    while (kept > 0 && bottomEdge(item, runs[static_cast<std::size_t>(kept)]) > cardHeight) {
        if (pendingEvents) pendingEvents();
        --kept;
        item.Text.chop(chars[kept].size());
    }
    prompter.notify(item.Text);
}

}  // namespace

double MeasureBottomEdge(const CardItem& item, DrawingSurface& surface) {
    return bottomEdge(item, measureColumn(item, surface));
}

void FitColumnItem(CardItem& item, int cardWidth, int cardHeight, DrawingSurface& surface,
                   Prompter& prompter, const std::function<void()>& pendingEvents) {
    // A serial number is measured as it prints, as a line across is.
    CardItem measured = item;
    measured.Text = WithFirstSerialNumbers(item.Text);
    const bool numbered = measured.Text != item.Text;
    const double run = measureColumn(measured, surface);
    const double bottom = bottomEdge(measured, run);
    if (bottom > cardHeight) {
        prompter.notify(QStringLiteral("Ｙ方向にはみだしたので位置を修正します。"));
        item.Y = pulledInside(item.Y, bottom, cardHeight, run - item.Spacing.value());
    }

    if (item.Y.value() < 0) {
        prompter.notify(QStringLiteral("１行に収まりません\rはみ出した文字を削除します。"));
        if (numbered) {
            // Characters come off what is written while the printed column sticks out.
            item.Y = Cell::integer(0);
            auto printedBottom = [&] {
                CardItem shown = item;
                shown.Text = WithFirstSerialNumbers(item.Text);
                return MeasureBottomEdge(shown, surface);
            };
            while (!item.Text.isEmpty() && printedBottom() > cardHeight) {
                if (pendingEvents) pendingEvents();
                item.Text.chop(TextCharacters(item.Text).constLast().size());
            }
            prompter.notify(item.Text);
        } else {
            strdelColumn(item, cardHeight, surface, prompter, pendingEvents);
        }
    }

    selectPlainFont(item, surface);
    const double width = surface.emMillimetres();
    const double right = item.X.value() + width;
    if (right > cardWidth) {
        prompter.notify(QStringLiteral("Ｘ方向にはみだしたので位置を修正します。"));
        item.X = pulledInside(item.X, right, cardWidth, width);
    }
}

double MeasureRightEdge(const CardItem& item, DrawingSurface& surface) {
    return rightEdge(item, measureRun(item, surface));
}

int CondensedPercentToFit(const CardItem& item, int cardWidth, double leastFactor,
                          DrawingSurface& surface) {
    if (!item.isText()) return 0;
    const double run = measureRun(item, surface);
    if (!(rightEdge(item, run) > cardWidth)) return 0;
    const double spacing = item.Spacing.value();
    const auto n = static_cast<double>(TextCharacterCount(item.Text));
    // The characters' own widths at the line's ratio, and the room they have.
    const double characters = run - n * spacing;
    const double room = cardWidth - item.X.value() - (n - 1) * spacing;
    if (!(characters > 0) || !(room > 0)) return 0;
    const double own = item.widthRatio();
    const double least = own * leastFactor * 100;
    int percent = static_cast<int>(std::min(std::floor(own * room / characters * 100), 100.0));
    // The division and the measurement add in different orders: the line is measured at the
    // ratio found, and a percent narrower where the last bit tips it over the edge.
    for (int tries = 0;
         tries < 2 && percent >= least - 1e-9 && percent >= CardItem::kLeastWidthPercent; ++tries) {
        CardItem condensed = item;
        condensed.Height = CardItem::widthPercentCell(percent);
        if (!(MeasureRightEdge(condensed, surface) > cardWidth)) return percent;
        --percent;
    }
    return 0;
}

void strdel(CardItem& item, int cardWidth, DrawingSurface& surface, Prompter& prompter,
            const std::function<void()>& pendingEvents) {
    item.X = Cell::integer(0);
    selectPlainFont(item, surface);
    const std::vector<char32_t> chars = codePointsOf(item.Text);
    // One measuring pass gives the run of every shortened line: taking off the last character
    // takes off exactly the last addition of the run.
    std::vector<double> runs(chars.size() + 1, 0.0);
    {
        const FontStretchScope stretch(surface, item.widthRatio());
        LayoutRun(chars, item.Spacing.value(), surface, [&](int k, double, double after, double) {
            runs[static_cast<std::size_t>(k)] = after;
        });
    }
    // An empty line that still sticks out (a negative Spacing) has nothing left to remove.
    std::size_t kept = chars.size();
    while (kept > 0 && rightEdge(item, runs[kept]) > cardWidth) {
        if (pendingEvents) pendingEvents();
        --kept;
        item.Text.chop(QChar::requiresSurrogates(chars[kept]) ? 2 : 1);
    }
    prompter.notify(item.Text);
}

namespace {

// strdel for a line with a serial number: the characters are taken off the line as it is
// written, and the line is measured as it prints after each, so that a field that fits as its
// number is kept whole.
void strdelNumbered(CardItem& item, int cardWidth, DrawingSurface& surface, Prompter& prompter,
                    const std::function<void()>& pendingEvents) {
    item.X = Cell::integer(0);
    auto printedEdge = [&] {
        CardItem measured = item;
        measured.Text = WithFirstSerialNumbers(item.Text);
        return MeasureRightEdge(measured, surface);
    };
    while (!item.Text.isEmpty() && printedEdge() > cardWidth) {
        if (pendingEvents) pendingEvents();
        const bool pair = item.Text.size() >= 2 && item.Text.back().isLowSurrogate() &&
                          item.Text.at(item.Text.size() - 2).isHighSurrogate();
        item.Text.chop(pair ? 2 : 1);
    }
    prompter.notify(item.Text);
}

}  // namespace

void FitTextItem(CardItem& item, int cardWidth, int cardHeight, DrawingSurface& surface,
                 Prompter& prompter, const std::function<void()>& pendingEvents,
                 double condenseMinimum) {
    if (item.isVertical()) {
        FitColumnItem(item, cardWidth, cardHeight, surface, prompter, pendingEvents);
        return;
    }
    // A serial number is measured as it prints: its field is far longer than its number.
    CardItem measured = item;
    measured.Text = WithFirstSerialNumbers(item.Text);
    const bool numbered = measured.Text != item.Text;
    double run = measureRun(measured, surface);
    double right = rightEdge(measured, run);
    if (right > cardWidth && condenseMinimum > 0) {
        const int percent = CondensedPercentToFit(measured, cardWidth, condenseMinimum, surface);
        if (percent > 0 &&
            prompter.ask(QStringLiteral("Ｘ方向にはみだしています。\r長体 %1% にすると収まります。"
                                        "長体にしますか？\r（いいえ：位置を修正します）")
                             .arg(percent),
                         QString(), Prompter::Answer::Yes) == Prompter::Answer::Yes) {
            item.Height = CardItem::widthPercentCell(percent);
            measured.Height = item.Height;
            run = measureRun(measured, surface);
            right = rightEdge(measured, run);
        }
    }
    if (right > cardWidth) {
        prompter.notify(QStringLiteral("Ｘ方向にはみだしたので位置を修正します。"));
        item.X = pulledInside(item.X, right, cardWidth, run - item.Spacing.value());
    }

    if (item.X.value() < 0) {
        prompter.notify(QStringLiteral("１行に収まりません\rはみ出した文字を削除します。"));
        if (numbered)
            strdelNumbered(item, cardWidth, surface, prompter, pendingEvents);
        else
            strdel(item, cardWidth, surface, prompter, pendingEvents);
    }

    selectPlainFont(item, surface);
    const double height = surface.textHeight(item.Text);
    const double bottom = item.Y.value() + height;
    if (bottom > cardHeight) {
        prompter.notify(QStringLiteral("Ｙ方向にはみだしたので位置を修正します。"));
        item.Y = pulledInside(item.Y, bottom, cardHeight, height);
    }
}

void FitItemsToCard(CardDocument& doc, int cardWidth, int cardHeight, DrawingSurface& surface,
                    Prompter& prompter, const std::function<void()>& showStatus,
                    const std::function<void()>& pendingEvents, double condenseMinimum) {
    const int count = std::min<int>(doc.ItemCount, CardDocument::kLastSlot);
    // EditPointer names each line while it is examined, so that the status line shows it; the
    // current item is the one the user had, which the delete and modify commands then act on.
    const std::int16_t current = doc.EditPointer;
    for (int i = 1; i <= count; ++i) {
        CardItem& item = doc.ItemTable[static_cast<std::size_t>(i)];
        // The walk ends at the first picture or background: later lines are not examined.
        if (!item.isLineOfText()) break;
        doc.EditPointer = static_cast<std::int16_t>(i);
        if (showStatus) showStatus();
        FitTextItem(item, cardWidth, cardHeight, surface, prompter, pendingEvents, condenseMinimum);
    }
    doc.EditPointer = current;
}
