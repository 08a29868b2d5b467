/*
 * Runs the command on small hand-made structures and reads back what it added to the entity pools
 * and the registry. Helpers build the import defaults, count the four pools and find entities by
 * tag. The tests cover a full set of objects in a periodic cell, partial choices and structures
 * without a cell, then the lower limits on sizes and a repeated run. The helpers that read the
 * registry take the structure's shared lock themselves, so a test releases its own lock before it
 * calls them or executes the command again.
 */
#include <gtest/gtest.h>

#include <mutex>

#include <fmt/format.h>

#include "../scene/SceneFixture.h"
#include "analysis/UnitCellAxesCommand.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"

using scenetest::Document;

namespace {

// The five switches are plain positional bools in the order axes, box, labels, vectors, hydrogen.
// The colour is fixed, so a test can compare it with what the created objects carry.
ImportViewDefaults defaultsWith(bool axes, bool box, bool labels, bool vectors, bool hydrogen)
{
    ImportViewDefaults d;
    d.color[0] = 0.1f;
    d.color[1] = 0.2f;
    d.color[2] = 0.3f;
    d.color[3] = 1.0f;
    d.createReferenceAxes = axes;
    d.createUnitCellBox = box;
    d.createUnitCellLabels = labels;
    d.createUnitCellVectors = vectors;
    d.showHydrogen = hydrogen;
    return d;
}

// The defaulted comparison lets one EXPECT_EQ check all four pool sizes, so an object created
// without being asked for fails a test as surely as a missing one.
struct Counts {
    std::size_t axes, boxes, labels, vectors;
    bool operator==(const Counts&) const = default;
};

// Works on copies of the pools and takes no lock here; the tests call it while they hold none.
Counts countsOf(Structure& s)
{
    return {s.entityLists.copyOf(&EntityLists::allAxes).size(), s.entityLists.copyOf(&EntityLists::allBoxes).size(),
            s.entityLists.copyOf(&EntityLists::allLabels).size(), s.entityLists.copyOf(&EntityLists::allVectors).size()};
}

// Locks for reading itself, so the caller must not hold s.lock already.
bool showsHydrogen(Structure& s)
{
    std::shared_lock hold(s.lock);
    return (getSceneContext(s).visibility & static_cast<std::uint32_t>(Scene::VisibilityBit::HydrogenAtoms)) != 0;
}

// Returns the first entity with exactly this tag, or entt::null if there is none. It takes the
// shared lock, like showsHydrogen.
entt::entity byTag(Structure& s, const std::string& tag)
{
    std::shared_lock hold(s.lock);
    for (const entt::entity e : s.registry.view<Scene::TagComponent>())
        if (s.registry.get<Scene::TagComponent>(e).tag == tag)
            return e;
    return entt::null;
}

}  // namespace

// The edges 10, 12 and 30 differ so that swapped axes would show. The expected sizes follow from
// the longest edge, 30.
TEST(UnitCellAxesCommand, PeriodicStructureGetsEveryObjectAsked)
{
    Document doc;
    Structure& s = doc.add();
    scenetest::setCell(s, 10, 12, 30, 90, 90, 90);
    ASSERT_TRUE(UnitCellAxesCommand(defaultsWith(true, true, true, true, false)).execute(s));
    EXPECT_EQ(s.entityLists.pendingResortLevel(), ResortLevel::None);   // re-sorted before it answered
    EXPECT_EQ(countsOf(s), (Counts{1, 1, 3, 3}));
    EXPECT_FALSE(showsHydrogen(s));

    const ColorRgba colour{0.1f, 0.2f, 0.3f, 1.0f};
    const float lineWidth = 0.0012121212f * 30.0f;   // about 0.0364
    std::shared_lock hold(s.lock);
    const entt::registry& r = s.registry;
    const entt::entity axes = s.entityLists.allAxes[0];
    EXPECT_EQ(r.get<Scene::TagComponent>(axes).tag, "Reference Axes 1");
    EXPECT_EQ(r.get<Scene::AxesTypeComponent>(axes).type, 1);   // lattice directions

    const entt::entity box = s.entityLists.allBoxes[0];
    EXPECT_EQ(r.get<Scene::TagComponent>(box).tag, "Unit Cell");
    EXPECT_EQ(r.get<Scene::UnionStyleComponent>(box).style, 0);
    EXPECT_FLOAT_EQ(r.get<Scene::LineWidthComponent>(box).width, lineWidth);
    EXPECT_EQ(r.get<Scene::ColorComponent>(box).color, colour);
    // The three children are the axis labels; the loop below checks the same link from the label's
    // side.
    EXPECT_EQ(r.get<Scene::ChildrenComponent>(box).children.size(), 3u);

    // For axis a the label sits at half the edge, 10 / 2 = 5, and is pushed by -d along the other
    // two axes, with d = 0.707 * 2.5 = 1.7675.
    struct Expected {
        const char* name;
        std::array<double, 3> labelAt, lattice;
    };
    const double d = 0.707 * 2.5;   // the label offset L / 12 along its direction
    const Expected axesTable[] = {
        {"a", {5, -d, -d}, {10, 0, 0}},
        {"b", {-d, 6, -d}, {0, 12, 0}},
        {"c", {-d, -d, 15}, {0, 0, 30}},
    };
    hold.unlock();
    // The shared lock was released just before because byTag takes it again for each lookup.
    for (const Expected& e : axesTable) {
        SCOPED_TRACE(e.name);
        const LabelEntity label(&s, byTag(s, fmt::format("Unit Cell Axis {:s}", e.name)));
        const VectorEntity vector(&s, byTag(s, fmt::format("Lattice Vector {:s}", e.name)));
        // Stops the test here, since the getters below would otherwise read components of a null
        // entity.
        ASSERT_FALSE(label.isNull() || label.entity == entt::null);
        ASSERT_NE(vector.entity, entt::null);
        EXPECT_EQ(label.getParent(), box);
        // Unlike the labels, the vectors stay at the top level even when a box exists.
        EXPECT_EQ(vector.getParent(), entt::null);
        std::shared_lock again(s.lock);
        EXPECT_EQ(label.getText(), e.name);
        EXPECT_EQ(label.getType(), 1);
        EXPECT_EQ(label.getColor(), colour);
        // 1.5 is a twentieth of the longest edge, 30.
        EXPECT_FLOAT_EQ(r.get<Scene::LabelDataComponent>(label.entity).fontSize, 1.5f);
        EXPECT_EQ(r.get<Scene::UpdateRequestComponent>(label.entity).flags, 1);
        const std::array<float, 3> at = s.getLabelPositionF(label.entity);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(at[k], e.labelAt[k], 1e-5) << k;
            EXPECT_NEAR(vector.getDirection()[k], e.lattice[k], 1e-5) << k;
        }
        EXPECT_EQ(vector.getOriginF(), (std::array<float, 3>{0, 0, 0}));
        EXPECT_EQ(vector.getColor(), colour);
        EXPECT_FLOAT_EQ(vector.getWidth(), 2.0f * lineWidth);   // about 0.0727
    }
}

