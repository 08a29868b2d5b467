// The unit-cell images of a site, as the least-form expansion of the import road makes them.
#include "io/import/PostImportSteps.h"

#include <gtest/gtest.h>

namespace {

const std::vector<SymmetryOperation> kInversion = {identitySymmetryOperation(),
    SymmetryOperation{-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0}};

TEST(PostImportSteps, UnitCellImages)
{
    // P -1: a site at the origin has one image, a general site two.
    EXPECT_EQ(unitCellImages(kInversion, {0, 0, 0}).size(), 1u);
    const std::vector<SiteImage> general = unitCellImages(kInversion, {0.1, 0.2, 0.3});
    ASSERT_EQ(general.size(), 2u);
    EXPECT_EQ(general[1].operation, 1);
    EXPECT_NEAR(general[1].position.x, 0.9, 1e-12);

    // An image that wraps to 0.99995 is dropped; one at 0.00005 is stored as exactly 0.
    const std::vector<SymmetryOperation> shift = {identitySymmetryOperation(),
        SymmetryOperation{1, 0, 0, 0, 1, 0, 0, 0, 1, 0.49995, 0, 0},
        SymmetryOperation{1, 0, 0, 0, 1, 0, 0, 0, 1, 0.50005, 0.5, 0}};
    const std::vector<SiteImage> images = unitCellImages(shift, {0.5, 0.25, 0.25});
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1].operation, 2);
    EXPECT_EQ(images[1].position.x, 0.0);

    // Of coinciding images the one with the highest operation index survives; the untransformed
    // copy keeps a position outside the cell.
    const std::vector<SymmetryOperation> twice = {identitySymmetryOperation(),
        SymmetryOperation{1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0, 0}, SymmetryOperation{1, 0, 0, 0, 1, 0, 0, 0, 1, 1.5, 0, 0}};
    const std::vector<SiteImage> outside = unitCellImages(twice, {1.2, 0.1, 0.1});
    ASSERT_EQ(outside.size(), 2u);
    EXPECT_EQ(outside[0].position.x, 1.2);
    EXPECT_EQ(outside[1].operation, 2);
}

}  // namespace
