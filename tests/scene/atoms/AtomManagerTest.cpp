/*
 * Checks how atoms are created, classified and cloned, one at a time and in bulk. The single calls
 * are tested by reading back components. The bulk calls are then tested against them: two
 * structures receive the same atoms, one by one in the first and as a batch in the second, and
 * their storages must agree element by element. This makes the order of atoms and their
 * identifiers part of the contract, whatever the number of threads that share the work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <tuple>
#include <type_traits>

#include "../SceneFixture.h"
#include "scene/atoms/AtomComponents.h"
#include "scene/Components.h"

using scenetest::Document;

TEST(AtomManager, CreatedAtomCarriesItsComponents)
{
    Document doc;
    Structure& s = doc.add();
    const AtomEntity first = s.atomManager.createAtom(8, {1.0, 2.0, 3.0}, "O1", AtomKind::SceneAtom);
    const AtomEntity second = s.atomManager.createAtom(14, {0, 0, 0}, "", AtomKind::SceneAtom);
    std::shared_lock hold(s.lock);
    // Atom numbers start at 1 and follow creation order; the site number stays 0 until it is set.
    EXPECT_EQ(first.getAtomId(), 1u);
    EXPECT_EQ(first.getSiteId(), 0u);
    EXPECT_EQ(second.getAtomId(), 2u);
    EXPECT_EQ(first.getElement(), 8);
    EXPECT_EQ(first.getColor(), scenetest::kOxygenColor);
    EXPECT_DOUBLE_EQ(s.registry.get<Scene::AtomRadiusComponent>(first.entity).radius, scenetest::testAtomRadius(8));
    EXPECT_DOUBLE_EQ(first.getMass(), 15.9994);
    EXPECT_EQ(first.getCoordinate(), (std::array<double, 3>{1.0, 2.0, 3.0}));
    // With no cell set, fractional and Cartesian coordinates are equal. The cell tuple still stays
    // at zero, although the fractional values are 1, 2 and 3.
    EXPECT_EQ(first.getFractionalCoordinate(), (std::array<double, 3>{1.0, 2.0, 3.0}));
    EXPECT_EQ(first.getCellTuple(), (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(first.getStyle(), 0);
    EXPECT_EQ(s.registry.get<Scene::TagComponent>(first.entity).tag, "O1");
    EXPECT_TRUE((s.registry.all_of<Scene::AtomComponent, Scene::RenderableComponent, Scene::VisibleComponent,
                                   Scene::SelectableComponent, Scene::EnableLightingComponent>(first.entity)));
    // A sphere of the atom's radius at its position.
    const float* m = s.registry.get<Scene::ModelMatrixComponent>(first.entity).m;
    // Diagonal element 0 is the scale in x, and element 13 is the y part of the position.
    EXPECT_FLOAT_EQ(m[0], static_cast<float>(scenetest::testAtomRadius(8)));
    EXPECT_FLOAT_EQ(m[13], 2.0f);
}

TEST(AtomManager, KindsAndTheirTests)
{
    Document doc;
    Structure& s = doc.add();
    const AtomEntity au = s.atomManager.createAtom(8, {0, 0, 0}, "", AtomKind::AsymmetricUnitAtom);
    const AtomEntity uc = s.atomManager.createAtom(8, {0, 0, 0}, "", AtomKind::UnitCellAtom);
    // The value 7 is cast on purpose, to cover a kind read from outside the known range.
    const AtomEntity odd = s.atomManager.createAtom(8, {0, 0, 0}, "", static_cast<AtomKind>(7));
    EXPECT_TRUE(s.atomManager.isAsymmetricUnitAtom(au.entity));
    EXPECT_FALSE(s.atomManager.isAtom(au.entity));
    EXPECT_TRUE(s.atomManager.isUnitCellAtom(uc.entity));
    EXPECT_TRUE(s.atomManager.isAtom(odd.entity));   // any other kind value is a scene atom
    EXPECT_FALSE(s.atomManager.isAtom(entt::null));
    EXPECT_TRUE(s.isAnyAtom(uc.entity));
    std::shared_lock hold(s.lock);
    // Atoms of the asymmetric unit and the unit cell hold data only: they lack the drawing,
    // visibility and selection components, but keep the lighting one.
    EXPECT_FALSE(s.registry.any_of<Scene::RenderableComponent>(au.entity));
    EXPECT_FALSE(s.registry.any_of<Scene::VisibleComponent>(uc.entity));
    EXPECT_FALSE(s.registry.any_of<Scene::SelectableComponent>(uc.entity));
    EXPECT_TRUE(s.registry.all_of<Scene::EnableLightingComponent>(au.entity));
}

TEST(AtomManager, CloneCopiesDataButNotFlags)
{
    Document doc;
    Structure& s = doc.add();
    AtomEntity source = s.atomManager.createAtom(8, {1, 2, 3}, "O7", AtomKind::SceneAtom);
    {
        // The setters need the lock. The block releases it before the selection and visibility
        // calls, which run without it.
        std::unique_lock hold(s.lock);
        source.setIsotropicDisplacement(0.02);
        source.setCellShift({1, 0, -1});
        source.setSiteId(4);
    }
    s.selection.setSelected(source.entity, true);
    EntityHandle(source).setVisible(false);
    // Noted before cloning: a clone takes over its source's atom number, so no new number may be
    // used up.
    const std::uint32_t counter = s.atomManager.counter;

    const AtomEntity clone = s.atomManager.cloneAtom(source.entity, AtomKind::SceneAtom);
    ASSERT_NE(clone.entity, entt::null);
    EXPECT_EQ(s.atomManager.counter, counter);
    // The source is hidden and selected at this point, but the clone starts visible and
    // unselected.
    EXPECT_TRUE(EntityHandle(clone).isVisible());
    EXPECT_FALSE(EntityHandle(clone).isSelected());
    std::shared_lock hold(s.lock);
    EXPECT_EQ(clone.getAtomId(), source.getAtomId());
    EXPECT_EQ(clone.getSiteId(), 4u);
    EXPECT_EQ(clone.getCoordinate(), source.getCoordinate());
    EXPECT_EQ(clone.getColor(), source.getColor());
    EXPECT_EQ(s.registry.get<Scene::TagComponent>(clone.entity).tag, "O7");
    EXPECT_DOUBLE_EQ(clone.getDisplacement().rmsAmplitudes[1], std::sqrt(0.02));
    // The cell shift {1, 0, −1} set on the source is not taken over, unlike its displacement, site
    // number and tag.
    EXPECT_FALSE(s.registry.all_of<Scene::CellShiftComponent>(clone.entity));
}

TEST(AtomManager, CloneOfANonAtomCreatesNothing)
{
    Document doc;
    Structure& s = doc.add();
    const BoxEntity box = s.boxManager.createBox();
    // Counts living entities, so an entity made before the source is rejected and then left behind
    // would show up below.
    const std::size_t before = s.registry.storage<entt::entity>().in_use();
    EXPECT_EQ(s.atomManager.cloneAtom(box.entity, AtomKind::SceneAtom).entity, entt::null);
    EXPECT_EQ(s.atomManager.cloneAtom(entt::null, AtomKind::SceneAtom).entity, entt::null);
    EXPECT_EQ(s.registry.storage<entt::entity>().in_use(), before);
}

namespace {

// expectSameStorages, and for the plain components named and the tags the same elements.
template<typename... Plain>
void expectSameAtomStorages(const Structure& x, const Structure& y)
{
    // The loops below take their length from x alone, so a difference in size has to be found
    // here.
    scenetest::expectSameStorages(x, y);
    // The argument carries only a type. An assertion that fails inside the lambda leaves just that
    // call, so the remaining component types are still compared.
    const auto sameBytes = [&](auto tag) {
        using T = typename decltype(tag)::type;
        const auto* sx = x.registry.find_storage<T>();
        const auto* sy = y.registry.find_storage<T>();
        ASSERT_TRUE(sx != nullptr && sy != nullptr);
        // Elements are compared in storage order, so the same atoms in another order fail too.
        // Comparing bytes suits only types without pointers or undefined padding, which is the
        // condition for adding a type to the list below.
        for (std::size_t i = 0; i < sx->size(); ++i)
            ASSERT_EQ(std::memcmp(&sx->element_at(i), &sy->element_at(i), sizeof(T)), 0) << i;
    };
    (sameBytes(std::type_identity<Plain>{}), ...);
    const auto* tx = x.registry.find_storage<Scene::TagComponent>();
    const auto* ty = y.registry.find_storage<Scene::TagComponent>();
    // Tags are compared by value, since equal texts need not have equal bytes in memory.
    for (std::size_t i = 0; i < tx->size(); ++i)
        ASSERT_EQ(tx->element_at(i).tag, ty->element_at(i).tag) << i;
}

using AtomPlainComponents =
    std::tuple<Scene::CoordinateComponent, Scene::FractionalCoordinateComponent, Scene::CellTupleComponent,
               Scene::ColorComponent, Scene::ModelMatrixComponent, Scene::UnionStyleComponent, Scene::AtomIDComponent,
               Scene::AtomDataComponent, Scene::AtomRadiusComponent, Scene::MassComponent,
               Scene::AtomDisplacementComponent, Scene::OccupancyComponent>;

// The tuple pointer is there only to deduce the component types; callers pass null and it is never
// dereferenced.
template<typename... T>
void expectSameAtomStoragesOf(std::tuple<T...>*, const Structure& x, const Structure& y)
{
    expectSameAtomStorages<T...>(x, y);
}

}  // namespace

// Bulk creation over enough atoms to be split over threads leaves what createAtom per atom leaves.
TEST(AtomManager, CreateAtomsMatchesCreateAtomPerAtom)
{
    // Separate documents, so both sides start from the same counter and entity identifiers.
    Document docs[2];
    Structure& single = docs[0].add();
    Structure& bulk = docs[1].add();
    std::vector<std::uint8_t> elements;
    std::vector<std::array<double, 3>> positions;
    for (int i = 0; i < 40000; ++i) {
        // Gives elements 1 to 90. As 7 and 90 share no factor, any 90 atoms in a row cover each
        // element once.
        elements.push_back(static_cast<std::uint8_t>(1 + (i * 7) % 90));
        // The factors are powers of two, so the coordinates are exact and can be compared bit by
        // bit.
        positions.push_back({0.5 * (i % 97), 0.25 * (i % 13), -0.125 * i});
    }
    (void)single.atomManager.createAtom(6, {1, 1, 1}, "", AtomKind::SceneAtom);   // older atoms before the batch
    (void)bulk.atomManager.createAtom(6, {1, 1, 1}, "", AtomKind::SceneAtom);
    for (std::size_t i = 0; i < elements.size(); ++i)
        (void)single.atomManager.createAtom(elements[i], positions[i], "", AtomKind::SceneAtom);
    std::vector<entt::entity> made;
    bulk.atomManager.createAtoms(elements, positions, AtomKind::SceneAtom, made);
    ASSERT_EQ(made.size(), elements.size());
    // The batch must advance the counter as far as 40000 single calls do, or atoms made later
    // would get different numbers.
    EXPECT_EQ(bulk.atomManager.counter, single.atomManager.counter);
    expectSameAtomStoragesOf(static_cast<AtomPlainComponents*>(nullptr), single, bulk);
    made.clear();
    bulk.atomManager.createAtoms({}, {}, AtomKind::SceneAtom, made);
    EXPECT_TRUE(made.empty());
}

// A placed batch split over threads leaves what the same placements one batch at a time leave:
// sources with and without optional components, a non-atom source, copies across page sizes.
TEST(AtomManager, CloneAtomsPlacedInOneBatchMatchesOnePerBatch)
{
    Document docs[2];
    Structure* s[2] = {&docs[0].add(), &docs[1].add()};
    // Filled from the first structure only but used on both. This works because both run the same
    // creation calls in the same order and so hand out the same entity identifiers.
    std::vector<AtomPlacement> placements;
    for (int d = 0; d < 2; ++d) {
        std::vector<entt::entity> sources;
        for (int k = 0; k < 5; ++k) {
            AtomEntity a = s[d]->atomManager.createAtom(static_cast<std::uint8_t>(6 + k), {0.1 * k, 0, 0},
                                                        std::string("S").append(std::to_string(k)),
                                                        AtomKind::UnitCellAtom);
            std::unique_lock hold(s[d]->lock);
            // Sources 1 and 3 carry a displacement and an ellipsoid style, and source 3 an
            // occupancy as well, so the copies differ in which optional components they own.
            if (k % 2 == 1) {
                a.setAnisotropicDisplacement(0.02, 0.03, 0.04, 0.001, 0.0, 0.002);
                a.setStyle(AtomStyle::Ellipsoid);
            }
            if (k == 3)
                a.setOccupancy(0.5f);
            sources.push_back(a.entity);
        }
        sources.push_back(s[d]->boxManager.createBox().entity);   // no atom: copies of it are null
        if (d == 0)
            for (int n = 0; n < 30000; ++n) {
                // n / 300 is an integer division that steps through rows. For n = 301 the
                // fractional position is {0.01, 1.5, −0.8495} and the Cartesian one {0.02, 4.5,
                // −3.398}.
                const double f[3] = {0.01 * (n % 300), 0.5 + n / 300, -1.0 + 0.0005 * n};
                // With six sources, n * 7 % 6 equals n % 6, so the sources take turns and each
                // sixth placement names the box.
                placements.push_back({sources[static_cast<std::size_t>(n * 7) % sources.size()],
                                      {f[0], f[1], f[2]},
                                      {2 * f[0], 3 * f[1], 4 * f[2]}});
            }
    }
    std::vector<entt::entity> one, all;
    std::size_t made = 0;
    for (const AtomPlacement& p : placements) {
        s[0]->atomManager.cloneAtomsPlaced(std::span(&p, 1), AtomKind::SceneAtom, one);
        // The list is not cleared between calls, so each call must replace its content for one[0]
        // to be the current result.
        made += one[0] != entt::null;
    }
    s[1]->atomManager.cloneAtomsPlaced(placements, AtomKind::SceneAtom, all);
    ASSERT_EQ(all.size(), placements.size());
    // The result has one slot per placement, null where the source is no atom: 30000 − 25000 =
    // 5000 here. The typed null is needed because std::count compares with the element type.
    EXPECT_EQ(static_cast<std::size_t>(std::count(all.begin(), all.end(), entt::entity{entt::null})),
              placements.size() - made);
    expectSameAtomStoragesOf(static_cast<AtomPlainComponents*>(nullptr), *s[0], *s[1]);
    std::shared_lock hold(s[1]->lock);
    // The last placement, 29999, names the box and has no atom. The one before it, 29998, leaves
    // remainder 4 and is a copy of the fifth source.
    const AtomEntity last(s[1], all[placements.size() - 2]);
    EXPECT_EQ(last.getCoordinate(), placements[placements.size() - 2].cartesian);
}
