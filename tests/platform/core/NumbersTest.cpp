/*
 * Checks shortestText and parseNumber against each other: numbers go out as text and must come
 * back exactly, then a table of strings fixes what parseNumber accepts and that a refused text
 * leaves the double untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Numbers.h"

using namespace ph;

// The shortest text reads back as the very same number, for floats and doubles alike.
TEST(Numbers, ShortestTextReadsBackExactly) {
    // Among plain values stand negative zero, the largest finite float and 1e-45f, which rounds to
    // the smallest subnormal.
    const float floats[] = {0.2f, 1.0f, -0.0f, 1e-30f, 3.4028235e38f, 123456.78f, 1.0f / 3.0f, 1e-45f};
    for (float f : floats) {
        const std::string t = shortestText(f);
        float back = 1;
        ASSERT_TRUE(parseNumber(t, back)) << t;
        // -0.0f == 0.0f holds, so the equality check below would miss a lost sign.
        EXPECT_EQ(std::signbit(back), std::signbit(f)) << t;
        EXPECT_EQ(back, f) << t;
    }
    EXPECT_EQ(shortestText(0.2f), "0.2");
    EXPECT_EQ(shortestText(1.5), "1.5");
    double d = 0;
    ASSERT_TRUE(parseNumber(shortestText(0.1 + 0.2), d));
    EXPECT_EQ(d, 0.1 + 0.2);
}

// Only one whole number is read: what from_chars would refuse is refused.
TEST(Numbers, ParseTakesOneWholeNumber) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"1.25", true, 1.25}, {"-3", true, -3}, {"2e3", true, 2000}, {"0", true, 0},
        {"", false, 0},       {"+1", false, 0}, {" 1", false, 0},    {"1 ", false, 0},
        {"1x", false, 0},     {"0x10", false, 0}, {"abc", false, 0}, {"1.2.3", false, 0},
    };
    for (const Case& c : cases) {
        // No case has the value -99, so it shows whether a refused text wrote to v.
        double v = -99;
        EXPECT_EQ(parseNumber(c.text, v), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(v, c.value) << c.text;
        else EXPECT_EQ(v, -99) << c.text;
        float f = -99;
        EXPECT_EQ(parseNumber(c.text, f), c.ok) << c.text;
    }
}
