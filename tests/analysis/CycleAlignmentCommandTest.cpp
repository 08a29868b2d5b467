// Cycle Alignment on a structure of its own: no active view, a view off every axis, and the view
// along c of an oblique (monoclinic) cell, which must stay an orthonormal turn.
#include "analysis/CycleAlignmentCommand.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "../crystal/PeriodicFixture.h"
#include "scene/camera/CameraEntity.h"
#include "scene/camera/CameraManager.h"
#include "scene/camera/ViewManager.h"

namespace {

std::array<float, 9> columns(const CameraEntity& camera)
{
    std::array<float, 9> out{};
    camera.modify([&](Scene::CameraData& r) {
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 3; ++i)
                out[3 * c + i] = r.viewRotation[4 * c + i];
    });
    return out;
}

float dot(const std::array<float, 9>& m, int a, int b)
{
    return m[3 * a] * m[3 * b] + m[3 * a + 1] * m[3 * b + 1] + m[3 * a + 2] * m[3 * b + 2];
}

}  // namespace

TEST(CycleAlignmentCommand, WithoutAnActiveViewNothingHappens)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    CycleAlignmentCommand command;
    EXPECT_FALSE(command.execute(s));
}

TEST(CycleAlignmentCommand, AViewOffEveryAxisCountsAsTheLast)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    const CameraEntity camera = s.viewManager.createView();
    // A turn of 30° about x: the view axis is within no 8° of an aligned one.
    const float c = std::cos(0.5236f), n = std::sin(0.5236f);
    Mat3f tilted;
    const float m[9] = {1, 0, 0, 0, c, n, 0, -n, c};
    std::copy(m, m + 9, tilted.m);
    camera.setRotation(tilted);
    CycleAlignmentCommand forward;
    ASSERT_TRUE(forward.execute(s));
    EXPECT_NEAR(columns(camera)[6], -1.0f, 1e-6f) << "index 5 forward is index 0, −x";
    camera.setRotation(tilted);
    CycleAlignmentCommand reverse;
    reverse.reverse = true;
    ASSERT_TRUE(reverse.execute(s));
    EXPECT_NEAR(columns(camera)[7], 1.0f, 1e-6f) << "index 5 reversed is index 4, +b (+y)";
}

TEST(CycleAlignmentCommand, MonoclinicViewsAlongTheLatticeAxesAreOrthonormal)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    periodictest::setCell(s, 1, 5.0, 6.0, 7.0, 90.0, 115.0, 90.0);
    const CameraEntity camera = s.viewManager.createView();
    CycleAlignmentCommand forward;
    // From the identity (+c of a cubic-looking view, which in this cell is no lattice axis), step
    // through all six and check each turn; the view along ±c is the unit c direction.
    const double beta = 115.0 * M_PI / 180.0;
    const float cx = static_cast<float>(std::cos(beta)), cz = static_cast<float>(std::sin(beta));
    bool sawC = false;
    for (int step = 0; step < 12; ++step) {
        ASSERT_TRUE(forward.execute(s));
        const std::array<float, 9> m = columns(camera);
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                EXPECT_NEAR(dot(m, a, b), a == b ? 1.0f : 0.0f, 1e-5f) << "step " << step;
        // The upper-triangular cell puts c at (cos β, 0, sin β).
        if (std::fabs(std::fabs(m[6] * cx + m[8] * cz) - 1.0f) < 1e-5f)
            sawC = true;
    }
    EXPECT_TRUE(sawC) << "some step looks along ±c";
    // Six forward steps come back to the same view.
    const std::array<float, 9> start = columns(camera);
    for (int step = 0; step < 6; ++step)
        ASSERT_TRUE(forward.execute(s));
    const std::array<float, 9> back = columns(camera);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(back[i], start[i], 1e-5f);
}
