// Collecting the drawn shapes of small structures; the placement of a shape from a model matrix.
#include "io/document/model3d/Model3dScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>

#include "io/document/model3d/Model3dFixture.h"
#include "scene/bonds/BondComponents.h"
#include "scene/contexts/StructureContexts.h"

using namespace model3dtest;

namespace {

// Columns of R(q)·diag(s): the matrix the shape's placement stands for.
void rebuild(const float (&q)[4], const float (&s)[3], float (&m)[9])
{
    // The quaternion is stored as x, y, z, w, with the real part last. r holds the rotation column
    // by column, so its first three values are the image of the x axis.
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w),
                        2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                        2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)};
    // A whole column is multiplied by one scale, which means the shape is stretched along its own
    // axes first and turned afterwards.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            m[3 * c + row] = r[3 * c + row] * s[c];
}

} // namespace

TEST(Model3dScene, ShapesOfEachFixture)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Model model(c.fixture);
        Model3dScene scene;
        // A minimum of 1 byte per shape keeps the size estimate tiny, so the size limit plays no
        // part in this test.
        ASSERT_EQ(collectModel3dScene(*model.structure, scene, 1), Model3dStatus::Ok);
        std::size_t spheres = 0, cylinders = 0;
        // Whatever is not a sphere counts as a cylinder, which holds because these structures
        // contain only atoms and bonds.
        for (const Model3dShape& shape : scene.shapes) {
            (shape.kind == Model3dShapeKind::Sphere ? spheres : cylinders) += 1;
            EXPECT_LT(shape.colour, scene.colours.size());
        }
        EXPECT_EQ(spheres, c.counts.spheres);
        EXPECT_EQ(cylinders, c.counts.cylinders);
        // The hidden atom must add neither a shape nor a colour, and two atoms of one element
        // share a single entry.
        EXPECT_EQ(scene.colours.size(), c.counts.colours);
    }
}

TEST(Model3dScene, AtomPlacementAndBondHalves)
{
    Model one(Fixture::OneAtom);
    Model3dScene scene;
    ASSERT_EQ(collectModel3dScene(*one.structure, scene, 1), Model3dStatus::Ok);
    ASSERT_EQ(scene.shapes.size(), 1u);
    const Model3dShape& atom = scene.shapes[0];
    EXPECT_EQ(atom.name, "C1");
    EXPECT_FLOAT_EQ(atom.translation[0], 1.0f);
    EXPECT_FLOAT_EQ(atom.translation[2], 3.0f);
    for (const float s : atom.scale)
        EXPECT_FLOAT_EQ(s, one.atomRadius());
    // A real part of 1 in a unit quaternion is the identity: an atom is not turned.
    EXPECT_FLOAT_EQ(atom.rotation[3], 1.0f);

    // The halves of an O–C bond along z from 0 to 2: centres at ½ and 1½, each 1 long, in the
    // colours of their atoms.
    Model split(Fixture::TwoColouredBond);
    // The scene is reused, so collecting has to replace the earlier atom; appending would give 5
    // shapes instead of 4. The reference named atom points into the old list and must not be used
    // after this.
    ASSERT_EQ(collectModel3dScene(*split.structure, scene, 1), Model3dStatus::Ok);
    // Atoms come before bonds, so shapes 0 and 1 are the spheres and 2 and 3 the halves of the
    // bond.
    ASSERT_EQ(scene.shapes.size(), 4u);
    const Model3dShape& lower = scene.shapes[2];
    const Model3dShape& upper = scene.shapes[3];
    EXPECT_EQ(lower.name, "A1-A2");
    EXPECT_NEAR(lower.translation[2], 0.5f, 1e-6f);
    EXPECT_NEAR(upper.translation[2], 1.5f, 1e-6f);
    EXPECT_NEAR(lower.scale[2], 1.0f, 1e-6f);
    EXPECT_EQ(lower.colour, scene.shapes[0].colour);
    EXPECT_EQ(upper.colour, scene.shapes[1].colour);
    EXPECT_NE(lower.colour, upper.colour);
}

