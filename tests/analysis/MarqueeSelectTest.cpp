// Rectangle selection for orthographic and perspective cameras built by the camera mathematics:
// what lies inside, the drag direction, entities behind the camera, boxes and vector midpoints.
#include "analysis/MarqueeSelect.h"

#include "../scene/SceneFixture.h"
#include "scene/boxes/BoxEntity.h"
#include "scene/Components.h"
#include "scene/vectors/VectorEntity.h"
#include "scene/camera/CameraMath.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Looking down −z from (0, 0, 25) at the origin; the model frame is the world frame.
Scene::CameraData camera(int projection)
{
    Scene::CameraData c;
    c.projectionType = projection;
    updateViewVector(c);
    rebuildCameraMatrices(c);
    return c;
}

// The parameter is the projection type handed to camera(), so each TEST_P runs once per
// projection, on a structure of its own.
class MarqueeSelectTest : public ::testing::TestWithParam<int>
{
protected:
    entt::entity atom(double x, double y, double z)
    {
        return s.atomManager.createAtom(6, {x, y, z}, "C", AtomKind::SceneAtom).entity;
    }
    std::vector<entt::entity> query(float x0, float y0, float x1, float y1)
    {
        // Tests create and change entities right up to the query, so the pools are sorted here
        // before each selection.
        s.entityLists.sortPools();
        // The corners are fractions of the picture, so (0, 0) to (1, 1) covers all of it.
        std::vector<entt::entity> ids = marqueeSelect(s, camera(GetParam()), x0, y0, x1, y1);
        return ids;
    }
    static bool has(const std::vector<entt::entity>& ids, entt::entity e)
    {
        return std::find(ids.begin(), ids.end(), e) != ids.end();
    }

    scenetest::Document document;
    Structure& s = document.add();
};

} // namespace

TEST_P(MarqueeSelectTest, CentreIsInsideAndTheDragDirectionDoesNotMatter)
{
    const entt::entity centre = atom(0, 0, 0);
    const entt::entity right = atom(3, 0, 0);   // to the right of the centre in the picture
    // The camera sits at z = 25 and looks down −z, so z = 40 is 15 behind it but still on the view
    // axis: x and y alone would put this atom at the centre.
    const entt::entity behind = atom(0, 0, 40);  // behind the camera
    const std::vector<entt::entity> full = query(0, 0, 1, 1);
    EXPECT_TRUE(has(full, centre));
    EXPECT_TRUE(has(full, right));
    EXPECT_FALSE(has(full, behind)) << "nothing behind the camera is inside";

    // A tenth of the picture each way, around its centre. The exact comparison also rules out the
    // atom at x = 3 and the one behind.
    const std::vector<entt::entity> middle = query(0.45f, 0.45f, 0.55f, 0.55f);
    EXPECT_EQ(middle, std::vector<entt::entity>{centre});
    EXPECT_EQ(query(0.55f, 0.55f, 0.45f, 0.45f), middle) << "dragged from bottom right to top left";

    const std::vector<entt::entity> rightHalf = query(0.5f, 0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(has(rightHalf, right));
    EXPECT_FALSE(has(query(0.0f, 0.0f, 0.49f, 1.0f), right));
}

TEST_P(MarqueeSelectTest, BoxesNeedAllCornersAndComeAfterThePoints)
{
    BoxEntity small = s.boxManager.createBox();
    BoxEntity large = s.boxManager.createBox();
    {
        std::unique_lock hold(s.lock);
        small.setCoordinateSystem(1);
        small.setLength(1, 1, 1);
        large.setCoordinateSystem(1);
        large.setLength(60, 60, 1);   // reaches far outside the picture
        // Starting at −30 with a length of 60, the large box is centred on the view axis: it
        // crosses the picture, but its corners lie outside, which must be enough to leave it out.
        s.registry.emplace_or_replace<Scene::OriginComponent>(large.entity, -30.0, -30.0, 0.0);
    }
    const entt::entity centre = atom(0.1, 0.1, 0.1);
    const std::vector<entt::entity> ids = query(0, 0, 1, 1);
    // The atom was created after both boxes and still comes first, so the order is by kind and not
    // by creation.
    EXPECT_EQ(ids, (std::vector<entt::entity>{centre, small.entity}));
}

TEST_P(MarqueeSelectTest, VectorsAreTestedAtTheirMiddleUnlessCentred)
{
    VectorEntity along = s.vectorManager.createVector({0, 0, 0}, {1, 0, 0});
    VectorEntity centred = s.vectorManager.createVector({0, 0, 0}, {1, 0, 0});
    {
        std::unique_lock hold(s.lock);
        along.setLength(8.0);
        centred.setLength(8.0);
        // With length 8 along x, a vector that starts at the origin has its middle at x = 4,
        // outside the narrow rectangle. Type 3 centres the vector on the origin, so its middle
        // stays inside.
        centred.setType(3);
    }
    const std::vector<entt::entity> ids = query(0.45f, 0.45f, 0.55f, 0.55f);
    EXPECT_EQ(ids, std::vector<entt::entity>{centred.entity}) << "the start of the other one is inside, its middle not";
}

INSTANTIATE_TEST_SUITE_P(Projections, MarqueeSelectTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("Perspective") : std::string("Orthographic");
                         });