// Without a cell only the reference axes can be made, so a molecule that asks for everything still
// ends with the counts 1, 0, 0, 0.
TEST(UnitCellAxesCommand, ChoicesAndNonPeriodicStructures)
{
    struct Case {
        const char* name;
        bool periodic;
        ImportViewDefaults defaults;
        Counts counts;
    };
    const Case cases[] = {
        {"only the switch", true, defaultsWith(false, false, false, false, true), {0, 0, 0, 0}},
        {"labels without a box", true, defaultsWith(false, false, true, false, true), {0, 0, 3, 0}},
        {"vectors only", true, defaultsWith(false, false, false, true, false), {0, 0, 0, 3}},
        {"molecule asks for all", false, defaultsWith(true, true, true, true, false), {1, 0, 0, 0}},
        {"molecule asks for none", false, defaultsWith(false, false, false, false, true), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        Structure& s = doc.add();
        if (c.periodic)
            scenetest::setCell(s, 4, 3, 2, 90, 90, 120);
        {
            std::unique_lock hold(s.lock);
            // Flips the bit away from the new document's setting. A row that asks for that setting
            // then passes only if the command really writes the bit instead of leaving it alone.
            getSceneContext(s).visibility ^= static_cast<std::uint32_t>(Scene::VisibilityBit::HydrogenAtoms);
        }
        ASSERT_TRUE(UnitCellAxesCommand(c.defaults).execute(s));
        EXPECT_EQ(s.entityLists.pendingResortLevel(), ResortLevel::None);
        EXPECT_EQ(countsOf(s), c.counts);
        EXPECT_EQ(showsHydrogen(s), c.defaults.showHydrogen);
        // No row here ends up with a box, so a label has nothing to be attached to and must have
        // no parent.
        for (const entt::entity label : s.entityLists.copyOf(&EntityLists::allLabels))
            EXPECT_EQ(EntityHandle(&s, label).getParent(), entt::null);
        // The one row that creates axes is the molecule, hence type 0 here against type 1 in the
        // periodic test above.
        for (const entt::entity axes : s.entityLists.copyOf(&EntityLists::allAxes)) {
            std::shared_lock hold(s.lock);
            EXPECT_EQ(s.registry.get<Scene::AxesTypeComponent>(axes).type, 0);   // Cartesian
        }
    }
}

// With a longest edge of 4 the scaled sizes would be 0.0012121212 * 4 = 0.0048 for the line and 4
// / 20 = 0.2 for the font. Both lie under the minimums 0.02 and 0.3, and the vector width is twice
// the raised line width.
TEST(UnitCellAxesCommand, SmallCellsUseTheMinimumSizes)
{
    Document doc;
    Structure& s = doc.add();
    scenetest::setCell(s, 4, 3, 2, 90, 90, 90);
    ASSERT_TRUE(UnitCellAxesCommand(defaultsWith(false, true, true, true, true)).execute(s));
    std::shared_lock hold(s.lock);
    EXPECT_FLOAT_EQ(s.registry.get<Scene::LineWidthComponent>(s.entityLists.allBoxes[0]).width, 0.02f);
    EXPECT_FLOAT_EQ(s.registry.get<Scene::LabelDataComponent>(s.entityLists.allLabels[0]).fontSize, 0.3f);
    EXPECT_FLOAT_EQ(VectorEntity(&s, s.entityLists.allVectors[0]).getWidth(), 0.04f);
    // Running it again adds a second set: it keeps no state.
    hold.unlock();
    // This run asks for a box alone, so the boxes go from 1 to 2 while the labels and vectors stay
    // at 3.
    ASSERT_TRUE(UnitCellAxesCommand(defaultsWith(false, true, false, false, true)).execute(s));
    EXPECT_EQ(countsOf(s), (Counts{0, 2, 3, 3}));
}
