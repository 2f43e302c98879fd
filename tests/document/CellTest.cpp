/*
 * Pins how a Cell turns into text, a number and a colour, whatever type of value it holds. A table
 * of named cases runs through one parameterised test for the status and general texts, and a
 * second table inside a plain test covers the two file forms. The other tests check colour
 * extraction, truth and equality. Each test builds its own cells, so they share no state and may
 * run in any order.
 */
#include "document/Cell.h"

#include "support/GTestPrinters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct FormatCase {
    const char* name;
    Cell cell;
    const char* status;
    const char* general;
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the case's name rather
// than the raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class CellFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CellFormat, WritesStatusAndGeneralForms) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(c.cell.statusText().toStdString(), c.status);
    EXPECT_EQ(c.cell.generalText().toStdString(), c.general);
}

// The status form pads a number: a blank stands where a minus would, another follows, and the zero
// before the point is dropped, so 0.2 gives " .2 " but -0.5 gives "-.5 ". Booleans and the empty
// cell get no padding. The names become test names, so they must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellFormat,
    ::testing::Values(
        FormatCase{"WholeInteger", Cell::integer(15), " 15 ", "15"},
        FormatCase{"Zero", Cell::integer(0), " 0 ", "0"},
        FormatCase{"NegativeInteger", Cell::integer(-3), "-3 ", "-3"},
        FormatCase{"DoubleFraction", Cell::real(0.2), " .2 ", "0.2"},
        FormatCase{"NegativeFraction", Cell::real(-0.5), "-.5 ", "-0.5"},
        FormatCase{"DoubleSumRoundsToFifteenDigits", Cell::real(0.1 * 3), " .3 ", "0.3"},
        FormatCase{"DoubleTenthsTimesThree", Cell::real(3 * 0.1), " .3 ", "0.3"},
        FormatCase{"SingleSevenDigits", Cell::single(12.3456789f), " 12.34568 ", "12.34568"},
        FormatCase{"SingleClick", Cell::single(33.7f), " 33.7 ", "33.7"},
        FormatCase{"SingleWholeValue", Cell::single(30.0f), " 30 ", "30"},
        FormatCase{"SingleLargeUsesExponent", Cell::single(12345678.0f), " 1.234568E+07 ",
                   "1.234568E+07"},
        FormatCase{"DoubleTinyUsesExponent", Cell::real(0.00001), " 1E-05 ", "1E-05"},
        FormatCase{"DoubleSmallStaysFixed", Cell::real(0.0001), " .0001 ", "0.0001"},
        FormatCase{"FractionAboveOne", Cell::real(1.5), " 1.5 ", "1.5"},
        FormatCase{"LongColour", Cell::longInteger(16777215), " 16777215 ", "16777215"},
        FormatCase{"BooleanTrue", Cell::boolean(true), "True", "True"},
        FormatCase{"BooleanFalse", Cell::boolean(false), "False", "False"},
        FormatCase{"Empty", Cell(), "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cell, ColourIsTheLowTwentyFourBitsOfAWholeNumber) {
    EXPECT_EQ(Cell::longInteger(0x0000FF).colorValue(), 0x0000FFu);    // red
    EXPECT_EQ(Cell::longInteger(0x12FFFF00).colorValue(), 0xFFFF00u);  // high byte dropped
    // The fraction is cut off, not rounded: 256 would be 0x000100, a different colour.
    EXPECT_EQ(Cell::real(255.7).colorValue(), 255u);
    EXPECT_EQ(Cell().colorValue(), 0u);
    EXPECT_EQ(Cell::real(std::numeric_limits<double>::quiet_NaN()).colorValue(), 0u);
    EXPECT_EQ(Cell::real(1e300).colorValue(), 0u);  // a value read from a broken file
}

TEST(Cell, KeepsItsTypeAndCountsAsANumber) {
    EXPECT_EQ(Cell().type(), Cell::Type::Empty);
    EXPECT_EQ(Cell().value(), 0);
    EXPECT_FALSE(Cell().isTrue());

    EXPECT_EQ(Cell::boolean(true).value(), -1);  // the font dialog's true
    EXPECT_TRUE(Cell::integer(1).isTrue());      // a file's or the defaults' true
    // Truth is tested on the unrounded value; cut to a whole number, 0.5 would be false.
    EXPECT_TRUE(Cell::real(0.5).isTrue());
    EXPECT_FALSE(Cell::single(0.0f).isTrue());

    EXPECT_EQ(Cell::single(0.1f).type(), Cell::Type::Single);
    // The float is widened as it is, to about 0.1000000015, so comparing with the double 0.1 would
    // fail.
    EXPECT_DOUBLE_EQ(Cell::single(0.1f).value(), static_cast<double>(0.1f));
    // Same value, other type: not the same cell, since it is written out differently.
    EXPECT_NE(Cell::integer(1), Cell::real(1));
    EXPECT_EQ(Cell::real(1), Cell::real(1));
}

TEST(Cell, FileForms) {
    struct Case {
        Cell cell;
        // The record form has no padding, keeps the leading zero and puts booleans between hashes;
        // the zoned form is padded like the status text.
        const char* record;
        const char* zoned;
    };
    const Case cases[] = {
        {Cell::integer(16), "16", " 16 "},
        {Cell::integer(-1), "-1", "-1 "},
        {Cell::real(0.2), "0.2", " .2 "},
        {Cell::real(-4.5), "-4.5", "-4.5 "},
        {Cell::single(33.7f), "33.7", " 33.7 "},
        {Cell::longInteger(16777215), "16777215", " 16777215 "},
        {Cell::boolean(true), "#TRUE#", "True"},
        {Cell::boolean(false), "#FALSE#", "False"},
        {Cell(), "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.cell.recordText().toStdString(), c.record);
        EXPECT_EQ(c.cell.zonedText().toStdString(), c.zoned);
    }
}

}  // namespace
