// Classifying symmetry operations into their geometric kinds and naming them.
#include "kernel/crystal/SymmetryOperationKind.h"

#include <gtest/gtest.h>


namespace {

// Sends operation texts through parseSymmetryOperation, classifySymmetryOperation and
// symmetryOperationName and compares the resulting name. Matrices that no text here would produce
// are built by hand to reach the Unknown kind.
TEST(SymmetryOperationKind, ClassifiesOperationsByTraceDeterminantAndTranslation)
{
    struct Case {
        const char* text;
        const char* name;
    };
    // The determinant separates kinds of similar shape: "y, -x+y, -z" has trace 0 and determinant
    // -1, a 3-fold rotoinversion, while "z, x, y" has trace 0 and determinant +1. A screw needs a
    // translation left along the axis. For "x-y+1/3, -y+2/3, -z+2/3", applying it twice adds 1/3 -
    // 2/3 + 1/3 = 0 along x, so it stays a plain rotation.
    const Case cases[] = {
        {"x, y, z", "Identity"},
        {"x, y, z+1", "Translation"},
        {"x+1/2, y+1/2, z", "Translation"},
        {"-x, -y, -z", "Inversion Center"},
        {"x, -y, z", "Mirror Plane"},
        {"x, -y, z+1/2", "Glide Plane"},
        // A whole lattice translation is no glide or screw component.
        {"x, -y, z+1", "Mirror Plane"},
        {"-x, -y, z+1", "2-fold Rotation Axis"},
        {"-x, -y, z+1/2", "2-fold Screw Axis"},
        {"-x, -y, z", "2-fold Rotation Axis"},
        {"-x+1/2, -y, z+1/2", "2-fold Screw Axis"},
        {"x-y+1/3, -y+2/3, -z+2/3", "2-fold Rotation Axis"},
        {"x-y, x, z+1/2", "6-fold Screw Axis"},
        {"x-y, x, z", "6-fold Rotation Axis"},
        {"-y, x, z+1/4", "4-fold Screw Axis"},
        {"-y, x, z", "4-fold Rotation Axis"},
        {"-y, x-y, z+1/3", "3-fold Screw Axis"},
        {"z, x, y", "3-fold Rotation Axis"},
        {"-y, x, -z", "4-fold Rotoinversion Axis"},
        {"y, -x+y, -z", "3-fold Rotoinversion Axis"},
        {"-x+y, -x, -z", "6-fold Rotoinversion Axis"},
    };
    for (const Case& c : cases) {
        const SymmetryOperation op = parseSymmetryOperation(c.text);
        // A text that fails to parse gives an all-zero record, which must not reach the classifier
        // as if it were an operation.
        ASSERT_FALSE(isNullSymmetryOperation(op)) << c.text;
        EXPECT_EQ(symmetryOperationName(classifySymmetryOperation(op)), c.name) << c.text;
    }
    // Traces of 0.5 and −4 fit no row of the table.
    SymmetryOperation half = identitySymmetryOperation();
    half.r00 = -1.5;   // trace 0.5
    EXPECT_EQ(classifySymmetryOperation(half), SymmetryOperationKind::Unknown);
    SymmetryOperation minus4 = identitySymmetryOperation();
    minus4.r00 = minus4.r11 = -2.0;
    minus4.r22 = 0.0;   // trace −4
    EXPECT_EQ(classifySymmetryOperation(minus4), SymmetryOperationKind::Unknown);
    EXPECT_EQ(symmetryOperationName(classifySymmetryOperation(minus4)), "Unknown");
}

TEST(SymmetryOperationKind, NamesOutsideTheTableAreUnknown)
{
    EXPECT_EQ(symmetryOperationName(SymmetryOperationKind::Unknown), "Unknown");
    EXPECT_EQ(symmetryOperationName(SymmetryOperationKind::Rotoinversion6), "6-fold Rotoinversion Axis");
    // A cast can produce a value without an enumerator. 0xFFFFFFFF would be -1 as a signed 32-bit
    // number and slip past a test for an upper limit alone.
    EXPECT_EQ(symmetryOperationName(static_cast<SymmetryOperationKind>(17)), "Unknown");
    EXPECT_EQ(symmetryOperationName(static_cast<SymmetryOperationKind>(0xFFFFFFFFu)), "Unknown");
}

}  // namespace
