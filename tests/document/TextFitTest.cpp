#include "document/TextFit.h"

#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "drawing/QtSurface.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"

#include "support/GTestPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kXMessage = QStringLiteral("Ｘ方向にはみだしたので位置を修正します。");
const QString kCutMessage = QStringLiteral("１行に収まりません\rはみ出した文字を削除します。");
const QString kYMessage = QStringLiteral("Ｙ方向にはみだしたので位置を修正します。");

constexpr int kCardWidth = 92;
constexpr int kCardHeight = 55;

CardItem textItem(const QString& text, double points = 10, double spacing = 0.2) {
    CardItem item = CardDocument::InitialItemDefaults();
    item.Kind = Cell::integer(KindText);
    item.FontName = QStringLiteral("ＭＳ 明朝");
    item.FontSize = Cell::real(points);
    item.Spacing = Cell::real(spacing);
    item.X = Cell::real(0);
    item.Y = Cell::real(10);
    item.Text = text;
    return item;
}

// The length in mm from X to the right edge of the line.
double lineLength(CardItem item, QtSurface& surface) {
    item.X = Cell::real(0);
    return MeasureRightEdge(item, surface);
}

// A position near `guess` at which `edgeOf(position)` is exactly `target`: lines are made to
// end exactly where a case wants them by measuring, not by trusting sums of font advances.
double positionFor(double target, double guess, const std::function<double(double)>& edgeOf) {
    double p = guess;
    for (int i = 0; i < 4096 && edgeOf(p) != target; ++i)
        p = std::nextafter(p, edgeOf(p) < target ? std::numeric_limits<double>::infinity()
                                                 : -std::numeric_limits<double>::infinity());
    EXPECT_EQ(edgeOf(p), target) << "no position puts the edge exactly at " << target;
    return p;
}

// Sets X (a double) so that the line's right edge is exactly `target` mm.
void placeRightEdgeAt(CardItem& item, double target, QtSurface& surface) {
    const double guess = target - lineLength(item, surface);
    item.X = Cell::real(positionFor(target, guess, [&](double x) {
        CardItem probe = item;
        probe.X = Cell::real(x);
        return MeasureRightEdge(probe, surface);
    }));
}

double lineHeight(const CardItem& item, QtSurface& surface) {
    surface.setFontName(item.FontName);
    surface.setFontSize(item.FontSize.value());
    return surface.textHeight(item.Text);
}

// Sets Y (a double) so that the bottom of the line is exactly `target` mm.
void placeBottomAt(CardItem& item, double target, QtSurface& surface) {
    const double h = lineHeight(item, surface);
    item.Y = Cell::real(positionFor(target, target - h, [&](double y) { return y + h; }));
}

// A font size at which the line is about `mm` high.
double pointsForHeight(double mm, QtSurface& surface) {
    CardItem probe = textItem(QStringLiteral("あ"), 10);
    return 10 * mm / lineHeight(probe, surface);
}

// Full-width characters at 10 pt with the spacing that makes the line about `mm` long.
CardItem lineOfLength(double mm, QtSurface& surface) {
    const int n = 20;
    CardItem item = textItem(QString(n, QChar(0x3042)), 10, 0);
    const double bare = lineLength(item, surface);
    item.Spacing = Cell::real((mm - bare) / (n - 1));
    return item;
}

