// Large displacements drawn as spheres, and selection by site occupancy.
#include "crystal/LargeDisplacementCommand.h"

#include <gtest/gtest.h>

#include "PeriodicFixture.h"

namespace {

using periodictest::list;

// A negative u leaves the atom without any displacement, which differs from a displacement of
// zero. The atoms may all share the origin, since only kind, style and displacement differ between
// them.
AtomEntity atomWith(Structure& s, AtomKind kind, int style, double u)
{
    AtomEntity atom = s.atomManager.createAtom(8, {0, 0, 0}, "O", kind);
    std::unique_lock hold(s.lock);
    if (u >= 0.0)
        atom.setIsotropicDisplacement(u);
    atom.setStyle(static_cast<AtomStyle>(style));
    return atom;
}

// Takes its own shared lock for the read, so the tests call it while holding none.
int styleOf(Structure& s, const AtomEntity& atom)
{
    std::shared_lock hold(s.lock);
    return atom.getStyle();
}

constexpr int kSphere = static_cast<int>(AtomStyle::Sphere);
constexpr int kEllipsoid = static_cast<int>(AtomStyle::Ellipsoid);
constexpr int kEllipsoidWithLines = static_cast<int>(AtomStyle::EllipsoidWithLines);
constexpr int kSpaceFilling = static_cast<int>(AtomStyle::SpaceFilling);

TEST(LargeDisplacementCommand, WithoutSelectionAllThreeKindsStrictlyAboveThreshold)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    std::vector<AtomEntity> large, atThreshold;
    for (const AtomKind kind : {AtomKind::AsymmetricUnitAtom, AtomKind::UnitCellAtom, AtomKind::SceneAtom}) {
        large.push_back(atomWith(s, kind, kEllipsoidWithLines, 0.6));
        // 0.5 is exact in binary, so this atom lies precisely on the threshold and must keep its
        // style.
        atThreshold.push_back(atomWith(s, kind, kEllipsoid, 0.5));
    }
    EXPECT_TRUE(LargeDisplacementCommand(0.5).execute(s));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(styleOf(s, large[i]), kSphere) << i;
        EXPECT_EQ(styleOf(s, atThreshold[i]), kEllipsoid) << i;
    }
    // Nothing left to switch.
    EXPECT_FALSE(LargeDisplacementCommand(0.5).execute(s));
}

TEST(LargeDisplacementCommand, SelectedSceneAtomsOnly)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    // All five atoms exceed the threshold, so the selection alone decides which of them change.
    const AtomEntity site = atomWith(s, AtomKind::AsymmetricUnitAtom, kEllipsoid, 0.9);
    const AtomEntity cell = atomWith(s, AtomKind::UnitCellAtom, kEllipsoid, 0.9);
    const AtomEntity first = atomWith(s, AtomKind::SceneAtom, kEllipsoid, 0.9);
    const AtomEntity second = atomWith(s, AtomKind::SceneAtom, kEllipsoid, 0.9);
    const AtomEntity unselected = atomWith(s, AtomKind::SceneAtom, kEllipsoid, 0.9);
    list(s, &EntityLists::allAtoms);
    // Fatal on failure: with nothing selected the command would treat all three kinds, and the
    // checks below would mislead.
    ASSERT_TRUE(s.selection.setSelected(first.entity, true));
    ASSERT_TRUE(s.selection.setSelected(second.entity, true));
    EXPECT_TRUE(LargeDisplacementCommand(0.5).execute(s));
    EXPECT_EQ(styleOf(s, first), kSphere);
    EXPECT_EQ(styleOf(s, second), kSphere);
    for (const AtomEntity& kept : {site, cell, unselected})
        EXPECT_EQ(styleOf(s, kept), kEllipsoid);
}

TEST(LargeDisplacementCommand, OtherStylesAndAtomsWithoutDisplacementStay)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    // Far above the threshold, yet kept: only the ellipsoid styles are turned into spheres.
    const AtomEntity spaceFilling = atomWith(s, AtomKind::SceneAtom, kSpaceFilling, 2.0);
    const AtomEntity noDisplacement = atomWith(s, AtomKind::SceneAtom, kEllipsoid, -1.0);
    EXPECT_FALSE(LargeDisplacementCommand(0.5).execute(s));
    EXPECT_EQ(styleOf(s, spaceFilling), kSpaceFilling);
    EXPECT_EQ(styleOf(s, noDisplacement), kEllipsoid);
}

// ---- Selection by occupancy ------------------------------------------------------------------

