/*
 * Measures horizontal text character by character into rows of offsets and heights, and drives the
 * measuring of a whole item table. Text is first cut into characters, with surrogate pairs joined,
 * and a running sum of width plus spacing then gives the edges. LayoutItems replaces refused fonts
 * in the table before anything is measured, then each text line's font is selected on the shared
 * surface and the item goes to LayoutLine, which comes back to LayoutRow for items that are not
 * vertical. The surface carries its font from call to call, so name and size must be selected
 * before a run is measured.
 */
#include "document/CharLayout.h"

#include "document/CardDocument.h"
#include "document/ColumnLayout.h"
#include "drawing/DrawingSurface.h"
#include "ports/Prompter.h"

#include <algorithm>

namespace {
// The bounds test comes before text[i + 1] is read, so a high surrogate at the very end is no pair
// and counts as one character. The index i itself must be valid.
bool surrogatePairAt(const QString& text, qsizetype i) {
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}
}  // namespace

qsizetype TextCharacterCount(const QString& text, qsizetype stopAfter) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (surrogatePairAt(text, i)) ++i;
        // The character is counted before the test, so the loop ends one past the limit: with
        // stopAfter 127 a longer text gives 128, enough for a "greater than" check. A negative
        // stopAfter never ends it early.
        if (++n > stopAfter && stopAfter >= 0) break;
    }
    return n;
}

qsizetype TextCodePoints(const QString& text, std::span<char32_t> out) {
    const qsizetype size = text.size();
    const QChar* units = text.constData();
    qsizetype n = 0;
    // Room in out is checked before a character is read, so a pair is written whole as one code
    // point or not at all. An empty out gives 0.
    for (qsizetype i = 0; i < size && n < static_cast<qsizetype>(out.size()); ++i) {
        char32_t cp = units[i].unicode();
        if (surrogatePairAt(text, i)) {
            cp = QChar::surrogateToUcs4(units[i], units[i + 1]);
            ++i;
        }
        out[static_cast<std::size_t>(n++)] = cp;
    }
    return n;
}

