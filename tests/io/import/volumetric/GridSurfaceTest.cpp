// The surface every grid reader creates, built through the surface model.
#include <gtest/gtest.h>

#include <mutex>

#include "scene/SceneFixture.h"
#include "scene/PoolResortCommands.h"
#include "io/import/volumetric/GridSurface.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"

using scenetest::Document;

// Fills a GridSurfaceData the way a grid reader would, hands it to createGridSurface and reads the
// result back by three routes: the entity lists, the SurfaceEntity accessors and the raw registry
// components. The pool resort is requested before the visible surfaces are copied out. The shared
// lock on the structure is taken after that copy and is held for the grid and registry reads.
TEST(GridSurface, ReaderRecordBecomesAFinishedSurface)
{
    Document doc;
    Structure& s = doc.add();
    GridSurfaceData data;
    data.note = "density";
    data.origin = {0.123456789012, -1.0, 2.0};
    data.counts = {2, 1, 3};
    data.steps = {{{0.5, 0.0, 0.0}, {0.25, 0.5, 0.0}, {0.0, 0.0, 1.0}}};   // one step vector per row
    // Six values for 2·1·3 grid points. The extremes -2 and 9 are neither first nor last, so only
    // a search through the values finds them.
    data.values = {4.0, -2.0, 0.5, 1.0, 9.0, 3.0};
    data.hasIsoValue = true;
    data.isoValue = 0.75f;
    createGridSurface(s, data);
    (void)requestPoolResort(s);

    const EntityLists::List surfaces = s.entityLists.copyOf(&EntityLists::visibleSurfaces);
    ASSERT_EQ(surfaces.size(), 1u);
    const SurfaceEntity surface(&s, surfaces[0]);
    EXPECT_EQ(surface.getTag(), "Surface 1");
    EXPECT_EQ(surface.getNoteView(), "density");
    std::shared_lock hold(s.lock);
    EXPECT_TRUE(surface.hasConsistentGrid());
    EXPECT_EQ(surface.getOrigin()[0], 0.123456789012);   // not narrowed to float
    EXPECT_FLOAT_EQ(surface.getIsoValue(), 0.75f);
    const auto& minMax = s.registry.get<Scene::SurfaceMinMaxValueComponent>(surface.entity);
    EXPECT_EQ(minMax.min, -2.0);
    EXPECT_EQ(minMax.max, 9.0);
    const double* v = surface.getGridVectors().m;
    EXPECT_EQ(v[3], 0.25);   // the second step vector is the second column
    EXPECT_EQ(v[4], 0.5);
    const float* m = s.registry.get<Scene::ModelMatrixComponent>(surface.entity).m;
    // Column by column: each step vector fills one column, and the origin, now narrowed to float,
    // sits in elements 12 to 14.
    const float expected[16] = {0.5f, 0, 0, 0, 0.25f, 0.5f, 0, 0, 0, 0, 1, 0, 0.123456789012f, -1, 2, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m[i], expected[i]) << "element " << i;
    EXPECT_TRUE(data.values.empty());   // moved in
}