// The fit correction, case by case, of a line that ends `beyond` mm past the card's right or
// bottom edge (negative: inside). Each row says how many whole millimetres it must move.
TEST(FitTextItem, MovesALineBackInWholeMillimetresUntilItsEdgeIsOnTheCard) {
    enum class Edge { Right, Bottom };
    struct Case {
        const char* name;
        Edge edge;
        double length;  // of the line (Right) or its height (Bottom), mm
        double beyond;
        int steps;
    };
    const Case cases[] = {
        {"80 mm at X 20 on a 92 mm card", Edge::Right, 80, 8, 8},
        {"right edge exactly on the card stays", Edge::Right, 80, 0, 0},
        {"0.3 mm beyond moves 1 mm", Edge::Right, 60, 0.3, 1},
        {"2.7 mm beyond moves 3 mm", Edge::Right, 30, 2.7, 3},
        {"inside stays", Edge::Right, 50, -0.3, 0},
        {"8 mm high at Y 50 on a 55 mm card", Edge::Bottom, 8, 3, 3},
        {"bottom exactly on the card stays", Edge::Bottom, 8, 0, 0},
        {"bottom 0.3 mm beyond moves 1 mm", Edge::Bottom, 5, 0.3, 1},
    };
    QtSurface surface;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardItem item;
        if (c.edge == Edge::Right) {
            item = lineOfLength(c.length, surface);
            placeRightEdgeAt(item, kCardWidth + c.beyond, surface);
        } else {
            item = textItem(QStringLiteral("山田太郎"), pointsForHeight(c.length, surface));
            item.X = Cell::real(5);
            placeBottomAt(item, kCardHeight + c.beyond, surface);
        }
        const CardItem before = item;
        ScriptedPrompter prompter;

        FitTextItem(item, kCardWidth, kCardHeight, surface, prompter);

        const Cell& moved = c.edge == Edge::Right ? item.X : item.Y;
        const Cell& was = c.edge == Edge::Right ? before.X : before.Y;
        // The fraction is kept: exactly `steps` millimetres, nothing more.
        EXPECT_EQ(moved, Cell::real(was.value() - c.steps));
        const QStringList expected = c.steps == 0            ? QStringList{}
                                     : c.edge == Edge::Right ? QStringList{kXMessage}
                                                             : QStringList{kYMessage};
        EXPECT_EQ(prompter.texts(), expected);
        EXPECT_EQ(item.Text, before.Text);
        if (c.edge == Edge::Right) {
            EXPECT_EQ(item.Y, before.Y);
            EXPECT_LE(MeasureRightEdge(item, surface), kCardWidth + 1e-9);
        } else {
            EXPECT_EQ(item.X, before.X);
        }
    }

    // The numbers of the example as a reader of the card sees them.
    CardItem item = lineOfLength(80, surface);
    placeRightEdgeAt(item, 100, surface);
    ASSERT_NEAR(item.X.value(), 20, 1e-9);
    ScriptedPrompter prompter;
    FitTextItem(item, kCardWidth, kCardHeight, surface, prompter);
    EXPECT_NEAR(item.X.value(), 12, 1e-9);
    EXPECT_NEAR(MeasureRightEdge(item, surface), 92, 1e-9);
}

// The offer to condense a line that sticks out on the right by little, down to 70 % of its own
// ratio: asked only where that is enough, condensed on Yes (in whole percent, the line ending on
// the card where it stands), moved as ever on No or where it would need more.
TEST(FitTextItem, OffersToCondenseALineThatSticksOutByLittle) {
    using A = Prompter::Answer;
    struct Case {
        const char* name;
        int own;        // the line's own ratio, percent
        double factor;  // how much narrower its characters must be to end on the card
        int offered;    // the ratio the question offers, percent; 0: nothing is asked
        A answer;       // the user's answer to it
        int condensed;  // the ratio the line has afterwards, percent
        bool moved;
    };
    const Case cases[] = {
        {"needs 85.5 %, Yes", 100, 0.855, 85, A::Yes, 85, false},
        {"needs 85.5 %, No", 100, 0.855, 85, A::No, 100, true},
        {"needs 70.2 %: just enough", 100, 0.702, 70, A::Yes, 70, false},
        {"needs 60 %: below the minimum", 100, 0.6, 0, A::Yes, 100, true},
        {"at 90 % needs 0.805 more: 72 %", 90, 0.805, 72, A::Yes, 72, false},
        {"at 90 % needs 0.65 more: below 70 % of its own", 90, 0.65, 0, A::Yes, 90, true},
        {"on the card", 100, 1.0, 0, A::Yes, 100, false},
    };
    QtSurface surface;
    constexpr double spacing = 0.2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardItem item = textItem(QString(10, QChar(0x3042)), 10, spacing);
        item.Height = CardItem::widthPercentCell(c.own);
        const double characters = lineLength(item, surface) - 9 * spacing;
        item.X = Cell::real(kCardWidth - (c.factor * characters + 9 * spacing));
        const double x = item.X.value();
        ScriptedPrompter prompter;
        if (c.offered > 0) prompter.answer(c.answer);

        FitTextItem(item, kCardWidth, kCardHeight, surface, prompter, {}, 0.7);

        const bool asked = !prompter.messages().empty() && prompter.messages().front().question;
        ASSERT_EQ(asked, c.offered > 0);
        if (asked) {
            const ScriptedPrompter::Message& question = prompter.messages().front();
            EXPECT_EQ(question.preselected, A::Yes);
            EXPECT_EQ(question.text,
                      QStringLiteral("Ｘ方向にはみだしています。\r長体 %1% にすると収まります。"
                                     "長体にしますか？\r（いいえ：位置を修正します）")
                          .arg(c.offered));
        }
        EXPECT_DOUBLE_EQ(item.widthPercent(), c.condensed);
        EXPECT_EQ(item.X.value() != x, c.moved);
        EXPECT_EQ(prompter.texts().contains(kXMessage), c.moved);
        EXPECT_LE(MeasureRightEdge(item, surface), kCardWidth);
        if (!c.moved && c.condensed != c.own) {  // condensed no more than needed
            EXPECT_GT(MeasureRightEdge(item, surface), kCardWidth - 0.01 * characters);
        }
    }
}

