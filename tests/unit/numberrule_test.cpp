#include "dialogs/numberrule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ts {
namespace {

struct RuleCase {
    const char* typed;
    const char* shown;
};

TEST(NumberRule, TextsReduceToPlainNumbers) {
    const RuleCase cases[] = {
        {"", "0"},           {"7a", "7"},          {"2024abc", "2024"},   {"&H7F", "127"},
        {"&h7f", "127"},     {"&O17", "15"},       {"&H", "0"},           {"&HG", "0"},
        {"&HFFFF", "65535"}, {"05", "5"},          {"-5", "-5"},          {"-", "0"},
        {"+", "0"},          {".", "0"},           {".5", "0.5"},         {"-.5", "-0.5"},
        {"12.", "12"},       {"1.50", "1.5"},      {" 12", "12"},         {"  1 2", "12"},
        {"1\t2\n3", "123"},  {"1,5", "1"},         {"1e", "1"},           {"1e+", "1"},
        {"1e3", "1000"},     {"1E-2", "0.01"},     {"2.5E+1x", "25"},     {"abc", "0"},
        {"-0", "0"},         {"0.0001", "0.0001"}, {"0.00001", "1E-05"},  {"999999999999999", "999999999999999"},
        {"1000000000000000", "1E+15"},             {"123456789012345678", "1.23456789012346E+17"},
        {"1e20", "1E+20"},   {"0.1234567890123456", "0.123456789012346"}, {"1e400", "0"},
        {"30000", "30000"},  {"1\r2", "1"},
        {"1.7976931348623157e308", "1.79769313486231E+308"},  {"-1.7976931348623157e308", "-1.79769313486231E+308"},
        {"4.9e-324", "4.94065645841247E-324"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ApplyNumberRule(c.typed), c.shown);
        EXPECT_EQ(ApplyNumberRule(c.shown), c.shown) << "the rule must be stable on its own output";
    }
}

// What a Chinese input method in full-width mode types reads as its ASCII form; the rule is otherwise the
// same, down to its stop at the first character that cannot continue a number.
TEST(NumberRule, FullWidthFormsReadAsTheirAsciiForms) {
    const RuleCase cases[] = {
        {"１２", "12"},              // U+FF11 U+FF12
        {"1２", "12"},               // mixed with ASCII
        {"０９", "9"},               // every digit, leading zero dropped
        {"３４５６７８", "345678"},
        {"－５", "-5"},              // U+FF0D
        {"＋５", "5"},               // U+FF0B
        {"１．５", "1.5"},           // U+FF0E
        {"．５", "0.5"},
        {"１\u3000２", "12"},       // the ideographic space is a blank, ignored like one
        {"\u3000\u300012", "12"},
        {"1,440", "1"},              // the stop is kept: a comma ends the number
        {"１，４４０", "1"},         // U+FF0C is not mapped, so it ends the number too
        {"１２点", "12"},
        {"１e３", "1000"},
        {"１ｅ３", "1"},             // a full-width letter is not mapped
        {"－", "0"},
        {"\u3000", "0"},
        {"\xEF\xBC", "0"},         // a cut-off character at the end
        {"１\xEF\xBC", "1"},
        {"−５", "0"},                // U+2212, a mathematical minus, is not one of them
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ApplyNumberRule(c.typed), c.shown);
    }
    EXPECT_EQ(CaretAfterRule("１２", "12"), 2u) << "the caret stands after both digits";
}

TEST(NumberRule, NonFiniteValuesShowZero) {
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity()), "0");
    EXPECT_EQ(FormatNumber(std::nan("")), "0");
    EXPECT_EQ(FormatNumber(-1e300 * 1e300), "0");
}

TEST(NumberRule, CaretStandsAfterWhatWasKept) {
    struct CaretCase {
        const char* beforeCaret;
        const char* ruled;
        std::size_t caret;
    } cases[] = {
        {"7a", "7", 1}, {"", "0", 1}, {"05", "5", 1}, {"12", "123", 2}, {"2024abc", "2024", 4}, {"1x", "1", 1},
    };
    for (const CaretCase& c : cases) {
        SCOPED_TRACE(c.beforeCaret);
        EXPECT_EQ(CaretAfterRule(c.beforeCaret, c.ruled), c.caret);
    }
}

}  // namespace
}  // namespace ts
