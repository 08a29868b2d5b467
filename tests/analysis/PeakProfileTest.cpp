// Every shape against its full width at half maximum, and the two pieces of the pseudo-Voigt.
#include "analysis/PeakProfile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PeakProfile, EveryShapeIsHalfAtHalfItsWidth)
{
    for (const PeakProfile kind : {PeakProfile::Gaussian, PeakProfile::Lorentzian, PeakProfile::PseudoVoigt}) {
        const PeakShape shape = peakShapeOf(kind);
        ASSERT_NE(shape.width, nullptr);
        for (const double w : {0.001, 0.1, 0.37, 10.0}) {
            // width() turns the full width at half maximum into the parameter b that shape()
            // takes, so the height must be 1 at 0 and 0.5 at w / 2.
            const double b = shape.width(w);
            EXPECT_EQ(shape.shape(0.0, b), 1.0);
            EXPECT_NEAR(shape.shape(w / 2, b), 0.5, 1e-12) << int(kind) << " " << w;
            EXPECT_NEAR(shape.shape(-w / 2, b), 0.5, 1e-12);
            EXPECT_GT(shape.shape(0.49 * w, b), 0.5);
            EXPECT_LT(shape.shape(0.51 * w, b), 0.5);
        }
    }
    // None has no width function and an unknown value no shape function, so a caller must check
    // for null before calling through them.
    EXPECT_EQ(peakShapeOf(PeakProfile::None).width, nullptr);
    EXPECT_EQ(peakShapeOf(static_cast<PeakProfile>(7)).shape, nullptr);
}

TEST(PeakProfile, PseudoVoigtCoreAndTail)
{
    const double b = pseudoVoigtWidth(0.2);
    for (const double x : {0.0, 0.03, 0.0999})
        EXPECT_EQ(pseudoVoigtProfile(x, b), gaussianProfile(x, b));
    // The two pieces meet at half the width, x = 0.1. There b·x² is ln 2, so the tail starts at
    // 0.5 / (ln 2 + 1 − ln 2) = 0.5, just where the Gaussian core ends.
    for (const double x : {0.1001, 0.5, 30.0})
        EXPECT_NEAR(pseudoVoigtProfile(x, b), 0.5 / (b * x * x + 1.0 - std::log(2.0)), 1e-15);
    EXPECT_GT(pseudoVoigtProfile(1.0, b), gaussianProfile(1.0, b));   // the tail outlasts the core
}

} // namespace