QStringList TextCharacters(const QString& text, qsizetype limit) {
    QStringList chars;
    // The number of UTF-16 units is an upper bound for the number of characters, since a pair
    // makes one entry out of two units.
    chars.reserve(limit < 0 ? text.size() : std::min(limit, text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (limit >= 0 && chars.size() >= limit) break;
        if (surrogatePairAt(text, i)) {
            chars.append(text.mid(i, 2));
            ++i;
        } else {
            chars.append(QString(text[i]));
        }
    }
    return chars;
}

double LayoutRun(
    const QStringList& characters, qsizetype count, double spacing, DrawingSurface& surface,
    const std::function<void(int k, double before, double after, double height)>& each) {
    surface.setFontBold(false);
    surface.setFontItalic(false);
    surface.setFontUnderline(false);
    surface.setFontStrikethru(false);
    surface.setTextColor(0);

    // A count below zero or past the end of the list is brought into range, which keeps
    // characters[k - 1] valid.
    const int n = static_cast<int>(std::clamp<qsizetype>(count, 0, characters.size()));
    double x = 0;
    for (int k = 1; k <= n; ++k) {
        const QString& ch = characters[k - 1];
        const double w = surface.textWidth(ch);
        const double hk = surface.textHeight(ch);
        const double before = x;
        // Widths 4 and 3 with spacing 1 give the edges 0, 5 and 9, and 9 is returned.
        x = x + w + spacing;
        if (each) each(k, before, x, hk);
    }
    return x;
}

namespace {
// The run of LayoutRun over code points, hearing of each character through `each` (a call
// the compiler can see through, for the row's own layout).
template <typename Each>
double runOf(std::span<const char32_t> characters, double spacing, DrawingSurface& surface,
             Each&& each) {
    // The face is reset even for an empty run. LayoutRow relies on this when it measures its blank
    // afterwards, because it switches only italic itself.
    surface.setFontBold(false);
    surface.setFontItalic(false);
    surface.setFontUnderline(false);
    surface.setFontStrikethru(false);
    surface.setTextColor(0);

    // Measured a row's worth at a time, so that a text of any length needs no allocation.
    constexpr std::size_t kChunk = CharLayout::kColumns;
    std::array<double, kChunk> widths;
    std::array<double, kChunk> heights;
    double x = 0;
    int k = 0;
    // x and k carry over from one chunk to the next, so the sum runs on unbroken: 300 characters
    // are measured as 130, 130 and 40, and the last is still reported as k = 300.
    for (std::size_t start = 0; start < characters.size(); start += kChunk) {
        const std::size_t n = std::min(kChunk, characters.size() - start);
        surface.measureCharacters(characters.subspan(start, n), std::span(widths.data(), n),
                                  std::span(heights.data(), n));
        for (std::size_t j = 0; j < n; ++j) {
            const double before = x;
            x = x + widths[j] + spacing;
            ++k;
            each(k, before, x, heights[j]);
        }
    }
    return x;
}
}  // namespace

double LayoutRun(
    std::span<const char32_t> characters, double spacing, DrawingSurface& surface,
    const std::function<void(int k, double before, double after, double height)>& each) {
    return runOf(characters, spacing, surface, [&](int k, double before, double after, double h) {
        // runOf calls its argument unconditionally, and calling an empty std::function throws, so
        // the default argument is caught here.
        if (each) each(k, before, after, h);
    });
}

void LayoutRow(CharLayout& layout, int row, const QString& text, double spacing,
               DrawingSurface& surface) {
    if (row < 0 || row >= CharLayout::kRows) return;
    CharLayout::Row& offset = layout.CharOffset[static_cast<std::size_t>(row)];
    CharLayout::Row& height = layout.CharHeight[static_cast<std::size_t>(row)];

    // Two fewer than the row's columns, because column 0 holds the overhang and column n + 1 the
    // end: 128 characters fill columns 1 ... 128 and the end goes to 129, the last index.
    std::array<char32_t, CharLayout::kColumns - 2> chars;
    const qsizetype n = TextCodePoints(text, chars);
    double h = 0;  // height of the character before the current one
    const std::span<const char32_t> run(chars.data(), static_cast<std::size_t>(n));
    runOf(run, spacing, surface, [&](int k, double before, double after, double hk) {
        const auto col = static_cast<std::size_t>(k);
        offset[col] = before;
        // Heights sit one column to the right of their character. With heights 5 and 6, k = 1
        // writes 0 and 5 to columns 1 and 2, then k = 2 writes 5 again and 6 to columns 2 and 3.
        height[col] = h;
        h = hk;
        offset[col + 1] = after;
        height[col + 1] = h;
    });

    const QString blank = QStringLiteral("　");
    // Italic is measured first and upright second, so the surface is left upright for the caller.
    surface.setFontItalic(true);
    const double wi = surface.textWidth(blank);
    const double hi = surface.textHeight(blank);
    surface.setFontItalic(false);
    const double wu = surface.textWidth(blank);
    const double hu = surface.textHeight(blank);
    offset[0] = wi - wu;
    height[0] = hi - hu;
}

bool TooLongForARow(const CardItem& item) {
    if (!item.isLineOfText()) return false;
    return TextCharacterCount(item.Text, CharLayout::kMaxCharacters) > CharLayout::kMaxCharacters;
}

bool ReplaceUnknownFonts(CardDocument& doc, DrawingSurface& surface, Prompter& prompter) {
    bool replaced = false;
    // The cap keeps a larger ItemCount from indexing past the table's last slot.
    const int count = std::min<int>(doc.ItemCount, CardDocument::kLastSlot);
    for (int i = 1; i <= count; ++i) {
        CardItem& item = doc.ItemTable[static_cast<std::size_t>(i)];
        // setFontName both tests and selects, so an accepted name stays current on the surface.
        // The layout therefore has to select each item's font again.
        if (item.isLineOfText() && !surface.setFontName(item.FontName)) {
            prompter.notify(QStringLiteral("フォント名が不正です。(") + QString::number(i) +
                            QStringLiteral(")\rデフォルトフォントに置換します。"));
            item.FontName = doc.ItemDefaults.FontName;
            replaced = true;
        }
    }
    return replaced;
}

void LayoutCheckedItems(const CardDocument& doc, CharLayout& layout, DrawingSurface& surface) {
    const int count = std::min<int>(doc.ItemCount, CardDocument::kLastSlot);
    for (int i = 1; i <= count; ++i) {
        const CardItem& item = doc.ItemTable[static_cast<std::size_t>(i)];
        if (item.isLineOfText()) {
            surface.setFontSize(item.FontSize.value());
            surface.setFontName(item.FontName);  // if refused, the current font stays
        }
        // Another kind keeps the previous item's font; its row is never read. A line too long
        // for its row gets what the row holds, so that every line after it has its own places.
        LayoutLine(layout, i, item, surface);
    }
}

void LayoutCheckedItems(const CardDocument& doc, CharLayout& layout, DrawingSurface& surface,
                        Prompter& prompter) {
    // Every row is laid out before the check, so returning at the first long line skips no layout,
    // only repeated messages.
    LayoutCheckedItems(doc, layout, surface);
    const int count = std::min<int>(doc.ItemCount, CardDocument::kLastSlot);
    for (int i = 1; i <= count; ++i) {
        if (TooLongForARow(doc.ItemTable[static_cast<std::size_t>(i)])) {
            prompter.notify(QStringLiteral("文字列が長すぎます！"));
            return;
        }
    }
}

void LayoutItems(CardDocument& doc, CharLayout& layout, DrawingSurface& surface,
                 Prompter& prompter) {
    // This has to come first: the layout takes the table as const and would measure an item with a
    // refused name in whatever font was current.
    ReplaceUnknownFonts(doc, surface, prompter);
    LayoutCheckedItems(doc, layout, surface, prompter);
}
