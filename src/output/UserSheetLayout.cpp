/*
 * Turns a sheet the user defined, in millimetres, into a layout record, after checking that its
 * cards fit each other and the paper. ApplyCurrentUserSheet looks up the book's current sheet, has
 * CheckUserSheet judge it, and only then lets SheetLayoutOf overwrite the caller's layout.
 * SheetLayoutOf checks nothing itself and narrows to 16 bits, so the check has to come first. The
 * state carried between calls is book.Current, which is cleared when the choice no longer holds.
 */
#include "output/UserSheetLayout.h"

#include "files/UserSheetFile.h"
#include "ports/Prompter.h"

#include <cmath>

namespace {

// Rounds to the nearest millimetre, halves away from zero: 215.9 becomes 216, where a plain cast
// would give 215.
std::int16_t whole(double mm) { return static_cast<std::int16_t>(std::lround(mm)); }

// The colour number shares the value with the mark bits, so yellow is or-ed in and black, being 0,
// needs nothing; None and any unlisted value give 0.
std::int16_t flagsOf(UserSheet::Marks marks) {
    switch (marks) {
        case UserSheet::Marks::CutMarksBlack:
            return SheetFlagBits::CutMarks;  // colour 0, black
        case UserSheet::Marks::CutMarksYellow:
            return SheetFlagBits::CutMarks | 14;  // colour 14, yellow
        case UserSheet::Marks::FrameLines:
            return SheetFlagBits::FrameLines;
        case UserSheet::Marks::None:
            break;
    }
    return 0;
}

QString mm(double v) { return QString::number(v) + QStringLiteral(" mm"); }

}  // namespace

SheetLayout SheetLayoutOf(const UserSheet& sheet) {
    const QSizeF paper = UserSheet::paperMillimetres(sheet.PaperSize);
    SheetLayout l;
    l.PageWidth = whole(paper.width());
    l.PageHeight = whole(paper.height());
    l.SheetFlags = flagsOf(sheet.PrintedMarks);
    l.CellWidth = static_cast<std::int16_t>(sheet.CardWidth);
    l.CellHeight = static_cast<std::int16_t>(sheet.CardHeight);
    l.Columns = static_cast<std::int16_t>(sheet.Columns);
    l.Rows = static_cast<std::int16_t>(sheet.Rows);
    // Pitch 95 with a width of 91 gives a gap of 4; equal values give 0, cards that touch.
    l.GapX = static_cast<std::int16_t>(sheet.PitchX - sheet.CardWidth);
    l.GapY = static_cast<std::int16_t>(sheet.PitchY - sheet.CardHeight);
    l.MarginLeft = static_cast<std::int16_t>(sheet.MarginLeft);
    l.MarginTop = static_cast<std::int16_t>(sheet.MarginTop);
    return l;
}

