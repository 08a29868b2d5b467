// Reading, writing, applying, wrapping and comparing symmetry operations.
#include "kernel/crystal/SymmetryOperation.h"

#include <gtest/gtest.h>

#include "crystal/CrystalTestText.h"

#include <string>

namespace {

// Parses texts into records of nine rotation entries and three translations, and checks the way
// back to display text, the effect on points, and comparison within a tolerance. Failure to parse
// is signalled by an all-zero record, which isNullSymmetryOperation detects. Written text uses
// U+2212 for negative coordinates, which the parser refuses, so a round trip has to go through
// asciiMinus.
SymmetryOperation op(double r00, double r01, double r02, double r10, double r11, double r12, double r20, double r21,
                     double r22, double t0, double t1, double t2) {
    return {r00, r01, r02, r10, r11, r12, r20, r21, r22, t0, t1, t2};
}

// Allows a few units in the last place, so a parsed 1/3 need not be bit-identical.
void expectSame(const SymmetryOperation& a, const SymmetryOperation& b, const std::string& context) {
    const double x[12] = {a.r00, a.r01, a.r02, a.r10, a.r11, a.r12, a.r20, a.r21, a.r22, a.t0, a.t1, a.t2};
    const double y[12] = {b.r00, b.r01, b.r02, b.r10, b.r11, b.r12, b.r20, b.r21, b.r22, b.t0, b.t1, b.t2};
    for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(x[i], y[i]) << context << " element " << i;
}

TEST(SymmetryOperation, ParsesAcceptedTexts) {
    const SymmetryOperation id = identitySymmetryOperation();
    struct Case {
        const char* text;
        SymmetryOperation expected;
    };
    // Repeated terms add up: "y-y+x" leaves 0 for y and 1 for x, and "+1/2+1/4" gives 0.75. Blanks
    // are skipped even inside a number, as in "0 .5".
    const Case cases[] = {
        {"x,y,z", id},
        {"  x, y, z\t", id},
        {"x, y, z + 1 / 2", op(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0.5)},
        {"x, y, z+.5", op(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0.5)},
        {"x, y, z+0.5", op(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0.5)},
        {"x, y, z+0 .5", op(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0.5)},
        {"x, y, z+1.0", op(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1)},
        {"x, y, z+1.00", op(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1)},
        {"-y, x-y, z+1/3", op(0, -1, 0, 1, -1, 0, 0, 0, 1, 0, 0, 1.0 / 3)},
        {"1/2+X, 1/2-Y, -Z", op(1, 0, 0, 0, -1, 0, 0, 0, -1, 0.5, 0.5, 0)},
        {"- y, x, z", op(0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0)},
        {"x+x, y-y+x, z+1/2+1/4", op(2, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.75)},
        {"y-x, -x+y, z+.25", op(-1, 1, 0, -1, 1, 0, 0, 0, 1, 0, 0, 0.25)},
    };
    for (const Case& c : cases) expectSame(parseSymmetryOperation(c.text), c.expected, c.text);
}

TEST(SymmetryOperation, MalformedTextsGiveTheAllZeroRecord) {
    // A decimal of 1.0 is accepted above, but 1.5 and 2.0 are not. "x, y, x" is refused while the
    // equally singular "y-x, -x+y, z+.25" passes, so a zero determinant alone does not reject a
    // text.
    const char* cases[] = {
        "x, y z,", ", x y, z", "x,y", "x, y, 2z", "x, y, z+10", "x, y, z+1/0", "x, y, z+1/", "x, y, z+1.5",
        "x, y, z+2.0", "x, y, z+12/5", "x, y, z+1.", "x, y, z+0.", "x, y,, z", "x, y, z, x", "x,,y",
        "x, \xE2\x88\x92y, z",  // U+2212 is a display minus, not a sign
        "x, y, z+-1/2", "x, y, a", "x, y, x", "1/2, y, z", "x1, y, z", "x, y+x2, z", "x, y, z+1/2 3", "xyz",
        "x, y, z-",
    };
    for (const char* text : cases) {
        EXPECT_TRUE(isNullSymmetryOperation(parseSymmetryOperation(text))) << text;
    }
}

TEST(SymmetryOperation, LongHostileTextsAreRejectedWithoutHarm) {
    std::string longTerm = "x";
    for (int i = 0; i < 100000; ++i) longTerm += "+x";
    EXPECT_FALSE(isNullSymmetryOperation(parseSymmetryOperation(longTerm + ", y, z")));  // coefficient 100001
    EXPECT_TRUE(isNullSymmetryOperation(parseSymmetryOperation(std::string(200000, ',') + "x y z")));
    // The length 11 keeps the embedded NUL, the "+1" and the literal's own terminator. Built from
    // the pointer alone, the string would end after z and parse as the identity.
    EXPECT_TRUE(isNullSymmetryOperation(parseSymmetryOperation(std::string("x, y, z\0+1", 11))));
}

TEST(SymmetryOperation, WritesDisplayText) {
    EXPECT_EQ(symmetryOperationToText(identitySymmetryOperation()), "x, y, z");
    EXPECT_EQ(symmetryOperationToText(op(-1, 0, 0, 0, -1, 0, 0, 0, 1, 0, 0, 0.5)),
              "\xE2\x88\x92x, \xE2\x88\x92y, z+1/2");
    // Row (1, −1, 0) with −1/3: the coordinate minus is U+2212, the translation sign ASCII.
    EXPECT_EQ(symmetryOperationToText(op(1, -1, 0, 0, 1, 0, 0, 0, 1, -1.0 / 3, 0, 0)), "x\xE2\x88\x92y-1/3, y, z");
    // The text can lose information: a translation of 0.123456 is left out altogether, and in the
    // next case a coefficient of 2 is written as a bare x.
    EXPECT_EQ(symmetryOperationToText(op(1, 0, 0, 0, 1, 0, 0, 0, 1, 0.123456, 0, 0)), "x, y, z");
    EXPECT_EQ(symmetryOperationToText(op(2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0.5, 0)), "x, +1/2, z");
    // A tiny translation that is not exactly 0 still prints, as "+0", and 1.5 is written as 3/2
    // without being wrapped.
    EXPECT_EQ(symmetryOperationToText(op(1, 0, 0, 0, 1, 0, 0, 0, 1, 0.00001, 1.5, 0)), "x+0, y+3/2, z");
}

TEST(SymmetryOperation, ParsingTheWrittenTextWithAsciiSignsRoundTrips) {
    const SymmetryOperation o = op(0, -1, 0, 1, -1, 0, 0, 0, -1, 0.25, 0.5, 2.0 / 3);
    const std::string text = asciiMinus(symmetryOperationToText(o));
    expectSame(parseSymmetryOperation(text), op(0, -1, 0, 1, -1, 0, 0, 0, -1, 0.25, 0.5, 2.0 / 3), text);
}

TEST(SymmetryOperation, TransformsAndWrapsPoints) {
    // By rows, x = -0.2, y = 0.1 - 0.2 = -0.1 and z = 0.3 + 0.5. The result is not wrapped, so
    // negative coordinates remain.
    const Vec3d p = transformPoint(op(0, -1, 0, 1, -1, 0, 0, 0, 1, 0, 0, 0.5), {0.1, 0.2, 0.3});
    EXPECT_DOUBLE_EQ(p.x, -0.2);
    EXPECT_DOUBLE_EQ(p.y, -0.1);
    EXPECT_DOUBLE_EQ(p.z, 0.8);

    const Vec3d w = wrapToUnitCell({-0.25, 1.0, 2.75});
    EXPECT_EQ(w.x, 0.75);
    EXPECT_EQ(w.y, 0.0);
    EXPECT_EQ(w.z, 0.75);
    const Vec3d tiny = wrapToUnitCell({-1e-17, -3.0, 0.5});
    EXPECT_EQ(tiny.x, 0.0);  // 1 − 1e-17 rounds to 1, folded to 0
    EXPECT_EQ(tiny.y, 0.0);
}

TEST(SymmetryOperation, ComparesWithToleranceModuloOneStep) {
    SymmetryOperation a = identitySymmetryOperation(), b = identitySymmetryOperation();
    // The difference is -0.9994, which is 0.0006 away from a whole step and within the tolerance.
    a.t0 = 0.0005;
    b.t0 = 0.9999;
    EXPECT_TRUE(symmetryOperationsEqual(a, b));
    a.t0 = 0.0;
    // Two whole steps apart is not equal, so translations far outside one cell must be wrapped
    // before comparing.
    b.t0 = 2.0;
    EXPECT_FALSE(symmetryOperationsEqual(a, b));
    b.t0 = 0.0;
    b.r01 = 0.0009;
    EXPECT_TRUE(symmetryOperationsEqual(a, b));
    b.r01 = 0.002;
    EXPECT_FALSE(symmetryOperationsEqual(a, b));
}

}  // namespace