struct OccupancyScene {
    OccupancyScene()
        : s(doc.add())
    {
        // Occupancies 0.25, 0.5, 0.50001 and none (counts as 1).
        for (const float o : {0.25f, 0.5f, 0.50001f, -1.0f}) {
            AtomEntity atom = s.atomManager.createAtom(8, {0, 0, 0}, "O", AtomKind::SceneAtom);
            // The negative entry stands for an atom whose occupancy is never set.
            if (o >= 0.0f) {
                std::unique_lock hold(s.lock);
                atom.setOccupancy(o);
            }
            atoms.push_back(atom.entity);
        }
        list(s, &EntityLists::allAtoms);
    }
    // Which of the four atoms are selected, as a bit per atom.
    unsigned selected()
    {
        // Bit i belongs to atoms[i], in order of creation: the atoms with 0.25 and 0.5 selected
        // give 0b0011.
        unsigned bits = 0;
        for (std::size_t i = 0; i < atoms.size(); ++i)
            if (s.selection.isSelected(atoms[i]))
                bits |= 1u << i;
        return bits;
    }

    // Must stay declared before s: members are initialised in declaration order, and s is bound to
    // the structure that doc.add() returns.
    scenetest::Document doc;
    Structure& s;
    std::vector<entt::entity> atoms;
};

TEST(SelectByValueCommand, RelationsOnOccupancy)
{
    struct Case {
        float value;
        std::int32_t relation;
        unsigned selected;   // bit i: atom i of 0.25, 0.5, 0.50001, none
    };
    // Relations 0 to 4 act as <, ≤, =, > and ≥; 7 and −1 match nothing. Value 1 with relation 2
    // finds just the atom without an occupancy. Equality with 0.5 leaves out 0.50001, so any
    // tolerance must be smaller than 1e-5.
    const Case cases[] = {
        {0.5f, 0, 0b0001}, {0.5f, 1, 0b0011}, {0.5f, 2, 0b0010}, {0.5f, 3, 0b1100},
        {0.5f, 4, 0b1110}, {1.0f, 2, 0b1000}, {0.5f, 7, 0b0000}, {0.5f, -1, 0b0000},
    };
    for (const Case& c : cases) {
        // A new scene for each case, because the command is told not to clear and selections would
        // otherwise add up.
        OccupancyScene scene;
        SelectByValueCommand select(c.value, c.relation, false);
        // True is expected only when the command selects something; an empty match reports false.
        EXPECT_EQ(select.execute(scene.s), c.selected != 0) << c.relation << " " << c.value;
        EXPECT_EQ(select.changed != 0, c.selected != 0);
        EXPECT_EQ(scene.selected(), c.selected) << c.relation << " " << c.value;
    }
}

TEST(SelectByValueCommand, HiddenAtomsClearFirstAndSelectionMode)
{
    {
        OccupancyScene scene;
        // Hides the one atom that would match: 0.25 is below 0.3, the other three are not.
        EntityHandle(&scene.s, scene.atoms[0]).setVisible(false);
        list(scene.s, &EntityLists::visibleAtoms);
        EXPECT_FALSE(SelectByValueCommand(0.3f, 0, false).execute(scene.s));
        EXPECT_EQ(scene.selected(), 0u);
    }
    {
        // The earlier selection goes although nothing matches; a relation of 7 then selects nothing.
        OccupancyScene scene;
        // Asserted, so that the empty selection at the end proves the clearing and not a failed
        // setup.
        ASSERT_TRUE(scene.s.selection.setSelected(scene.atoms[3], true));
        list(scene.s, &EntityLists::selectedAtoms);
        EXPECT_FALSE(SelectByValueCommand(0.5f, 7, true).execute(scene.s));
        EXPECT_EQ(scene.selected(), 0u);
    }
    {
        OccupancyScene scene;
        scene.s.selection.mode = SelectionMode::Off;
        // All four atoms are below 2, the one without an occupancy counting as 1, so only the
        // switched-off mode can keep them unselected.
        EXPECT_FALSE(SelectByValueCommand(2.0f, 0, false).execute(scene.s));
        EXPECT_EQ(scene.selected(), 0u);
        // Puts the mode back to a selecting one, leaving the bond filter as the only reason why no
        // atom is taken.
        scene.s.selection.mode = SelectionMode::Add;
        scene.s.selection.filter = SelectionFilter::Bonds;
        EXPECT_FALSE(SelectByValueCommand(2.0f, 0, false).execute(scene.s));
        EXPECT_EQ(scene.selected(), 0u);
    }
}

}  // namespace
