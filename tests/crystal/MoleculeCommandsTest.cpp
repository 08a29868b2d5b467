// Deleting and selecting the bonded molecule of a picked atom or bond.
#include "crystal/MoleculeCommands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../scene/SceneFixture.h"
#include "chemistry/BondManager.h"
#include "scene/PoolResortCommands.h"
#include "scene/Components.h"

namespace {

// Two water molecules; an H of the first is hydrogen-bonded (type 10) to the second O.
struct Waters {
    // Builds both molecules from atoms and explicit bonds, so the tests do not rest on any
    // distance rule. The second water is the first shifted by 2.9 along x, which leaves 1.94
    // between h1 and o2. Ids are kept for one molecule's bonds and the hydrogen bond only, as no
    // test asks for the second water's own bonds.
    explicit Waters(scenetest::Document& doc) : s(doc.add())
    {
        const auto atom = [&](std::uint8_t z, double x, double y) {
            return s.atomManager.createAtom(z, {x, y, 0}, "X", AtomKind::SceneAtom).entity;
        };
        o1 = atom(8, 0, 0);
        h1 = atom(1, 0.96, 0);
        h2 = atom(1, -0.24, 0.93);
        o2 = atom(8, 2.9, 0);
        h3 = atom(1, 3.86, 0);
        h4 = atom(1, 2.66, 0.93);
        oh1 = s.bondManager->createBond(o1, h1, 0, BondCreationMode::Create).entity;
        oh2 = s.bondManager->createBond(o1, h2, 0, BondCreationMode::Create).entity;
        hBond = s.bondManager->createBond(h1, o2, 10, BondCreationMode::Create).entity;
        s.bondManager->createBond(o2, h3, 0, BondCreationMode::Create);
        s.bondManager->createBond(o2, h4, 0, BondCreationMode::Create);
        sortPoolsIfRequested(s);
    }

    // Looks for the mark that deletion leaves on an entity, so it can be asked after the command
    // has run, while the entity is still in the registry.
    bool marked(entt::entity e)
    {
        std::shared_lock hold(s.lock);
        return s.registry.all_of<Scene::DeletedComponent>(e);
    }
    // A view yields entities in the order of its pool, which depends on the history of selecting.
    // Sorting here, and the expected list through sorted(), makes the comparison one of sets.
    std::vector<entt::entity> selected()
    {
        std::vector<entt::entity> out;
        std::shared_lock hold(s.lock);
        for (const entt::entity e : s.registry.view<Scene::SelectedComponent>())
            out.push_back(e);
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<entt::entity> sorted(std::vector<entt::entity> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }

    // A reference only: each test declares its Document before its Waters, so the Waters is
    // destroyed first.
    Structure& s;
    entt::entity o1, h1, h2, o2, h3, h4, oh1, oh2, hBond;
};

TEST(MoleculeCommands, PickingABondDeletesItsMoleculeOnly)
{
    scenetest::Document doc;
    Waters w(doc);
    // Starts from the O1-H2 bond. The walk has to pass through o1 to reach oh1 and h1, and must
    // stop at the type 10 bond instead of crossing to o2.
    DeleteMoleculeCommand del(w.oh2);
    ASSERT_TRUE(del.execute(w.s));
    EXPECT_EQ(del.entity, entt::to_integral(std::min(w.o1, w.h2)));   // the bond's first atom
    for (const entt::entity e : {w.o1, w.h1, w.h2, w.oh1, w.oh2})
        EXPECT_TRUE(w.marked(e));
    // The second molecule stays; the hydrogen bond goes only because its H atom does.
    for (const entt::entity e : {w.o2, w.h3, w.h4})
        EXPECT_FALSE(w.marked(e));
    EXPECT_TRUE(w.marked(w.hBond));
}

TEST(MoleculeCommands, SelectingFollowsTheModes)
{
    scenetest::Document doc;
    Waters w(doc);
    const std::vector<entt::entity> molecule = Waters::sorted({w.o1, w.h1, w.h2, w.oh1, w.oh2});
    ASSERT_TRUE(SelectMoleculeCommand(w.h1, 0).execute(w.s));
    EXPECT_EQ(w.selected(), molecule);   // not the hydrogen bond, not the other water

    // Toggling a half-selected molecule flips each atom and bond on its own.
    w.s.selection.setSelected(w.h1, false);
    w.s.selection.setSelected(w.oh1, false);
    // Mode 2 toggles. Before the call o1, h2 and oh2 are selected while h1 and oh1 are not, so
    // afterwards exactly h1 and oh1 are.
    ASSERT_TRUE(SelectMoleculeCommand(w.o1, 2).execute(w.s));
    EXPECT_EQ(w.selected(), Waters::sorted({w.h1, w.oh1}));

    // Deselecting while the mode is Subtract changes nothing.
    w.s.selection.mode = SelectionMode::Subtract;
    // Mode 1 deselects. The call reports success even when the Subtract mode leaves the selection
    // as it was; the same call under Add then empties it.
    EXPECT_TRUE(SelectMoleculeCommand(w.o1, 1).execute(w.s));
    EXPECT_EQ(w.selected(), Waters::sorted({w.h1, w.oh1}));
    w.s.selection.mode = SelectionMode::Add;
    EXPECT_TRUE(SelectMoleculeCommand(w.o1, 1).execute(w.s));
    EXPECT_TRUE(w.selected().empty());
}

TEST(MoleculeCommands, RefusesWhatIsNoSceneAtomAndUnknownModes)
{
    scenetest::Document doc;
    Waters w(doc);
    const entt::entity label = w.s.labelManager.createLabel(0).entity;
    const entt::entity polyhedron = w.s.polyhedronManager.createPolyhedron().entity;
    // Shows that being an atom is not enough: the kind must be SceneAtom as well.
    const entt::entity cellAtom = w.s.atomManager.createAtom(6, {0, 0, 0}, "C", AtomKind::UnitCellAtom).entity;
    for (const entt::entity e : {label, polyhedron, cellAtom, entt::entity{entt::null}}) {
        EXPECT_FALSE(DeleteMoleculeCommand(e).execute(w.s));
        EXPECT_FALSE(SelectMoleculeCommand(e, 0).execute(w.s));
    }
    // The picked atom is valid here, so the mode alone causes the refusal. 3 and -1 lie just
    // outside the accepted 0 to 2.
    EXPECT_FALSE(SelectMoleculeCommand(w.o1, 3).execute(w.s));
    EXPECT_FALSE(SelectMoleculeCommand(w.o1, -1).execute(w.s));
    EXPECT_TRUE(w.selected().empty());
}

}  // namespace
