// The scene viewport's image rectangle: letterbox offsets rounded ties away from zero, the
// extent asked of the view clamped to its maximum, and no extent for an area that vanished.
#include "ui/mainframe/ViewportGeometry.h"

#include <gtest/gtest.h>

using namespace Tolmerand::UI;

// Checks two steps on plain numbers, with no window or frame needed. viewportImageGeometry takes
// the bar's height off the available area and fits the image into the rest, and requestedExtent
// turns that result into whole pixels, so a rectangle marked invalid has to carry through to the
// second step.
TEST(ViewportGeometry, LetterboxForAFixedAspectRatio)
{
    struct Case {
        ImVec2 available;
        float bar;
        bool fixed;
        float aspect;
        ImVec2 offset;
        ImVec2 size;
    };
    const Case cases[] = {
        {{800, 630}, 30, false, 0, {0, 0}, {800, 600}},
        {{800, 630}, 30, true, 1.0f, {100, 0}, {600, 600}},      // wider than the ratio: pillarbox
        {{600, 830}, 30, true, 1.5f, {0, 200}, {600, 400}},      // higher: letterbox
        {{801, 630}, 30, true, 1.0f, {101, 0}, {600, 600}},      // (801 − 600) / 2 = 100.5 → 101
        {{800.4f, 630.6f}, 30, false, 0, {0, 0}, {800, 601}},    // 600.6 → 601
    };
    for (const Case& c : cases) {
        const ViewportImageGeometry g = viewportImageGeometry(c.available, c.bar, c.fixed, c.aspect);
        ASSERT_TRUE(g.valid);
        EXPECT_FLOAT_EQ(g.offset.x, c.offset.x) << c.available.x << " " << c.aspect;
        EXPECT_FLOAT_EQ(g.offset.y, c.offset.y) << c.available.x << " " << c.aspect;
        EXPECT_FLOAT_EQ(g.size.x, c.size.x) << c.available.x << " " << c.aspect;
        EXPECT_FLOAT_EQ(g.size.y, c.size.y) << c.available.x << " " << c.aspect;
    }
}

TEST(ViewportGeometry, AnAreaThatVanishedRequestsNoExtent)
{
    // The bar leaves heights of −10 and 0 for the first two areas, so exactly zero already counts
    // as vanished.
    for (const ImVec2 available : {ImVec2(800, 20), ImVec2(800, 30), ImVec2(0, 600), ImVec2(-5, 600)}) {
        const ViewportImageGeometry g = viewportImageGeometry(available, 30, true, 1.0f);
        EXPECT_FALSE(g.valid) << available.x << " " << available.y;
        const RequestedExtent e = requestedExtent(g, 1920, 1080);
        EXPECT_EQ(e.width, 0u);
        EXPECT_EQ(e.height, 0u);
    }
}

TEST(ViewportGeometry, TheRequestIsClampedToTheMaximumExtent)
{
    // After the bar 2500 × 1200 remains. Both axes exceed the maximum and are cut separately, so
    // the request does not keep the image's ratio.
    const ViewportImageGeometry g = viewportImageGeometry(ImVec2(2500, 1230), 30, false, 0);
    const RequestedExtent e = requestedExtent(g, 1920, 1080);
    EXPECT_EQ(e.width, 1920u);
    EXPECT_EQ(e.height, 1080u);
}
