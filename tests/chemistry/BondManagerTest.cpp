/*
 * Builds small in-memory structures, places atoms at chosen coordinates, joins them through the
 * bond manager and reads back what was stored and what is derived from it. Single creation runs
 * under the Create, UnlessBonded and Raw modes; bulk creation is held against a twin structure
 * bonded pair by pair, which must end up the same. Where a test takes the structure's lock, it
 * does so only after createBond has returned. The helper that turns z onto a direction, on which a
 * bond's rotation rests, is also checked on its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "BondingFixture.h"
#include "chemistry/BondDetermination.h"
#include "chemistry/BondManager.h"
#include "kernel/crystal/RotationFromZAxis.h"
#include "scene/Components.h"
#include "settings/atomic/BondDesignRules.h"

using namespace bondingtest;

namespace {

// The framework builds a new instance for each test, so every test starts with a structure of its
// own. Counting all bonds of s, or expecting bondAngleJob not to be dirty, relies on that.
struct BondManagerTest : testing::Test {
    scenetest::Document doc;
    // A reference into doc, so it must stay declared after it: members are initialised in
    // declaration order.
    Structure& s = doc.add();
};

TEST_F(BondManagerTest, CreateStoresTheSmallerIdFirstAndHonoursTheModes)
{
    std::vector<AtomEntity> atoms;
    for (int i = 0; i < 8; ++i)
        atoms.push_back(sceneAtom(s, 6, {double(i), 0, 0}));
    const entt::entity a3 = atoms[3].entity, a7 = atoms[7].entity;
    ASSERT_LT(entt::to_integral(a3), entt::to_integral(a7));

    // The larger id goes in first, so the two checks below pass only if creation swaps the ends.
    BondEntity first = s.bondManager->createBond(a7, a3, 1, BondCreationMode::Create);
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.getAtomA(), a3);
    EXPECT_EQ(first.getAtomB(), a7);
    // UnlessBonded finds the existing bond although the ids now come in the other order, and
    // returns a null bond. Create does not look for one: the next line adds a second bond between
    // the same two atoms.
    EXPECT_TRUE(s.bondManager->createBond(a3, a7, 1, BondCreationMode::UnlessBonded).isNull());
    EXPECT_TRUE(s.bondManager->createBond(a3, a7, 1, BondCreationMode::Create).isValid());
    // An atom cannot be bonded to itself or to null. Both calls return a null bond, so the count
    // stays at two: the first bond and its deliberate duplicate.
    EXPECT_TRUE(s.bondManager->createBond(a3, a3, 1, BondCreationMode::Create).isNull());
    EXPECT_TRUE(s.bondManager->createBond(a3, entt::null, 1, BondCreationMode::Create).isNull());
    EXPECT_EQ(bondTriples(s).size(), 2u);
    EXPECT_TRUE(s.bondAngleJob.isDirty());

    // An entity that no longer exists is refused and changes nothing.
    ASSERT_TRUE(s.deletion.deleteEntityLocked(atoms[5].entity));
    // atoms[5] keeps its old handle after the purge, which makes it a stale id to pass in. That
    // atom had no bonds, so its removal leaves the count of two alone.
    ASSERT_TRUE(s.deletion.purgeDeletedEntities());
    EXPECT_TRUE(s.bondManager->createBond(atoms[5].entity, a3, 1, BondCreationMode::Create).isNull());
    EXPECT_EQ(bondTriples(s).size(), 2u);
}

TEST_F(BondManagerTest, GeometryFollowsTheAtoms)
{
    const AtomEntity a = sceneAtom(s, 6, {1, 2, 3});
    const AtomEntity b = sceneAtom(s, 8, {1, 2, 5});
    const AtomEntity c = sceneAtom(s, 8, {4, 6, 3});
    BondEntity along = s.bondManager->createBond(a.entity, b.entity, 1, BondCreationMode::Create);
    // The ends differ by (3, 4, 0), a 3-4-5 triangle: length 5, unit direction (0.6, 0.8, 0) and
    // midpoint (2.5, 4, 3), the numbers expected below.
    BondEntity oblique = s.bondManager->createBond(a.entity, c.entity, 1, BondCreationMode::Create);
    std::shared_lock hold(s.lock);
    EXPECT_FLOAT_EQ(along.getLength(), 2.0f);
    EXPECT_EQ(along.getCoordinate(), (std::array<double, 3>{1, 2, 4}));
    const Scene::ModelMatrixComponent matrix = oblique.getModelMatrix();
    const auto& model = matrix.m;
    const auto& n = s.registry.get<Scene::NormalizedDirectionComponent>(oblique.entity);
    EXPECT_FLOAT_EQ(oblique.getLength(), 5.0f);
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    // Third column = length × direction, first two columns = radius × unit vectors ⟂ to it.
    EXPECT_FLOAT_EQ(model[8], 3.0f);
    EXPECT_FLOAT_EQ(model[9], 4.0f);
    // Dot product of the first column with the direction; the z term is left out because the
    // direction has z = 0.
    EXPECT_NEAR(model[0] * 0.6f + model[1] * 0.8f, 0.0f, 1e-6f);
    EXPECT_NEAR(std::hypot(model[0], model[1], model[2]), 0.07f, 1e-6f);
    // The last column carries the bond's midpoint: (1 + 4) / 2 = 2.5 and (2 + 6) / 2 = 4.
    EXPECT_FLOAT_EQ(model[12], 2.5f);
    EXPECT_FLOAT_EQ(model[13], 4.0f);
    EXPECT_FLOAT_EQ(model[15], 1.0f);
    // The derived direction and rotation: atom to atom, and z turned onto the unit direction
    // (the model matrix's columns without their scales).
    EXPECT_EQ(oblique.getDirection(), (std::array<double, 3>{3, 4, 0}));
    const Scene::RotationMatrixComponent rotation = oblique.getRotation();
    // Entries 0 to 7 are the two columns across the bond, scaled by the radius 0.07, and 8 to 11
    // the column along it, scaled by the length 5; entry 8 gives 0.6 × 5 = 3. The loop stops at 12
    // because the last column is the position, which a rotation does not have.
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(rotation.m[i] * (i < 8 ? 0.07f : 5.0f), model[i]) << i;
}

TEST_F(BondManagerTest, CoincidentAtomsGiveALengthZeroBondAlongZ)
{
    const AtomEntity a = sceneAtom(s, 6, {1, 1, 1});
    const AtomEntity b = sceneAtom(s, 6, {1, 1, 1});
    BondEntity bond = s.bondManager->createBond(a.entity, b.entity, 1, BondCreationMode::Create);
    std::shared_lock hold(s.lock);
    EXPECT_EQ(bond.getLength(), 0.0f);
    // Two atoms at one point leave no direction to normalise, and dividing by the zero length
    // would give NaN. The stored direction falls back to +z, for which the rotation is the
    // identity.
    const auto& n = s.registry.get<Scene::NormalizedDirectionComponent>(bond.entity);
    EXPECT_EQ((std::array<float, 3>{n.x, n.y, n.z}), (std::array<float, 3>{0, 0, 1}));
    const Scene::RotationMatrixComponent rotation = bond.getRotation();
    const Scene::RotationMatrixComponent identity;
    EXPECT_TRUE(std::equal(rotation.m, rotation.m + 16, identity.m));
    const Scene::ModelMatrixComponent matrix = bond.getModelMatrix();
    const auto& model = matrix.m;
    // The column along the bond is length × direction, so it vanishes although the direction is a
    // proper unit vector.
    EXPECT_EQ(model[8], 0.0f);
    EXPECT_EQ(model[9], 0.0f);
    EXPECT_EQ(model[10], 0.0f);
}

TEST_F(BondManagerTest, RawModeLeavesTheDefaults)
{
    const AtomEntity a = sceneAtom(s, 6, {0, 0, 0});
    const AtomEntity b = sceneAtom(s, 6, {0, 0, 3});
    BondEntity bond = s.bondManager->createBond(a.entity, b.entity, 1, BondCreationMode::Raw);
    std::shared_lock hold(s.lock);
    EXPECT_FALSE(s.bondAngleJob.isDirty());
    // The atoms are 3 apart, so a length of 1 shows that Raw did not compute the geometry. It does
    // not mark the bond angles for recalculation either, unlike Create.
    EXPECT_EQ(bond.getLength(), 1.0f);
    // The direction, rotation and model matrix are derived, never stored per bond.
    EXPECT_FALSE((s.registry.any_of<Scene::DirectionComponent, Scene::RotationMatrixComponent,
                                    Scene::ModelMatrixComponent>(bond.entity)));
    const Scene::ModelMatrixComponent identity;
    const Scene::ModelMatrixComponent model = bond.getModelMatrix();
    EXPECT_TRUE(std::equal(model.m, model.m + 16, identity.m));
    // Default colours are not stored.
    EXPECT_FALSE(s.registry.all_of<Scene::BondColorComponent>(bond.entity));
    // With no colour component on the bond, the lookup has to supply the default itself.
    EXPECT_EQ(storedBondColors(s.registry, bond.entity).first, kDefaultBondColor);
    EXPECT_FLOAT_EQ(bond.getRadius(), 0.07f);
    EXPECT_TRUE(s.registry.all_of<Scene::EnableLightingComponent>(bond.entity));
}

TEST_F(BondManagerTest, ColoursAndOpacityByStyle)
{
    const AtomEntity o = sceneAtom(s, 8, {0, 0, 0});   // red in the test services
    const AtomEntity c = sceneAtom(s, 6, {1.4, 0, 0});
    BondEntity bond = s.bondManager->createBond(o.entity, c.entity, 1, BondCreationMode::Create);
    std::unique_lock hold(s.lock);
    ASSERT_EQ(bond.getStyle(), 0);
    EXPECT_EQ(bond.getFirstColor(), scenetest::kOxygenColor);
    EXPECT_EQ(bond.getSecondColor(), (ColorRgba{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_TRUE(bond.isOpaque());
    // The atom is a handle, so setting the colour through a temporary copy still changes the atom
    // in the structure; the copy is needed because o is const. Under style 0 the bond takes its
    // colours from its atoms, so one half-transparent end is enough to make it non-opaque.
    AtomEntity(o).setColor({1, 0, 0, 0.5f});
    EXPECT_FALSE(bond.isOpaque());
    bond.setStyle(1);
    EXPECT_EQ(bond.getFirstColor(), kDefaultBondColor);   // no colours of its own yet
    EXPECT_EQ(bond.getSecondColor(), kDefaultBondColor);
    s.bondManager->setColor(bond.entity, {0, 0, 1, 1});
    EXPECT_EQ(bond.getFirstColor(), (ColorRgba{0, 0, 1, 1}));
    EXPECT_EQ(bond.getSecondColor(), (ColorRgba{0, 0, 1, 1}));
    // The oxygen is still half transparent, but under style 1 the bond's own colours decide.
    EXPECT_TRUE(bond.isOpaque());
    // Only colours that differ from the default, bit for bit, are stored; under style 0 too.
    const ColorRgba negativeZero{kDefaultBondColor.r, kDefaultBondColor.g, -0.0f, 1.0f};
    const struct {
        ColorRgba first, second;
        bool stored;
    } cases[] = {{kDefaultBondColor, kDefaultBondColor, false},
                 {kDefaultBondColor, {0, 0, 1, 0.5f}, true},
                 {negativeZero, kDefaultBondColor, true}};
    // The cases run in order on one bond that already stores a colour, so the first case of each
    // round also checks that returning to the defaults removes the stored component.
    for (const int style : {0, 2}) {
        bond.setStyle(style);
        for (const auto& c : cases) {
            bond.setColors(c.first, c.second);
            EXPECT_EQ(s.registry.all_of<Scene::BondColorComponent>(bond.entity), c.stored);
            const Scene::BondColorComponent stored = storedBondColors(s.registry, bond.entity);
            // Compared as bytes because -0.0f == 0.0f holds for floats: only the bits show that
            // the sign was kept.
            EXPECT_EQ(std::memcmp(&stored.first, &c.first, sizeof(ColorRgba)), 0);
            EXPECT_EQ(std::memcmp(&stored.second, &c.second, sizeof(ColorRgba)), 0);
            // Style 0 still follows the half-transparent oxygen, whatever colours are stored.
            // Style 2 follows the bond's own, so the alpha of 0.5 in the second case makes it
            // non-opaque.
            EXPECT_EQ(bond.isOpaque(), style == 0 ? false : c.second.a >= 1.0f);
        }
    }
}

TEST_F(BondManagerTest, BondsOfAtomAndItsIndexAgree)
{
    std::vector<AtomEntity> atoms;
    for (int i = 0; i < 5; ++i)
        atoms.push_back(sceneAtom(s, 6, {1.5 * i, 0, 0}));
    const AtomEntity lonely = sceneAtom(s, 6, {20, 0, 0});
    for (int i = 0; i + 1 < 5; ++i)
        s.bondManager->createBond(atoms[i].entity, atoms[i + 1].entity, 1, BondCreationMode::Create);
    s.bondManager->createBond(atoms[0].entity, atoms[2].entity, 1, BondCreationMode::Create);
    // Built once all the bonds exist, and none is created afterwards, so both lookups describe the
    // same state.
    const BondsOfAtomIndex index(s);
    for (const AtomEntity& a : atoms)
        EXPECT_EQ(index.of(a.entity), s.bondManager->bondsOfAtom(a.entity));
    // Atom 0 has the chain bond to atom 1 and the extra one to atom 2.
    EXPECT_EQ(s.bondManager->bondsOfAtom(atoms[0].entity).size(), 2u);
    EXPECT_TRUE(s.bondManager->bondsOfAtom(lonely.entity).empty());
    EXPECT_TRUE(index.of(lonely.entity).empty());
    const entt::entity bond = s.bondManager->bondsOfAtom(atoms[1].entity).front();
    EXPECT_TRUE(s.bondManager->bondsOfAtom(bond).empty());   // not an atom
    EXPECT_TRUE(s.bondManager->bondsOfAtom(entt::null).empty());
    EXPECT_TRUE(s.bondManager->isBond(bond));
    EXPECT_FALSE(s.bondManager->isBond(atoms[1].entity));
}

TEST(RotationFromZAxis, TurnsZOntoTheDirection)
{
    // Straight down is the special case: z and -z are parallel, so their cross product gives no
    // axis to turn about. The expected diagonal 1, -1, -1 is a half turn about x.
    const Mat3f down = rotationFromZAxis({0, 0, -1});
    EXPECT_EQ(down.m[0], 1.0f);
    EXPECT_EQ(down.m[4], -1.0f);
    EXPECT_EQ(down.m[8], -1.0f);
    const Vec3f n{0.6f, 0.0f, 0.8f};
    const Mat3f r = rotationFromZAxis(n);
    // Entries 6 to 8 are the third column, the image of z, and so must equal n.
    EXPECT_FLOAT_EQ(r.m[6], 0.6f);
    EXPECT_FLOAT_EQ(r.m[8], 0.8f);
    EXPECT_NEAR(r.m[0] * r.m[6] + r.m[1] * r.m[7] + r.m[2] * r.m[8], 0.0f, 1e-6f);
}

}  // namespace

namespace {

// A design service that varies everything createBond copies from a design, lighting included.
void variedDesign(BondDesign& out, std::int8_t type, std::uint8_t elementA, std::uint8_t elementB)
{
    // Starting from the defaults keeps values of an earlier pair out of a reused object, and
    // leaves type 10 with the default colours.
    out = BondDesign{};
    if (type != 10) {   // hydrogen bonds keep the default colours, which are not stored
        // The two ends get different red values whenever their elements differ, so mixing up the
        // ends in one of the two creation paths would show in the stored colours.
        out.firstColor = {elementA / 10.0f, 0.5f, 0.25f, 1.0f};
        out.secondColor = {elementB / 10.0f, 0.25f, 0.5f, 0.5f};
    }
    out.bondStyle = type == 12 ? 2 : 1;
    out.radius = 0.05f + 0.01f * static_cast<float>(elementA + elementB);
    out.fragments = static_cast<std::uint8_t>(type == 1 ? 1 : 3);
    out.lighting = type != 1;
}

// A component missing from either structure counts as a difference. The comparison is bytewise, so
// it suits only types without padding, whose bytes could differ between equal values.
template<typename T>
bool sameElement(const Structure& x, const Structure& y, entt::entity e)
{
    const T* a = x.registry.try_get<T>(e);
    const T* b = y.registry.try_get<T>(e);
    return a != nullptr && b != nullptr && std::memcmp(a, b, sizeof(T)) == 0;
}

// The same, or absent from both.
template<typename T>
bool sameOptionalElement(const Structure& x, const Structure& y, entt::entity e)
{
    const bool inX = x.registry.all_of<T>(e);
    return inX == y.registry.all_of<T>(e) && (!inX || sameElement<T>(x, y, e));
}

TEST(BondManagerBulk, CreatesWhatOneAtATimeCreationCreates)
{
    // Two identical structures; one gets its bonds one by one, the other in one bulk call over
    // enough pairs to be split over several tasks. The pairs mix both id orders, repeats,
    // refused pairs (a = b, null, a deleted atom), coincident atoms, and a first pair whose
    // design has no lighting, so that the lighting storage comes last.
    scenetest::Document docs[2];
    Structure* structures[2] = {&docs[0].add(), &docs[1].add()};
    std::vector<std::uint32_t> ids;
    for (int d = 0; d < 2; ++d) {
        // Set in both documents before any bond is made, so both creation paths draw on the same
        // designs.
        docs[d].list.services.matchBondDesign = variedDesign;
        Structure& s = *structures[d];
        std::vector<std::uint32_t> made;
        for (int i = 0; i < 60; ++i) {
            const double x = i == 59 ? 58.0 * 0.7 : 0.7 * i;   // the last two atoms coincide
            made.push_back(id(sceneAtom(s, static_cast<std::uint8_t>(1 + i % 9), {x, 0.3 * (i % 7), 0.1 * (i % 3)})));
        }
        // Deleted only after all sixty atoms exist, so no later atom can take over its id. The id
        // stays in the list, and random pairs that draw it are refused as well.
        ASSERT_TRUE(s.deletion.deleteEntityLocked(entt::entity{made[17]}));
        ASSERT_TRUE(s.deletion.purgeDeletedEntities());
        // One list of pairs serves both structures, which works only if their atoms received
        // identical ids.
        if (d == 0)
            ids = made;
        else
            ASSERT_EQ(made, ids);
    }
    std::vector<BondCandidate> pairs;
    const std::uint8_t types[4] = {1, 12, 10, 14};
    // A fixed seed and wrapping 32-bit arithmetic give the same pairs on every run. The draws
    // below shift the state right first, because the lowest bits of such a generator repeat after
    // very few steps.
    std::uint32_t state = 12345;
    for (int k = 0; k < 40000; ++k) {
        state = state * 1103515245u + 12345u;
        BondCandidate c;
        c.atomA = ids[(state >> 8) % ids.size()];
        c.atomB = ids[(state >> 20) % ids.size()];
        c.type = types[(state >> 4) % 4];
        pairs.push_back(c);
    }
    // Written over the random pairs, so that these cases occur whatever the generator drew.
    pairs[0] = {ids[3], ids[1], 0.0f, 0, 0, 1};    // no lighting, reversed ids
    pairs[5] = {ids[4], ids[4], 0.0f, 0, 0, 1};    // a = b
    pairs[6] = {ids[4], entt::to_integral(entt::entity{entt::null}), 0.0f, 0, 0, 1};
    pairs[7] = {ids[17], ids[2], 0.0f, 0, 0, 12};  // a deleted atom
    pairs[8] = {ids[59], ids[58], 0.0f, 0, 0, 12}; // coincident atoms

    std::size_t made = 0;
    for (const BondCandidate& c : pairs)
        made += structures[0]->bondManager->createBond(c.atomA, c.atomB, c.type, BondCreationMode::Create).isValid();
    std::size_t bulk = 0;
    {
        // The guard covers the bulk call alone and ends with the block.
        ForcedThreads threads(8);
        bulk = structures[1]->bondManager->createBonds(pairs);
    }
    EXPECT_EQ(bulk, made);
    // Of the 60 × 60 ordered draws, 60 have a = b and 119 involve the deleted atom, one of them
    // both: 178 of 3600 are refused, which leaves about 38000 of the 40000 pairs. Repeated pairs
    // do count, since Create allows duplicates.
    EXPECT_GT(made, 35000u);   // about one pair in twenty is refused
    EXPECT_TRUE(structures[1]->bondAngleJob.isDirty());

    const Structure& x = *structures[0];
    const Structure& y = *structures[1];
    scenetest::expectSameStorages(x, y);
    const auto* bonds = x.registry.find_storage<Scene::BondComponent>();
    ASSERT_NE(bonds, nullptr);
    std::size_t checked = 0;
    // Seen as its base class, the storage iterates over entities instead of component values.
    for (const entt::entity e : *static_cast<const entt::basic_sparse_set*>(bonds)) {
        const bool same = sameElement<Scene::CoordinateComponent>(x, y, e) &&
                          sameElement<Scene::BondConnectivityComponent>(x, y, e) &&
                          sameElement<Scene::NormalizedDirectionComponent>(x, y, e) &&
                          sameElement<Scene::BondTypeComponent>(x, y, e) &&
                          sameOptionalElement<Scene::BondColorComponent>(x, y, e) &&
                          sameElement<Scene::UnionStyleComponent>(x, y, e) &&
                          sameElement<Scene::LengthComponent>(x, y, e) && sameElement<Scene::RadiusComponent>(x, y, e) &&
                          x.registry.all_of<Scene::EnableLightingComponent>(e) ==
                              y.registry.all_of<Scene::EnableLightingComponent>(e);
        ASSERT_TRUE(same) << "bond " << entt::to_integral(e);
        ++checked;
    }
    // Without this count, a loop that visited too few bonds would pass unnoticed.
    EXPECT_EQ(checked, made);
    // Hydrogen bonds (about a quarter of the pairs) keep the default colours and store none.
    const auto* colours = y.registry.find_storage<Scene::BondColorComponent>();
    ASSERT_NE(colours, nullptr);
    // About three quarters of the bonds should store colours, which lies between the two limits.
    EXPECT_GT(colours->size(), made / 2);
    EXPECT_LT(colours->size(), made);
    EXPECT_EQ(bondTriples(*structures[1]), bondTriples(*structures[0]));
}

TEST(BondManagerBulk, EmptyAndAllRefusedCreateNothing)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    const std::uint32_t a = id(sceneAtom(s, 6, {0, 0, 0}));
    EXPECT_EQ(s.bondManager->createBonds({}), 0u);
    const BondCandidate refused[2] = {{a, a, 0.0f, 0, 0, 1}, {a, entt::to_integral(entt::entity{entt::null}), 0.0f, 0, 0, 1}};
    EXPECT_EQ(s.bondManager->createBonds(refused), 0u);
    EXPECT_TRUE(bondTriples(s).empty());
    // Marking the bond angles dirty depends on a bond having been made, not on the call itself.
    EXPECT_FALSE(s.bondAngleJob.isDirty());
}

}  // namespace