// The export writes what the view draws: the atoms and bonds switches, hidden hydrogen atoms,
// and the fragments of a bond as the renderer counts them.
TEST(Model3dScene, WritesWhatTheViewDraws)
{
    using Bit = Scene::VisibilityBit;
    // Clears one visibility bit and leaves the others as they are. It takes no lock itself, so
    // callers hold the structure's lock around it.
    const auto hide = [](Structure& s, Bit bit) { getSceneContext(s).visibility &= ~static_cast<std::uint32_t>(bit); };
    // Overwrites the type and fragment count of the visible bonds in place, also under the
    // caller's lock.
    const auto setBond = [](Structure& s, std::uint8_t type, std::uint8_t fragments) {
        for (const entt::entity bond : s.entityLists.visibleBonds) {
            auto& t = s.registry.get<Scene::BondTypeComponent>(bond);
            t.type = type;
            t.fragments = fragments;
        }
    };
    struct Case {
        const char* name;
        Fixture fixture;
        std::function<void(Structure&)> change;
        std::size_t spheres, cylinders;
    };
    // With 0 fragments a single bond of one colour is still drawn as one cylinder, but one of two
    // colours or a double bond gives none. Hiding multiple bonds makes the double bond count as a
    // single one again, so its cylinder returns. Three dashes of one colour are written as 1
    // cylinder, not 3.
    const Case cases[] = {
        {"atoms switched off", Fixture::TwoColouredBond, [&](Structure& s) { hide(s, Bit::Atoms); }, 0, 2},
        {"bonds switched off", Fixture::BondedPair, [&](Structure& s) { hide(s, Bit::Bonds); }, 2, 0},
        {"no fragments, one colour", Fixture::BondedPair, [&](Structure& s) { setBond(s, 1, 0); }, 2, 1},
        {"no fragments, two colours", Fixture::TwoColouredBond, [&](Structure& s) { setBond(s, 1, 0); }, 2, 0},
        {"double bond without fragments", Fixture::BondedPair, [&](Structure& s) { setBond(s, 2, 0); }, 2, 0},
        {"the same while multiple bonds are not shown", Fixture::BondedPair,
         [&](Structure& s) { setBond(s, 2, 0); hide(s, Bit::MultipleBonds); }, 2, 1},
        {"dashes of one colour as one bond", Fixture::BondedPair, [&](Structure& s) { setBond(s, 1, 3); }, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case keeps one case's switches and bond changes from reaching the
        // next.
        Model model(c.fixture);
        {
            // The change writes to the registry and the view settings, so it needs the exclusive
            // lock; the block releases it before collecting starts.
            std::unique_lock hold(model.structure->lock);
            c.change(*model.structure);
        }
        Model3dScene scene;
        ASSERT_EQ(collectModel3dScene(*model.structure, scene, 1), Model3dStatus::Ok);
        std::size_t spheres = 0, cylinders = 0;
        for (const Model3dShape& shape : scene.shapes)
            (shape.kind == Model3dShapeKind::Sphere ? spheres : cylinders) += 1;
        EXPECT_EQ(spheres, c.spheres);
        EXPECT_EQ(cylinders, c.cylinders);
    }

    // A hydrogen atom and its bond leave the file while hydrogen atoms are hidden.
    Model model(Fixture::OneAtom);
    // Adds hydrogen A1 at the origin and carbon A2 at (0, 0, 2) with a bond between them, beside
    // the C1 already there.
    model.bond(1, 6);
    // The constructor sorted the pools before these atoms existed, so it has to be done again.
    sortPoolsIfRequested(*model.structure);
    {
        std::unique_lock hold(model.structure->lock);
        hide(*model.structure, Bit::HydrogenAtoms);
    }
    Model3dScene scene;
    ASSERT_EQ(collectModel3dScene(*model.structure, scene, 1), Model3dStatus::Ok);
    // Of three atoms and one bond, the hydrogen A1 and the bond A1-A2 drop out.
    ASSERT_EQ(scene.shapes.size(), 2u);
    EXPECT_EQ(scene.shapes[0].name, "C1");
    EXPECT_EQ(scene.shapes[1].name, "A2");
}

TEST(Model3dScene, RefusesBeforeCollectingWhenTooLarge)
{
    Model model(Fixture::BondedPair);
    Model3dScene scene;
    // Three shapes of at least 100 bytes do not fit in 299.
    EXPECT_EQ(collectModel3dScene(*model.structure, scene, 100, 299), Model3dStatus::TooLarge);
    EXPECT_TRUE(scene.shapes.empty());
    // 3 × 100 is exactly 300, and a total equal to the limit is accepted.
    EXPECT_EQ(collectModel3dScene(*model.structure, scene, 100, 300), Model3dStatus::Ok);
}

TEST(Model3dScene, DecomposedColumnsRebuildTheMatrix)
{
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    struct Case {
        const char* name;
        float m[16];
        bool mirrored;   // the third column comes back turned round
    };
    // The matrices are stored by columns, with the translation in elements 12 to 14. The half turn
    // flips two axes, so its determinant is 1 × -1 × -4 = 4 and a rotation can express it. The
    // mirrored one has determinant -2, which no rotation with positive scales can give.
    const Case cases[] = {
        {"uniform", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}, false},
        {"turned about z, stretched", {c * 3, s * 3, 0, 0, -s, c, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1}, false},
        {"turned half about x", {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -4, 0, 0, 0, 0, 1}, false},
        {"mirrored", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, 0, 0, 0, 0, 1}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        float q[4], scale[3], m[9];
        decomposeColumns(k.m, q, scale);
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f);
        rebuild(q, scale, m);
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row) {
                // For the mirrored case the third column is rebuilt as +2 where the matrix has -2,
                // so the expected value changes sign.
                const float sign = k.mirrored && col == 2 ? -1.0f : 1.0f;
                // The rebuilt matrix has 3 values per column and the source 4, hence the two
                // strides.
                EXPECT_NEAR(m[3 * col + row], sign * k.m[4 * col + row], 1e-5f) << col << "," << row;
            }
    }
    // A collapsed axis still gives a unit quaternion and a zero scale.
    const float flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    float q[4], scale[3];
    // The third column has length 0 and gives no direction of its own, so the rotation has to come
    // from the other two without dividing by that length.
    decomposeColumns(flat, q, scale);
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f);
    EXPECT_EQ(scale[2], 0.0f);
}