TEST(FitTextItem, CutsALineLongerThanTheCardFromTheEndAndSaysWhatRemains) {
    QtSurface surface;
    CardItem item = textItem(QStringLiteral("株式会社サンプル商事　営業本部　第一営業部　課長代理"),
                             pointsForHeight(8, surface), 0);
    placeBottomAt(item, 58, surface);  // Y 50, 8 mm high
    ASSERT_NEAR(item.Y.value(), 50, 1e-9);
    // Stretch the line to 100 mm with its spacing, then start it at X 5.
    const double bare = lineLength(item, surface);
    const int n = static_cast<int>(TextCharacters(item.Text).size());
    item.Spacing = Cell::real((100 - bare) / (n - 1));
    ASSERT_NEAR(lineLength(item, surface), 100, 1e-9);
    item.X = Cell::real(5);
    const QString original = item.Text;
    const double y = item.Y.value();
    ScriptedPrompter prompter;
    int pending = 0;

    FitTextItem(item, kCardWidth, kCardHeight, surface, prompter, [&] { ++pending; });

    EXPECT_EQ(item.X, Cell::integer(0));
    ASSERT_LT(item.Text.size(), original.size());
    EXPECT_TRUE(original.startsWith(item.Text));
    // Cut to the longest beginning of the line that fits, one character at a time.
    EXPECT_LE(MeasureRightEdge(item, surface), kCardWidth);
    CardItem oneMore = item;
    oneMore.Text = original.left(item.Text.size() + 1);
    EXPECT_GT(MeasureRightEdge(oneMore, surface), kCardWidth);
    EXPECT_EQ(pending, original.size() - item.Text.size());
    // The X message, the cut, the remaining text, then the line is moved up as well.
    EXPECT_EQ(prompter.texts(), (QStringList{kXMessage, kCutMessage, item.Text, kYMessage}));
    EXPECT_EQ(item.Y, Cell::real(y - 3));
}

