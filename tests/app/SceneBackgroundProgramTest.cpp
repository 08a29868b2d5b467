// The real program shows a fresh installation's default background, "Grey (Spherical)", as the
// gradient it is: the first colour (0.8 grey) in the middle, the second at the view's corners.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <string>

namespace fs = std::filesystem;

namespace {

using SceneBackgroundProgram = app_test::DrivenProgramTest;

} // namespace

TEST_F(SceneBackgroundProgram, TheDefaultSphericalBackgroundDarkensTowardsTheCorners)
{
    const fs::path shot = app_test::scratchDirectory("background-program") / "shown.png";
    const std::string water = std::string(QUORVIN_TEST_DATA_DIR) + "/xyz/water.xyz";
    bool found = false;
    bool drawn = false;
    QImage picture;
    const app_test::ChildResult result = app_test::runDrivenProgram({water},
        [&](const app_test::Geometry&) {
            drawn = app_test::waitForLog("First image of", 1, 120);
            picture = app_test::photographAtRest(shot);
        },
        found);
    ASSERT_TRUE(found);
    ASSERT_TRUE(drawn) << "the view's first image was never shown";
    app_test::expectCleanRun(result);
    ASSERT_FALSE(picture.isNull());

    const app_test::Box view = app_test::viewImageArea(picture);
    ASSERT_GT(view.width(), 300) << shot;
    ASSERT_GT(view.height(), 200) << shot;
    // The default colours: 0.8 grey, and (0.545, 0.565, 0.58) at the corners.
    const double first[3] = {204, 204, 204}, second[3] = {139, 144, 148};
    const double diagonal = std::hypot(view.width() / 2.0, view.height() / 2.0);
    struct Point { const char* name; int x, y; double t; };
    const int inset = 3;
    const Point points[] = {
        {"top left", view.left + inset, view.top + inset, 1.0},
        {"top right", view.right - inset, view.top + inset, 1.0},
        {"bottom left", view.left + inset, view.bottom - inset, 1.0},
        {"top middle", (view.left + view.right) / 2, view.top + inset, (view.height() / 2.0) / diagonal},
        {"middle left", view.left + inset, (view.top + view.bottom) / 2, (view.width() / 2.0) / diagonal},
    };
    for (const Point& p : points) {
        const QRgb seen = picture.pixel(p.x, p.y);
        const int channels[3] = {qRed(seen), qGreen(seen), qBlue(seen)};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(channels[i], first[i] + (second[i] - first[i]) * p.t, 8) << p.name << " channel " << i << " " << shot;
    }
    // Not one flat grey: the top edge's middle is clearly lighter than its corners.
    EXPECT_GT(qRed(picture.pixel(points[3].x, points[3].y)) - qRed(picture.pixel(points[0].x, points[0].y)), 15) << shot;
}
