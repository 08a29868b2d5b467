// Shared JSON value encodings: colours, rounding, vectors, matrices, saturation.
#include "scene/JsonEncoding.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using nlohmann::json;

// Channels are clamped to 0..1, scaled by 255 and rounded to the nearest integer rather than cut
// off: 0.5 gives 127.5 and so 128, 0.002 gives 0.51 and so 1, 0.998 gives 254.49 and so 254.
TEST(JsonEncoding, ColorsToJsonRoundAndClamp)
{
    EXPECT_EQ(colorRgbaToJson({1.0f, 0.5f, 0.0f, 1.0f}), json::parse("[255,128,0,255]"));
    EXPECT_EQ(colorRgbaToJson({1.2f, -0.1f, 0.002f, 0.998f}), json::parse("[255,0,1,254]"));
    // NaN passes no ordinary range comparison, so it needs a defined result of its own: it is
    // written as 0.
    EXPECT_EQ(colorToJson({std::nanf(""), 0.0f, 1.0f}), json::parse("[0,0,255]"));
}

// The number type picks the scale for the whole array: integers alone are divided by 255, while a
// single float anywhere makes every channel a 0..1 value. Hence 128 next to 0.0 clamps to 1
// instead of becoming 128/255.
TEST(JsonEncoding, ColorsFromJson)
{
    struct Case
    {
        const char* text;
        bool ok;
        ColorRgba expected;
    };
    // A start colour unlike any successful result shows that a refused array leaves the target
    // untouched, with no channel half written.
    const ColorRgba start{0.25f, 0.25f, 0.25f, 0.25f};
    const Case cases[] = {
        {"[255, 128, 0, 255]", true, {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
        {"[1.0, 0.5, 0, 1]", true, {1.0f, 0.5f, 0.0f, 1.0f}},
        {"[255, 128, 0.0, 255]", true, {1.0f, 1.0f, 0.0f, 1.0f}},
        {"[10, 20, 30]", false, start},
        {"[10, 20, 30, 40, \"x\"]", false, start},
        {"{}", false, start},
    };
    for (const Case& c : cases) {
        ColorRgba color = start;
        EXPECT_EQ(colorRgbaFromJson(json::parse(c.text), color), c.ok) << c.text;
        EXPECT_NEAR(color.r, c.expected.r, 1e-6f) << c.text;
        EXPECT_NEAR(color.g, c.expected.g, 1e-6f) << c.text;
        EXPECT_NEAR(color.b, c.expected.b, 1e-6f) << c.text;
        EXPECT_NEAR(color.a, c.expected.a, 1e-6f) << c.text;
    }
    ColorRgb rgb{0.5f, 0.5f, 0.5f};
    EXPECT_FALSE(colorFromJson(json::parse("[10, 20]"), rgb));
    // Elements past the needed three are still checked, so a trailing string refuses the array.
    EXPECT_FALSE(colorFromJson(json::parse("[10, 20, 30, \"x\"]"), rgb));
    EXPECT_EQ(rgb, (ColorRgb{0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(colorFromJson(json::parse("[300, -5, 128]"), rgb));
    EXPECT_FLOAT_EQ(rgb.r, 1.0f);
    EXPECT_FLOAT_EQ(rgb.g, 0.0f);
    EXPECT_NEAR(rgb.b, 0.50196f, 1e-5f);
}

// Four decimals are kept, and NaN and infinity pass through unchanged.
TEST(JsonEncoding, RoundForJson)
{
    EXPECT_DOUBLE_EQ(roundForJson(0.123456f), 0.1235);
    EXPECT_DOUBLE_EQ(roundForJson(2.5f), 2.5);
    EXPECT_TRUE(std::isnan(roundForJson(std::nanf(""))));
    EXPECT_EQ(roundForJson(std::numeric_limits<float>::infinity()), std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(roundDecimals(1.23456, 3), 1.235);
}

TEST(JsonEncoding, VectorsAndMatrices)
{
    std::array<double, 3> v{9, 9, 9};
    EXPECT_FALSE(vec3dFromJson(json::parse("[1, 2]"), v));
    EXPECT_FALSE(vec3dFromJson(json::parse("[1, 2, null]"), v));
    EXPECT_EQ(v, (std::array<double, 3>{9, 9, 9}));
    // Unlike the matrix reader below, which wants exactly nine numbers, the vector reader ignores
    // extra elements.
    EXPECT_TRUE(vec3dFromJson(json::parse("[1, 2, 3, 4]"), v));
    EXPECT_EQ(v, (std::array<double, 3>{1, 2, 3}));
    std::array<double, 9> m{};
    EXPECT_FALSE(matrix3FromJson(json::parse("[1,2,3,4,5,6,7,8]"), m));
    EXPECT_FALSE(matrix3FromJson(json::parse("[1,2,3,4,5,6,7,8,9,10]"), m));
    EXPECT_TRUE(matrix3FromJson(json::parse("[1,2,3,4,5,6,7,8,9]"), m));
    EXPECT_EQ(m[5], 6.0);
}

TEST(JsonEncoding, UnpackAndSaturate)
{
    // Both outer bytes are 0xFF and the inner two 0, giving full red and alpha.
    const ColorRgba red = unpackRgba8(0xFF0000FFu);
    EXPECT_EQ(red, (ColorRgba{1.0f, 0.0f, 0.0f, 1.0f}));
    // A plain C++ cast of NaN or an out-of-range double to an integer is undefined, so these
    // inputs need fixed answers.
    EXPECT_EQ(saturatingCast<std::int32_t>(std::nan("")), 0);
    EXPECT_EQ(saturatingCast<std::int32_t>(1e300), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(saturatingCast<std::uint8_t>(-5.0), 0);
    EXPECT_EQ(jsonNumberToInt64(json::parse("18446744073709551615")), std::numeric_limits<std::int64_t>::max());
    std::int64_t out = 0;
    // The stored JSON type decides, not the value: 2.0 is whole but held as a float, so it is
    // refused.
    EXPECT_FALSE(jsonIntegerToInt64(json(2.0), out));
    EXPECT_TRUE(jsonIntegerToInt64(json(-3), out));
    EXPECT_EQ(out, -3);
}

// By default nlohmann's dump throws on invalid UTF-8. Here each bad byte becomes U+FFFD (EF BF
// BD), so two bad bytes give two replacements.
TEST(JsonEncoding, DumpReplacesInvalidUtf8)
{
    json object = {{"tag", std::string("Fe\xff\xfe")}};
    EXPECT_EQ(dumpJson(object), "{\"tag\":\"Fe\xEF\xBF\xBD\xEF\xBF\xBD\"}");
}