// A serial number's field is measured as the number it prints: a line that fits as printed is
// left where it is and whole, one that does not is moved or cut as its printed form needs.
TEST(FitTextItem, MeasuresASerialNumberAsTheNumberItPrints) {
    QtSurface surface;
    constexpr int kPortraitWidth = 55;
    const QString field = QStringLiteral("番号{連番:1001:1:6}");
    const QString printed = QStringLiteral("番号001001");
    const double printedLength = lineLength(textItem(printed, 20, 0), surface);
    ASSERT_LT(printedLength + 5, kPortraitWidth);
    ASSERT_GT(lineLength(textItem(field, 20, 0), surface), kPortraitWidth);
    struct Case {
        const char* name;
        double x;
        double expectedX;
        QStringList messages;
    };
    // Printed, the line ends 5 mm past the card's edge from the second place.
    const double past = kPortraitWidth - printedLength + 5;
    const Case cases[] = {
        {"fits as printed", 5, 5, {}},
        {"moved as printed", past, past - 5, {kXMessage}},
    };
    for (const Case& c : cases) {
        CardItem item = textItem(field, 20, 0);
        item.X = Cell::real(c.x);
        ScriptedPrompter prompter;
        FitTextItem(item, kPortraitWidth, kCardHeight, surface, prompter);
        EXPECT_NEAR(item.X.value(), c.expectedX, 1e-9) << c.name;
        EXPECT_EQ(item.Text, field) << c.name;
        EXPECT_EQ(prompter.texts(), c.messages) << c.name;
    }

    // Too long even as printed: cut from the end of what is written while the printed line
    // still sticks out, so the field stays whole and the printed line ends on the card.
    const QString tail = QStringLiteral("ABCDEFGHIJKLMNOP");
    CardItem item = textItem(field + tail, 20, 0);
    item.X = Cell::real(5);
    ScriptedPrompter prompter;
    FitTextItem(item, kPortraitWidth, kCardHeight, surface, prompter);
    EXPECT_EQ(item.X, Cell::integer(0));
    ASSERT_TRUE(item.Text.startsWith(field)) << item.Text.toStdString();
    const qsizetype kept = item.Text.size() - field.size();
    ASSERT_LT(kept, tail.size());
    CardItem shown = textItem(printed + tail.left(kept), 20, 0);
    EXPECT_LE(MeasureRightEdge(shown, surface), kPortraitWidth);
    shown.Text = printed + tail.left(kept + 1);
    EXPECT_GT(MeasureRightEdge(shown, surface), kPortraitWidth);
    EXPECT_EQ(prompter.texts(), (QStringList{kXMessage, kCutMessage, item.Text}));
}

TEST(FitTextItem, ALineTallerThanTheCardEndsAboveIt) {
    QtSurface surface;
    CardItem item = textItem(QStringLiteral("大"), pointsForHeight(70.4, surface));
    item.Y = Cell::real(10.25);
    const double h = lineHeight(item, surface);
    ScriptedPrompter prompter;

    FitTextItem(item, kCardWidth, kCardHeight, surface, prompter);

    EXPECT_EQ(prompter.texts(), QStringList{kYMessage});
    EXPECT_LT(item.Y.value(), 0);
    EXPECT_EQ(item.Y.value(), 10.25 - 26);  // bottom 80.65 -> 54.65
    EXPECT_LE(item.Y.value() + h, kCardHeight);
    EXPECT_GT(item.Y.value() + h + 1, kCardHeight);
}