// Returns at the first failure, and the order matters: the overlap and paper tests below count on
// sizes and counts already being above 0.
std::optional<SheetProblem> CheckUserSheet(const UserSheet& s) {
    if (s.Name.trimmed().isEmpty())
        return SheetProblem{{QStringLiteral("Name")},
                            QStringLiteral("シートの名前を入れてください。")};

    struct Positive {
        const char* field;
        const char* label;
        int value;
        bool needed;
    };
    // A pitch matters only where there is a next card to reach.
    const Positive positives[] = {
        {"CardWidth", "カードの幅", s.CardWidth, true},
        {"CardHeight", "カードの高さ", s.CardHeight, true},
        {"Columns", "横の枚数", s.Columns, true},
        {"Rows", "縦の枚数", s.Rows, true},
        {"PitchX", "横のピッチ", s.PitchX, s.Columns > 1},
        {"PitchY", "縦のピッチ", s.PitchY, s.Rows > 1},
    };
    // The array's order decides which field is reported when several are bad. A single column or
    // row skips its pitch, so a pitch of 0 passes there.
    for (const Positive& p : positives) {
        if (!p.needed || p.value > 0) continue;
        return SheetProblem{{QString::fromLatin1(p.field)},
                            QString::fromUtf8(p.label) + QStringLiteral("（") +
                                QString::number(p.value) +
                                QStringLiteral("）は1以上にしてください。")};
    }

    const auto tooLarge = [](const char* field, const char* label, int value, int largest) {
        return SheetProblem{{QString::fromLatin1(field)},
                            QString::fromUtf8(label) + QStringLiteral("（") + mm(value) +
                                QStringLiteral("）は") + mm(largest) +
                                QStringLiteral("以下にしてください。画面に表示できる大きさです。")};
    };
    if (s.CardWidth > kLargestCardWidth)
        return tooLarge("CardWidth", "カードの幅", s.CardWidth, kLargestCardWidth);
    if (s.CardHeight > kLargestCardHeight)
        return tooLarge("CardHeight", "カードの高さ", s.CardHeight, kLargestCardHeight);

    // A pitch equal to the card's width passes, as the cards then share an edge without
    // overlapping.
    if (s.Columns > 1 && s.PitchX < s.CardWidth)
        return SheetProblem{{QStringLiteral("PitchX"), QStringLiteral("CardWidth")},
                            QStringLiteral("横のピッチ（") + mm(s.PitchX) +
                                QStringLiteral("）がカードの幅（") + mm(s.CardWidth) +
                                QStringLiteral("）より小さいので、となりのカードと重なります。")};
    if (s.Rows > 1 && s.PitchY < s.CardHeight)
        return SheetProblem{{QStringLiteral("PitchY"), QStringLiteral("CardHeight")},
                            QStringLiteral("縦のピッチ（") + mm(s.PitchY) +
                                QStringLiteral("）がカードの高さ（") + mm(s.CardHeight) +
                                QStringLiteral("）より小さいので、上下のカードと重なります。")};

    if (s.MarginLeft < 0)
        return SheetProblem{
            {QStringLiteral("MarginLeft")},
            QStringLiteral("左の余白（") + mm(s.MarginLeft) +
                QStringLiteral("）が0より小さいので、カードが用紙の左にはみ出します。")};
    if (s.MarginTop < 0)
        return SheetProblem{
            {QStringLiteral("MarginTop")},
            QStringLiteral("上の余白（") + mm(s.MarginTop) +
                QStringLiteral("）が0より小さいので、カードが用紙の上にはみ出します。")};

    const QSizeF paper = UserSheet::paperMillimetres(s.PaperSize);
    // Right edge of the last column, with Columns - 1 pitches before it: margin 14, two columns,
    // pitch and width 91 give 14 + 91 + 91 = 196. The sum is done in double because the counts and
    // pitches have no upper limit yet and an int product could overflow.
    const double right = double(s.MarginLeft) + double(s.Columns - 1) * s.PitchX + s.CardWidth;
    if (right > paper.width())
        return SheetProblem{{QStringLiteral("MarginLeft"), QStringLiteral("Columns"),
                             QStringLiteral("PitchX"), QStringLiteral("CardWidth")},
                            QStringLiteral("右端のカードが用紙からはみ出します：左の余白 ") +
                                QString::number(s.MarginLeft) + QStringLiteral(" ＋ 横のピッチ ") +
                                QString::number(s.PitchX) + QStringLiteral(" × ") +
                                QString::number(s.Columns - 1) + QStringLiteral(" ＋ カードの幅 ") +
                                QString::number(s.CardWidth) + QStringLiteral(" ＝ ") + mm(right) +
                                QStringLiteral("、用紙の幅は ") + mm(paper.width()) +
                                QStringLiteral("です。")};
    const double bottom = double(s.MarginTop) + double(s.Rows - 1) * s.PitchY + s.CardHeight;
    // Compared with the unrounded paper height, not the whole millimetres SheetLayoutOf stores; a
    // card ending exactly at the edge passes.
    if (bottom > paper.height())
        return SheetProblem{{QStringLiteral("MarginTop"), QStringLiteral("Rows"),
                             QStringLiteral("PitchY"), QStringLiteral("CardHeight")},
                            QStringLiteral("下端のカードが用紙からはみ出します：上の余白 ") +
                                QString::number(s.MarginTop) + QStringLiteral(" ＋ 縦のピッチ ") +
                                QString::number(s.PitchY) + QStringLiteral(" × ") +
                                QString::number(s.Rows - 1) + QStringLiteral(" ＋ カードの高さ ") +
                                QString::number(s.CardHeight) + QStringLiteral(" ＝ ") +
                                mm(bottom) + QStringLiteral("、用紙の高さは ") +
                                mm(paper.height()) + QStringLiteral("です。")};
    return std::nullopt;
}

// True means `sheet` is ready to use, holding either the user's sheet or the layout it came with;
// false comes only after the user has been told why.
bool ApplyCurrentUserSheet(UserSheetBook& book, std::int16_t sheetType, SheetLayout& sheet,
                           Prompter& prompter) {
    if (book.Current.isEmpty()) return true;
    const UserSheet* current = book.find(book.Current);
    // A name that is no longer in the book is dropped the same way, without a message.
    if (!current || book.CurrentSheetType != sheetType) {
        book.Current.clear();
        return true;
    }
    if (const std::optional<SheetProblem> problem = CheckUserSheet(*current)) {
        prompter.notify(QStringLiteral("ユーザ設定のシート（") + current->Name +
                        QStringLiteral("）は使えません。") + QChar(13) + problem->message);
        // Clearing only the choice leaves the sheet itself in the book, and the next call returns
        // true at the first test instead of repeating the message.
        book.Current.clear();
        return false;
    }
    sheet = SheetLayoutOf(*current);
    return true;
}
