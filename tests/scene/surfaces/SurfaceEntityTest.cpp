/*
 * Exercises surfaces: the defaults of a new one, the fallback from its own style components to the
 * structure's scene context, the grid size and count, the value range, the model matrix and the
 * centre. Sizes, step vectors, origin and spatial shift are separate pieces of state, and the
 * matrix and centre are derived from them. Setters run with s.lock held exclusively, but
 * updateMinMax is called with it released.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "../SceneFixture.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/surfaces/SurfaceManager.h"

using scenetest::Document;

namespace {

// Writes through the component reference, one axis after another: the y part of axis 1 lands in
// m[3 * 1 + 1] = m[4]. It takes no lock itself, so the caller must hold s.lock exclusively.
void setSteps(SurfaceEntity& surface, const std::array<std::array<double, 3>, 3>& steps)
{
    Scene::SurfaceGridVectorsComponent& v = surface.getGridVectors();
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k)
            v.m[3 * axis + k] = steps[axis][k];
}

}  // namespace

TEST(SurfaceEntity, NewSurfaceIsAnEmptyUnitGridWithTheStructureStyle)
{
    Document doc;
    Structure& s = doc.add();
    const SurfaceEntity surface = s.surfaceManager.createSurface();
    EXPECT_EQ(surface.getTag(), "Surface 1");
    EXPECT_EQ(s.surfaceManager.createSurface().getTag(), "Surface 2");
    EXPECT_TRUE(s.surfaceManager.isSurface(surface.entity));
    EXPECT_FALSE(s.surfaceManager.isSurface(entt::null));
    // Exclusive rather than shared, because the scene context and the surface's components are
    // written further down.
    std::unique_lock hold(s.lock);
    const entt::registry& r = s.registry;
    EXPECT_TRUE((r.all_of<Scene::RenderableComponent, Scene::VisibleComponent, Scene::SelectableComponent,
                          Scene::EnableLightingComponent>(surface.entity)));
    // With none of these components present, the style values read below all come from fallbacks.
    EXPECT_FALSE((r.any_of<Scene::IsoValueComponent, Scene::OpacityComponent, Scene::SurfaceColorComponent,
                           Scene::LineWidthComponent, Scene::LineColorComponent, Scene::RepeatComponent>(surface.entity)));
    EXPECT_TRUE(surface.getData().empty());
    EXPECT_EQ(surface.getGridSize(), (std::array<std::uint32_t, 3>{0, 0, 0}));
    const double* v = surface.getGridVectors().m;
    // Indices 0, 4 and 8 are the diagonal of a 3 × 3 matrix, so the steps start as unit vectors.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(v[i], i % 4 == 0 ? 1.0 : 0.0);
    const auto& minMax = r.get<Scene::SurfaceMinMaxValueComponent>(surface.entity);
    EXPECT_EQ(minMax.min, 0.0);
    EXPECT_EQ(minMax.max, 0.0);
    const float* m = r.get<Scene::ModelMatrixComponent>(surface.entity).m;
    // Indices 0, 5, 10 and 15 are the diagonal of a 4 × 4 matrix, which makes this the identity.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f);
    EXPECT_EQ(surface.getMode(), 0);
    EXPECT_FLOAT_EQ(surface.getIsoValue(), 0.05f);
    EXPECT_FLOAT_EQ(surface.getOpacity(), 1.0f);
    EXPECT_EQ(surface.getPositiveColor(), (ColorRgb{1, 0, 0}));
    EXPECT_EQ(surface.getNegativeColor(), (ColorRgb{0, 0, 1}));
    EXPECT_EQ(surface.getLineWidth(), 0.0f);
    EXPECT_EQ(surface.getLineColor(), (ColorRgba{0, 0, 0, 1}));
    // The first six numbers are a minimum and maximum for each axis; 0, 1 means a single cell.
    EXPECT_EQ(surface.getRepeat(), (std::array<std::int8_t, 8>{0, 1, 0, 1, 0, 1, 0, 1}));
    // The structure's defaults apply until the surface has values of its own.
    getSceneContext(s).surfaceIsoValue = 0.2f;
    EXPECT_FLOAT_EQ(surface.getIsoValue(), 0.2f);
    // These setters work from the registry and entity alone, so the const handle is no obstacle.
    // Once the surface has its own iso value, the later change of the structure's value to 0.3
    // does not show, and the negative value is kept as it is.
    SurfaceEntity::setIsoValue(s.registry, surface.entity, -0.01f);
    SurfaceEntity::setOpacity(s.registry, surface.entity, 0.5f);
    getSceneContext(s).surfaceIsoValue = 0.3f;
    EXPECT_FLOAT_EQ(surface.getIsoValue(), -0.01f);
    EXPECT_FLOAT_EQ(surface.getOpacity(), 0.5f);
}

TEST(SurfaceEntity, GridSizeCountsInSixtyFourBits)
{
    Document doc;
    Structure& s = doc.add();
    SurfaceEntity surface = s.surfaceManager.createSurface();
    std::unique_lock hold(s.lock);
    // A single zero dimension makes the point count 0 and reserves nothing, yet the three sizes
    // are stored as given.
    surface.setGridSize(0, 5, 5);
    EXPECT_EQ(surface.getGridSize(), (std::array<std::uint32_t, 3>{0, 5, 5}));
    EXPECT_EQ(surface.getData().capacity(), 0u);
    EXPECT_EQ(surface.getGridPointCount(), 0u);

    surface.setGridSize(2, 3, 4);
    // Setting the size only reserves room for 2 · 3 · 4 = 24 values. The vector stays empty, so
    // the grid is inconsistent until 24 values have been put in.
    EXPECT_GE(surface.getData().capacity(), 24u);
    EXPECT_TRUE(surface.getData().empty());
    EXPECT_FALSE(surface.hasConsistentGrid());
    surface.getData().assign(24, 1.0);
    EXPECT_TRUE(surface.hasConsistentGrid());

    // 65536 · 65536 · 2 wraps to 0 in 32 bits; here it is the true count, and nothing is reserved.
    surface.getData() = std::vector<double>();
    surface.setGridSize(65536, 65536, 2);
    EXPECT_EQ(surface.getGridPointCount(), 8589934592ull);
    // Zero capacity can be expected because the vector was replaced by a new one; clear() would
    // have kept the storage of the 24 values.
    EXPECT_EQ(surface.getData().capacity(), 0u);
    EXPECT_FALSE(surface.hasConsistentGrid());
    // The product is close to 2^96, far beyond 64 bits.
    surface.setGridSize(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(surface.getGridPointCount(), UINT64_MAX);   // saturated, not wrapped
}

TEST(SurfaceEntity, MinimumAndMaximumAndModelMatrix)
{
    Document doc;
    Structure& s = doc.add();
    SurfaceEntity surface = s.surfaceManager.createSurface();
    // Takes the shared lock itself, so it must not be called while this thread holds s.lock. It
    // returns copies, which stay valid after the lock is released.
    const auto minMax = [&] {
        std::shared_lock hold(s.lock);
        const auto& m = s.registry.get<Scene::SurfaceMinMaxValueComponent>(surface.entity);
        return std::pair{m.min, m.max};
    };
    {
        std::unique_lock hold(s.lock);
        surface.getData() = {3.0, -1.0, 7.0};
    }
    // The data was changed through a reference, so the stored range has to be recomputed by this
    // call.
    surface.updateMinMax();
    EXPECT_EQ(minMax(), (std::pair{-1.0, 7.0}));
    {
        std::unique_lock hold(s.lock);
        surface.getData().clear();
    }
    // Empty data resets the range to 0, 0 instead of leaving the old -1 to 7.
    surface.updateMinMax();
    EXPECT_EQ(minMax(), (std::pair{0.0, 0.0}));

    std::unique_lock hold(s.lock);
    setSteps(surface, {{{0.1, 0, 0}, {0.05, 0.2, 0}, {0, 0.01, 0.3}}});
    surface.setOriginF(1.0f, 2.0f, 3.0f);
    s.registry.replace<Scene::SpatialShiftComponent>(surface.entity, 0.5, 0.0, -1.0);
    surface.updateModelMatrix();
    const float* m = s.registry.get<Scene::ModelMatrixComponent>(surface.entity).m;
    // Column by column: the three step vectors, each padded with 0, then the translation. The
    // translation is origin plus shift: 1 + 0.5 = 1.5, 2 + 0 = 2 and 3 - 1 = 2.
    const float expected[16] = {0.1f, 0, 0, 0, 0.05f, 0.2f, 0, 0, 0, 0.01f, 0.3f, 0, 1.5f, 2.0f, 2.0f, 1.0f};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m[i], expected[i]) << "element " << i;
}

TEST(SurfaceEntity, OneColourKeepsTheOtherInEffect)
{
    Document doc;
    Structure& s = doc.add();
    SurfaceEntity positive = s.surfaceManager.createSurface();
    SurfaceEntity negative = s.surfaceManager.createSurface();
    std::unique_lock hold(s.lock);
    // Both colours share one component, so setting the first must also fill in the second with the
    // value in effect at that moment, here the structure's blue.
    positive.setPositiveColor({0.5f, 0.5f, 0.0f});
    negative.setNegativeColor({0.0f, 0.5f, 0.5f});
    const auto& p = s.registry.get<Scene::SurfaceColorComponent>(positive.entity);
    const auto& n = s.registry.get<Scene::SurfaceColorComponent>(negative.entity);
    EXPECT_EQ(p.positive, (ColorRgb{0.5f, 0.5f, 0.0f}));
    EXPECT_EQ(p.negative, (ColorRgb{0, 0, 1}));
    EXPECT_EQ(n.positive, (ColorRgb{1, 0, 0}));
    EXPECT_EQ(n.negative, (ColorRgb{0.0f, 0.5f, 0.5f}));
    // Now their own: the structure's colours no longer reach them.
    getSceneContext(s).surfaceNegativeColor = {1, 1, 1};
    EXPECT_EQ(positive.getNegativeColor(), (ColorRgb{0, 0, 1}));
    positive.setLineColor({0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(positive.getLineColor(), (ColorRgba{0.1f, 0.2f, 0.3f, 0.4f}));
}

TEST(SurfaceEntity, CentreOfTheRepeatedGrid)
{
    Document doc;
    Structure& s = doc.add();
    SurfaceEntity surface = s.surfaceManager.createSurface();
    std::unique_lock hold(s.lock);
    surface.setOriginF(1.0f, -2.0f, 0.5f);
    s.registry.replace<Scene::SpatialShiftComponent>(surface.entity, 0.25, 0.25, 0.25);
    struct Case {
        const char* name;
        std::array<std::int8_t, 8> repeat;
        std::array<std::uint32_t, 3> size;
        std::array<std::array<double, 3>, 3> steps;
        std::array<double, 3> offset;   // centre − (origin + shift)
    };
    // For each axis the offset adds (min + max) / 2 · size · step vector. In the triclinic case x
    // is 0.5 · 10 · 0.1 + 0.5 · 20 · 0.05 = 1.0. In the shifted range x is 1.5 · 4 · 0.5 = 3.0 and
    // z is -1 · 4 · 0.5 = -2.0.
    const Case cases[] = {
        {"symmetric repeat", {-1, 1, -1, 1, -1, 1, 0, 1}, {10, 10, 10}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
        {"one cell", {0, 1, 0, 1, 0, 1, 0, 1}, {10, 20, 30}, {{{0.1, 0, 0}, {0, 0.1, 0}, {0, 0, 0.1}}}, {0.5, 1.0, 1.5}},
        // A slanted second axis spans 20 of its own steps, not its components times (nx, ny, nz).
        {"triclinic", {0, 1, 0, 1, 0, 1, 0, 1}, {10, 20, 30}, {{{0.1, 0, 0}, {0.05, 0.1, 0}, {0, 0, 0.1}}}, {1.0, 1.0, 1.5}},
        {"shifted range", {0, 3, 0, 1, -2, 0, 0, 1}, {4, 4, 4}, {{{0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}}}, {3.0, 1.0, -2.0}},
    };
    for (const Case& c : cases) {
        surface.setRepeat(c.repeat);
        surface.setGridSize(c.size[0], c.size[1], c.size[2]);
        setSteps(surface, c.steps);
        const std::array<double, 3> centre = surface.getCenter();
        // Origin (1, -2, 0.5) plus the shift of 0.25 on each axis.
        const double base[3] = {1.25, -1.75, 0.75};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(centre[k], base[k] + c.offset[k], 1e-12) << c.name << " component " << k;
    }
    // Removing the repeat returns the surface to one cell.
    s.registry.remove<Scene::RepeatComponent>(surface.entity);
    EXPECT_EQ(surface.getRepeat(), (std::array<std::int8_t, 8>{0, 1, 0, 1, 0, 1, 0, 1}));
}

TEST(SurfaceEntity, HandleOfAnotherKindChangesNothing)
{
    Document doc;
    Structure& s = doc.add();
    const AtomEntity atom = s.atomManager.createAtom(8, {0, 0, 0}, "O1", AtomKind::SceneAtom);
    // The handle names an atom, which has no surface components. Setters and getters must cope
    // with that and must not add any to it.
    SurfaceEntity wrong(&s, atom.entity);
    std::unique_lock hold(s.lock);
    wrong.setGridSize(2, 2, 2);
    wrong.getData().assign(8, 1.0);   // a scratch vector, not a component
    wrong.getGridVectors().m[0] = 5.0;
    wrong.updateModelMatrix();
    EXPECT_EQ(wrong.getGridPointCount(), 0u);
    EXPECT_FALSE(wrong.hasConsistentGrid());
    EXPECT_FALSE((s.registry.any_of<Scene::SurfaceGridSizeComponent, Scene::SurfaceVolumetricDataComponent,
                                    Scene::SurfaceGridVectorsComponent>(atom.entity)));
    // The 5.0 written above went to no component, so this call answers the unit steps again.
    EXPECT_EQ(wrong.getGridVectors().m[0], 1.0);
}