TEST(FitTextItem, LinesOnTheCardPassUnchanged) {
    QtSurface surface;
    struct Case {
        const char* name;
        QString text;
        double x;
        double y;
    };
    const Case cases[] = {
        {"empty line near the right edge", QString(), 91.9, 40},
        {"line at the top-left corner", QStringLiteral("山田太郎"), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardItem item = textItem(c.text, 10, 0.4);
        item.X = Cell::real(c.x);
        item.Y = Cell::real(c.y);
        const CardItem before = item;
        ScriptedPrompter prompter;

        FitTextItem(item, kCardWidth, kCardHeight, surface, prompter);

        EXPECT_EQ(item, before);
        EXPECT_TRUE(prompter.messages().empty());
    }
    // An empty line ends one spacing before its X.
    CardItem empty = textItem(QString(), 10, 0.4);
    empty.X = Cell::real(91.9);
    EXPECT_EQ(MeasureRightEdge(empty, surface), 91.9 - 0.4);
}

// A position keeps the type of its cell while it moves: a single is stepped in single
// precision, a whole number stays whole (growing to a long integer when it must), an empty
// cell starts at 0 as an integer. Compared with the plain one-millimetre loop.
TEST(FitTextItem, StepsEachPositionInItsOwnArithmetic) {
    QtSurface surface;
    struct Case {
        const char* name;
        Cell y;
        double height;  // of the line in mm, about
        Cell::Type expectedType;
    };
    const Case cases[] = {
        {"single", Cell::single(50.3f), 8, Cell::Type::Single},
        {"single crossing 0", Cell::single(0.3f), 70, Cell::Type::Single},
        {"double crossing 0", Cell::real(0.3), 1500, Cell::Type::Double},
        // Each step below 0 rounds on its own, so n steps are not one subtraction of n.
        {"double with a fine fraction", Cell::real(0.123456789), 60.5, Cell::Type::Double},
        {"double up past -1024", Cell::real(47.11), 1125, Cell::Type::Double},
        {"single up past -2^22", Cell::single(0.3f), 4.3e6, Cell::Type::Single},
        {"integer", Cell::integer(50), 8, Cell::Type::Integer},
        {"empty counts 0", Cell(), 60, Cell::Type::Integer},
        {"boolean true counts -1", Cell::boolean(true), 60, Cell::Type::Integer},
        {"integer past -32768", Cell::integer(0), 40000, Cell::Type::Long},
        {"long", Cell::longInteger(100000), 8, Cell::Type::Long},
        // Far more steps than anyone would take one at a time.
        {"single 3e6", Cell::single(3e6f + 0.5f), 8, Cell::Type::Single},
        {"double 1.2e6", Cell::real(1234567.89), 8, Cell::Type::Double},
        {"double 1e7 tall", Cell::real(0.7), 1e7, Cell::Type::Double},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty line, which is as high as any other, so that only Y has to move.
        CardItem item = textItem(QString(), pointsForHeight(c.height, surface));
        item.Y = c.y;
        const double h = lineHeight(item, surface);
        // What one step of 1 mm at a time does.
        double bottom = c.y.value() + h;
        double yDouble = c.y.value();
        float ySingle = static_cast<float>(c.y.value());
        while (bottom > kCardHeight) {
            bottom -= 1;
            yDouble -= 1;
            ySingle -= 1.0f;
        }
        const double expected = c.expectedType == Cell::Type::Single ? ySingle : yDouble;
        ScriptedPrompter prompter;

        FitTextItem(item, kCardWidth, kCardHeight, surface, prompter);

        EXPECT_EQ(item.Y.type(), c.expectedType);
        EXPECT_EQ(item.Y.value(), expected);
        EXPECT_EQ(prompter.texts(), QStringList{kYMessage});
    }

    // The same for X, which the cut resets to an integer 0 when it falls below the card.
    CardItem item = lineOfLength(40, surface);
    item.X = Cell::single(60.3f);
    float x = 60.3f;
    double right = MeasureRightEdge(item, surface);
    while (right > kCardWidth) {
        right -= 1;
        x -= 1.0f;
    }
    ScriptedPrompter prompter;
    FitTextItem(item, kCardWidth, kCardHeight, surface, prompter);
    EXPECT_EQ(item.X, Cell::single(x));
}

// Positions no dialog gives but a card file can hold: the correction ends, and a line that can
// be brought onto the card is.
TEST(FitTextItem, EndsOnPositionsFarOffTheCard) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QtSurface surface;
    struct Case {
        const char* name;
        Cell x;
        Cell y;
        QStringList messages;
        double slack = 1e-9;  // a position this large carries the line's length only so far
    };
    const Case cases[] = {
        {"X 1e300", Cell::real(1e300), Cell::real(10), {kXMessage}},
        {"X 1e15", Cell::real(1e15), Cell::real(10), {kXMessage}, 0.125},
        {"X infinite", Cell::real(inf), Cell::real(10), {kXMessage}},
        {"single X 1e30", Cell::single(1e30f), Cell::real(10), {kXMessage}},
        {"Y 1e300", Cell::real(10), Cell::real(1e300), {kYMessage}},
        {"Y infinite", Cell::real(10), Cell::real(inf), {kYMessage}},
        {"X and Y NaN", Cell::real(nan), Cell::real(nan), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardItem item = lineOfLength(50, surface);
        item.X = c.x;
        item.Y = c.y;
        const double h = lineHeight(item, surface);
        ScriptedPrompter prompter;

        FitTextItem(item, kCardWidth, kCardHeight, surface, prompter);

        EXPECT_EQ(prompter.texts(), c.messages);
        if (std::isnan(c.x.value())) {
            EXPECT_TRUE(std::isnan(item.X.value()));
            EXPECT_TRUE(std::isnan(item.Y.value()));
            continue;
        }
        EXPECT_EQ(item.X.type(), c.x.type());
        const double right = MeasureRightEdge(item, surface);
        const double bottom = item.Y.value() + h;
        EXPECT_LE(right, kCardWidth + c.slack);
        EXPECT_LE(bottom, kCardHeight);
        // Moved no further than it had to.
        if (c.messages.contains(kXMessage)) {
            EXPECT_GT(right, kCardWidth - 1 - c.slack);
        }
        if (c.messages.contains(kYMessage)) {
            EXPECT_GT(bottom, kCardHeight - 1);
        }
    }

    // Left of the card: the cut puts it at the left edge, and keeps what fits.
    for (const double x : {-3.0, -inf}) {
        SCOPED_TRACE(x);
        CardItem item = lineOfLength(50, surface);
        item.X = Cell::real(x);
        ScriptedPrompter prompter;
        FitTextItem(item, kCardWidth, kCardHeight, surface, prompter);
        EXPECT_EQ(item.X, Cell::integer(0));
        EXPECT_EQ(prompter.texts(), (QStringList{kCutMessage, item.Text}));
        EXPECT_EQ(item.Text, lineOfLength(50, surface).Text);
    }
}

TEST(Strdel, StopsWhenNothingIsLeftOfALineThatNeverFits) {
    QtSurface surface;
    // Characters 100 mm wide drawn back 95 mm each: even the empty line ends at 95 mm.
    CardItem item = textItem(QStringLiteral("あいう"), 100 / (25.4 / 72), -95);
    item.X = Cell::real(-3);
    ScriptedPrompter prompter;
    int pending = 0;

    strdel(item, kCardWidth, surface, prompter, [&] { ++pending; });

    EXPECT_EQ(item.Text, QString());
    EXPECT_EQ(item.X, Cell::integer(0));
    EXPECT_EQ(pending, 3);
    EXPECT_EQ(prompter.texts(), QStringList{QString()});
}

TEST(MeasureRightEdge, IsTheLaidOutRunLessOneSpacing) {
    QtSurface surface;
    ScriptedPrompter prompter;
    CardDocument doc;
    doc.ResetAllItems();
    struct Line {
        const char* font;
        double points;
        double x;
        double spacing;
        QString text;
    };
    const Line lines[] = {
        {"ＭＳ 明朝", 10, 13.7, 0.2, QStringLiteral("株式会社サンプル")},
        {"ＭＳ Ｐ明朝", 9.5, 0.1, 0.37, QStringLiteral("Tel (03)1234-5678 内線 12")},
        {"ＭＳ Ｐゴシック", 7.25, 41.3, -0.05, QStringLiteral("info@example.co.jp")},
        {"ＭＳ ゴシック", 11, 2.9, 1.5, QString(127, QChar(0x5b57))},
        {"ＭＳ 明朝", 10, 5, 0.2, QString()},
    };
    for (const Line& l : lines) {
        CardItem& item = AddTestItem(doc, KindText, l.x, 3, l.text);
        item.FontName = QString::fromUtf8(l.font);
        item.FontSize = Cell::real(l.points);
        item.Spacing = Cell::real(l.spacing);
    }
    auto layout = std::make_unique<CharLayout>();
    LayoutItems(doc, *layout, surface, prompter);
    ASSERT_TRUE(prompter.messages().empty());

    for (int i = 1; i <= doc.ItemCount; ++i) {
        const CardItem& item = doc.ItemTable[static_cast<std::size_t>(i)];
        const auto n = static_cast<std::size_t>(TextCharacters(item.Text).size());
        SCOPED_TRACE(item.Text.toStdString());
        const double run = n == 0 ? 0 : layout->CharOffset[static_cast<std::size_t>(i)][n + 1];
        // Bit for bit: the line ends where the preview puts the end of its last character.
        EXPECT_EQ(MeasureRightEdge(item, surface), item.X.value() + run - item.Spacing.value());
    }
}

TEST(MeasureRightEdge, MeasuresThePlainFaceAndKeepsTheFontWhenTheNameIsRefused) {
    QtSurface surface;
    CardItem plain = textItem(QStringLiteral("Wide Bold Words"), 12, 0.3);
    plain.FontName = QStringLiteral("DejaVu Serif");
    plain.X = Cell::real(7);
    const double expected = MeasureRightEdge(plain, surface);
    // The bold face of this family is wider, so a bold measurement would show.
    QtSurface probe;
    ASSERT_TRUE(probe.setFontName(plain.FontName));
    probe.setFontSize(12);
    const double upright = probe.textWidth(plain.Text);
    probe.setFontBold(true);
    ASSERT_GT(probe.textWidth(plain.Text), upright + 1);

    CardItem styled = plain;
    styled.FontBold = Cell::boolean(true);
    styled.FontItalic = Cell::boolean(true);
    styled.FontUnderline = Cell::boolean(true);
    surface.setFontBold(true);
    surface.setFontItalic(true);
    surface.setFontUnderline(true);
    EXPECT_EQ(MeasureRightEdge(styled, surface), expected);

    // A name the surface refuses: the font already selected is the one measured.
    CardItem refused = plain;
    refused.FontName = QStringLiteral("存在しない書体");
    ASSERT_TRUE(surface.setFontName(plain.FontName));
    EXPECT_EQ(MeasureRightEdge(refused, surface), expected);
    EXPECT_EQ(surface.fontName(), plain.FontName);
}

// The walk over the card after a file command, for several cards: which slots it examines,
// that EditPointer is where it was before the walk (the status line followed the walk, the
// current item did not), and that later lines stay as they are.
TEST(FitItemsToCard, WalksTheTextItemsUpToTheFirstPictureOrTheLastItem) {
    QtSurface surface;
    const QString longLine = QString(40, QChar(0x3042));  // 40 full-width at 10 pt: 141 mm
    struct Case {
        const char* name;
        std::vector<int> kinds;
        int itemCount;  // the slots after it hold left-overs
        std::vector<int> examined;
        int editPointer;  // before the walk and after it
    };
    const Case cases[] = {
        {"all text", {KindText, KindText, KindText}, 3, {1, 2, 3}, 1},
        {"stops at a picture", {KindText, KindText, KindPicture, KindText}, 4, {1, 2}, 4},
        {"stops at a background", {KindText, KindBackground, KindText}, 3, {1}, 2},
        {"picture first: nothing", {KindPicture, KindText}, 2, {}, 2},
        {"not beyond the last item", {KindText, KindText, KindText}, 2, {1, 2}, 1},
        {"nothing current", {KindText, KindText}, 2, {1, 2}, 0},
        {"empty card", {KindText}, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardDocument doc;
        doc.ResetAllItems();
        for (int kind : c.kinds) AddTestItem(doc, kind, 10, 10, longLine);
        doc.ItemCount = static_cast<std::int16_t>(c.itemCount);
        doc.EditPointer = static_cast<std::int16_t>(c.editPointer);
        doc.Modified = 0;
        const CardDocument before = doc;
        std::vector<int> shown;
        ScriptedPrompter prompter;

        FitItemsToCard(doc, kCardWidth, kCardHeight, surface, prompter,
                       [&] { shown.push_back(doc.EditPointer); });

        EXPECT_EQ(shown, c.examined);
        EXPECT_EQ(doc.EditPointer, c.editPointer);
        EXPECT_EQ(doc.Modified, 0);
        EXPECT_EQ(prompter.texts().count(kCutMessage), static_cast<qsizetype>(c.examined.size()));
        for (int slot = 1; slot <= static_cast<int>(c.kinds.size()); ++slot) {
            const auto s = static_cast<std::size_t>(slot);
            const bool wasExamined =
                std::find(c.examined.begin(), c.examined.end(), slot) != c.examined.end();
            if (wasExamined) {
                EXPECT_EQ(doc.ItemTable[s].X, Cell::integer(0)) << slot;
                EXPECT_LE(MeasureRightEdge(doc.ItemTable[s], surface), kCardWidth) << slot;
            } else {
                EXPECT_EQ(doc.ItemTable[s], before.ItemTable[s]) << slot;
            }
        }
    }

    // Modified stays set as well; the cut lets pending events run before each removal.
    CardDocument doc;
    doc.ResetAllItems();
    AddTestItem(doc, KindText, 10, 10, longLine);
    doc.Modified = 1;
    ScriptedPrompter prompter;
    int pending = 0;
    FitItemsToCard(doc, kCardWidth, kCardHeight, surface, prompter, {}, [&] { ++pending; });
    EXPECT_EQ(doc.Modified, 1);
    EXPECT_EQ(doc.ItemTable[1].X, Cell::integer(0));
    EXPECT_EQ(pending, longLine.size() - doc.ItemTable[1].Text.size());
    EXPECT_GT(pending, 0);
}

}  // namespace
