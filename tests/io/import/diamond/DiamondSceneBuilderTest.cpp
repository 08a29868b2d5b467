// The Diamond scene build on Diamond 2 byte fixtures: atoms, space-group search, bonds,
// polyhedra, outlines, lines, planes, labels, camera and reference axes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <shared_mutex>
#include <string>
#include <vector>

#include "DiamondTestBytes.h"
#include "io/import/ReaderTestSupport.h"
#include "kernel/crystal/SpaceGroupTable.h"
#include "io/import/diamond/DiamondReader.h"
#include "scene/boxes/BoxEntity.h"
#include "scene/bonds/BondEntity.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/labels/LabelEntity.h"
#include "scene/lines/LineEntity.h"
#include "scene/polyhedra/PolyhedronEntity.h"
#include "scene/vectors/VectorEntity.h"
#include "scene/camera/CameraEntity.h"

namespace {

// Puts the file head in front of the given records, reads them and keeps list, reader and result
// together for the checks. Tests therefore pass records only, and for a document they pass its
// framing records too.
struct Dsf2Run {
    StructureList list;
    DiamondReader reader{DiamondFileKind::Dsf2};
    ImportResult result;

    explicit Dsf2Run(const std::string& records, DiamondFileKind kind = DiamondFileKind::Dsf2) : reader(kind)
    {
        std::istringstream in(kind == DiamondFileKind::Dsf2 ? dsf2File(records) : diamondDocument(records));
        result = reader.read(in, list, "test", {});
    }
    // Stricter than a present result: it asks for exactly one structure, which is what s()
    // returns. Assert ok() before using s() or the list helpers.
    bool ok() const { return result.present() && result.structures().size() == 1; }
    Structure& s() { return *result.structures()[0]; }
    std::string error() const { return reader.errors().empty() ? std::string() : reader.errors()[0]; }

    // Carries out a requested pool sort before copying the list, so positions such as bonds[0] are
    // steady within a test. The tests call it without holding the structure's lock, releasing it
    // first where needed.
    EntityLists::List list_(EntityLists::List EntityLists::*which)
    {
        sortPoolsIfRequested(s());
        return s().entityLists.copyOf(which);
    }
    // By default this gives the scene's atoms. The asymmetric unit and the unit cell have lists of
    // their own, which a caller names. The returned handles point into the run's structure and
    // must not outlive the run.
    std::vector<AtomEntity> atoms(EntityLists::List EntityLists::*which = &EntityLists::allAtoms)
    {
        std::vector<AtomEntity> out;
        for (entt::entity e : list_(which))
            out.emplace_back(&s(), e);
        return out;
    }
    template<typename T>
    const T* get(entt::entity e)
    {
        std::shared_lock hold(s().lock);
        return s().registry.try_get<T>(e);
    }
};

// In the Diamond 2 layout each row of the rotation is followed by its translation, so the ones
// stand at positions 1, 6 and 11.
const std::string kIdentityOp = operationsRecord(276, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}});

// A 10 Å cubic P1 cell with the given atoms.
std::string p1(std::initializer_list<AtomItem> atoms)
{
    // The operations have to come before the atoms, because an atom takes the images of the
    // operations read before it.
    return cellRecord(10, 10, 10) + spaceGroupRecord(100) + kIdentityOp + atomsRecord(atoms);
}

AtomItem at(std::uint8_t element, const char* label, float x, float y, float z)
{
    // The numbers are fractions of the cell, so 0.1 is 1 Å in the 10 Å cell. Without a cell, as in
    // the molecule test, they are taken as Å.
    AtomItem a{element, label};
    a.x = x;
    a.y = y;
    a.z = z;
    return a;
}

// =====================================================================================================
// Atoms
// =====================================================================================================

TEST(DiamondSceneBuilder, AsymmetricUnitAtomFields)
{
    // Each atom tests one or two conversions, and their order matters: a negative displacement
    // refers back to an atom before it.
    std::vector<AtomItem> items(6);
    // Element 200 is bounded to 118, the 8 label bytes are kept in full although no zero byte ends
    // them, and z = 1.3 wraps to 0.3, which is 3 Å.
    items[0] = at(200, "ABCDEFGH", 0.1f, 0.2f, 1.3f);   // element capped, 8-byte label, wrapped position
    // Charges are rounded to whole oxidation states with halves going away from zero: 2.5 gives 3,
    // and -2.5 on the next atom gives -3.
    items[0].charge = 2.5f;
    items[0].occupancy = 0.5f;
    items[0].displacementKind = 4;
    items[0].displacement = 0.02f;
    items[1] = at(8, "\xC5", 0, 0, 0);
    items[1].charge = -2.5f;
    // A negative occupancy is not taken over; the site comes out fully occupied, with 1.
    items[1].occupancy = -0.5f;
    items[1].displacementKind = 4;
    // A negative value is a factor on the displacement of an atom before it: 1.2 × 0.02 = 0.024.
    items[1].displacement = -1.2f;
    items[2] = at(26, "Fe1", 0, 0, 0);
    // Kind 5 holds B instead of U, and U = B / (8π²). One unit of B is 0.012665147, so 2.0 gives
    // about 0.02533, and the next atom's -1.5 rides on that value.
    items[2].displacementKind = 5;
    items[2].displacement = 2.0f;
    items[3] = at(26, "Fe2", 0, 0, 0);
    items[3].displacementKind = 5;
    items[3].displacement = -1.5f;
    items[4] = at(6, "C4", 0, 0, 0);   // anisotropic, its item after one of a greater index
    items[4].displacementKind = 1;
    items[5] = at(6, "C5", 0, 0, 0);
    // Kind 2 is the anisotropic form given as B: its 1.0 ends up as 0.012665147, whereas kind 1 is
    // taken as U unchanged.
    items[5].displacementKind = 2;
    Bytes aniso;
    // The count is followed by 52-byte items: atom index, six tensor numbers and 24 more bytes.
    // Atom 5 comes before atom 4 on purpose, as items are matched in rising atom order and the
    // late one for atom 4 is passed over.
    aniso.u32(0).u32(2);
    aniso.u32(5).f32s({1.0f, 1.0f, 1.0f, 0, 0, 0}).zeros(24);
    aniso.u32(4).f32s({0.01f, 0.01f, 0.01f, 0, 0, 0}).zeros(24);
    Dsf2Run run(cellRecord(10, 10, 10) + spaceGroupRecord(100) + kIdentityOp
        + atomsRecord({items[0], items[1], items[2], items[3], items[4], items[5]}) + record(289, aniso));
    ASSERT_TRUE(run.ok()) << run.error();
    const auto sites = run.atoms(&EntityLists::allAsymmetricUnitAtoms);
    ASSERT_EQ(sites.size(), 6u);
    EXPECT_EQ(sites[0].getTag(), "ABCDEFGH");
    EXPECT_EQ(sites[1].getTag(), "\xC3\x85");
    // The atom values are read with the structure's lock held, while the tags above are read
    // before it is taken. The other atom tests keep this split, and isVisible() is also called
    // without the lock.
    std::shared_lock hold(run.s().lock);
    EXPECT_EQ(sites[0].getElement(), 118);
    // Site ids count from 1 in file order, so atom 0 of the record is site 1.
    EXPECT_EQ(sites[0].getSiteId(), 1u);
    EXPECT_NEAR(sites[0].getFractionalCoordinate()[2], 0.3, 1e-6);
    EXPECT_NEAR(sites[0].getCoordinate()[2], 3.0, 1e-5);
    EXPECT_EQ(sites[0].getOxidationState(), 3);
    EXPECT_FLOAT_EQ(sites[0].getOccupancy(), 0.5f);
    EXPECT_NEAR(sites[0].getDisplacement().uij[0], 0.02, 1e-7);
    EXPECT_EQ(sites[1].getOxidationState(), -3);
    EXPECT_FLOAT_EQ(sites[1].getOccupancy(), 1.0f);
    EXPECT_NEAR(sites[1].getDisplacement().uij[0], 0.024, 1e-7);
    EXPECT_NEAR(sites[2].getDisplacement().uij[0], 2.0 * 0.012665147, 1e-8);
    EXPECT_NEAR(sites[3].getDisplacement().uij[0], 1.5 * 2.0 * 0.012665147, 1e-8);
    EXPECT_EQ(sites[4].getDisplacement().uij[0], 0.0);   // its item came after the item of atom 5
    EXPECT_NEAR(sites[5].getDisplacement().uij[0], 0.012665147, 1e-8);
    EXPECT_EQ(run.reader.flags()[5], 1);
    EXPECT_EQ(run.reader.flags()[8], 1);
}

// An atom after an anisotropic one rides on its Ueq, a third of the trace of the Cartesian
// tensor: in a cell with β = 120° the tensor U11 0.02, U22 0.03, U33 0.04, U12 0.003, U13 0.005,
// U23 0.001 has Ueq = ((U11 + U33 + 2·U13·cos β) / sin²β + U22) / 3 = 0.034444.
TEST(DiamondSceneBuilder, RidingDisplacementFollowsTheEquivalentIsotropicOne)
{
    AtomItem carbon = at(6, "C1", 0.1f, 0.2f, 0.3f);
    carbon.displacementKind = 1;
    AtomItem hydrogen = at(1, "H1", 0.15f, 0.2f, 0.3f);
    // Kind 4 with a negative factor makes the hydrogen ride on the carbon before it, although the
    // carbon's own displacement arrives in a later record. The factor can therefore be applied
    // only once both records are known.
    hydrogen.displacementKind = 4;
    hydrogen.displacement = -1.2f;
    Bytes aniso;
    aniso.u32(0).u32(1);
    aniso.u32(0).f32s({0.02f, 0.03f, 0.04f, 0.003f, 0.005f, 0.001f}).zeros(24);
    Dsf2Run run(cellRecord(10, 11, 12, 90, 120, 90) + spaceGroupRecord(100) + kIdentityOp
        + atomsRecord({carbon, hydrogen}) + record(289, aniso));
    ASSERT_TRUE(run.ok()) << run.error();
    const auto sites = run.atoms(&EntityLists::allAsymmetricUnitAtoms);
    ASSERT_EQ(sites.size(), 2u);
    std::shared_lock hold(run.s().lock);
    // With cos β = -0.5 and sin²β = 0.75 this is (0.055 / 0.75 + 0.03) / 3 = 0.034444, and the
    // hydrogen gets 1.2 times that, 0.041333. A plain mean of U11, U22 and U33 would give 0.03 and
    // 0.036, which the tolerance tells apart.
    const double ueq = ((0.02 + 0.04 + 2 * 0.005 * -0.5) / 0.75 + 0.03) / 3.0;
    EXPECT_NEAR(sites[1].getDisplacement().uij[0], 1.2 * ueq, 1e-6);   // the tensor was stored as floats
}

TEST(DiamondSceneBuilder, SceneAtomsCopyTheirUnitCellAtomsIntoTheirCells)
{
    // P -1: the site at (0.1, 0.2, 0.3) and its inverse; scene atoms of operation 1 shifted by
    // (1, 0, -1), an atom naming site -1 (no entity) and a bond to it (not created).
    const std::string ops = operationsRecord(276, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0}});
    // A scene atom lists its site, three cell shifts and an operation index. Bonds count the scene
    // atoms as recorded, including the one that gets no entity, so the bond to atom 2 leads
    // nowhere and is dropped while the file is still accepted.
    Dsf2Run run(cellRecord(10, 10, 10) + spaceGroupRecord(200) + ops + atomsRecord({at(6, "C1", 0.1f, 0.2f, 0.3f)})
        + sceneAtomsRecord({{0}, {0, 1, 0, -1, 1}, {-1}}) + bondsRecord({{0, 1}, {0, 2}}));
    ASSERT_TRUE(run.ok()) << run.error();
    const auto atoms = run.atoms();
    ASSERT_EQ(atoms.size(), 2u);
    std::shared_lock hold(run.s().lock);
    const auto f = atoms[1].getFractionalCoordinate();
    // The inversion comes first and the shift second: (-0.1, -0.2, -0.3) + (1, 0, -1) = (0.9,
    // -0.2, -1.3). The result is not wrapped back into the cell, since a scene atom may lie
    // outside it.
    EXPECT_NEAR(f[0], 1 - 0.1, 1e-6);
    EXPECT_NEAR(f[1], -0.2, 1e-6);
    EXPECT_NEAR(f[2], -1 - 0.3, 1e-6);
    EXPECT_NEAR(atoms[1].getCoordinate()[0], 9.0, 1e-5);
    EXPECT_EQ(atoms[1].getSiteId(), 1u);
    // The operation index counts from 0 as in the file, while the site id counts from 1. Both have
    // the value 1 here, but they are numbered differently.
    EXPECT_EQ(atoms[1].getSymmetryOperationIndex(), 1);
    // The lock is given up first because list_ may sort the pools before it copies the list.
    hold.unlock();
    EXPECT_EQ(run.list_(&EntityLists::allBonds).size(), 1u);
    EXPECT_EQ(run.reader.flags()[0], 1);
    EXPECT_EQ(run.reader.flags()[2], 1);
}

TEST(DiamondSceneBuilder, RefusedRecords)
{
    const std::string site = atomsRecord({at(6, "C1", 0.1f, 0.2f, 0.3f)});
    const std::string base = cellRecord(10, 10, 10) + spaceGroupRecord(100) + kIdentityOp + site;
    // The identity and a twofold rotation about b, which sends (x, y, z) to (-x, y, -z). P 1 lacks
    // the second, and several centred settings of number 5 have it.
    const std::string twoFold = operationsRecord(276, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0}});
    struct Case {
        const char* what;
        std::string records;
    } cases[] = {
        {"an operation the file lacks", base + sceneAtomsRecord({{0, 0, 0, 0, 1}})},
        {"a centring the setting lacks", base + sceneAtomsRecord({{0, 0, 0, 0, 0, 1}})},
        {"an operation the space group lacks", cellRecord(10, 10, 10) + spaceGroupRecord(100) + twoFold + site},
        // Number 5 without a hint: C 1 2 1, A 1 2 1 and I 1 2 1 all hold the two operations.
        {"several settings fit", cellRecord(10, 10, 10) + spaceGroupRecord(509) + twoFold + site},
    };
    // These records are well formed but contradict each other, so the whole file is refused.
    // Compare the scene atom with site -1 in the test above, which is merely left out.
    for (const Case& c : cases) {
        Dsf2Run run(c.records);
        EXPECT_FALSE(run.result.present()) << c.what;
        EXPECT_EQ(run.error(), "No valid DSF2 file found.") << c.what;
    }
}

TEST(DiamondSceneBuilder, SpaceGroupFoundFromTheOperations)
{
    // A Diamond code missing from the code table: the number range (99) and the operations
    // (those of P 4 m m) decide.
    const std::string p4mm = operationsRecord(276, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0},
        {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0}, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0},
        {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0}, {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, {0, -1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0},
        {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}});
    // 9999 / 100 leaves number 99 as the whole range. Among its settings the eight operations fit
    // P 4 m m, stored as 9900. Without them the unknown code would have nothing to settle on.
    Dsf2Run run(cellRecord(4, 4, 6) + spaceGroupRecord(9999) + p4mm + atomsRecord({at(6, "C1", 0.1f, 0.2f, 0.3f)}));
    ASSERT_TRUE(run.ok()) << run.error();
    const SpaceGroupCode code = getUnitCellContext(run.s())->spaceGroupData.code;
    EXPECT_EQ(code, 9900);
    EXPECT_EQ(run.reader.flags()[9], 1);
    // The point (0.1, 0.2, 0.3) lies on no symmetry element of the group, so each of the eight
    // operations gives an atom of its own.
    EXPECT_EQ(run.atoms(&EntityLists::allUnitCellAtoms).size(), 8u);

    // Diamond's own numbering: the hint of 36500 (R) picks the hexagonal R 3 over P 3; a code
    // without a hint leaves both, and the file is refused.
    const std::string r3 = operationsRecord(276, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0},
        {0, -1, 0, 0, 1, -1, 0, 0, 0, 0, 1, 0}, {-1, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0}});
    // R 3 is given on hexagonal axes, with a = b and γ = 120°, to match the threefold operations
    // above. There are no atoms: the search needs just the cell, the code and the operations.
    const std::string rest = cellRecord(5, 5, 12, 90, 90, 120);
    Dsf2Run hinted(rest + spaceGroupRecord(36500) + r3);
    ASSERT_TRUE(hinted.ok()) << hinted.error();
    // 36500 is beyond 230, so its number range is open and the operations alone fit more than one
    // group. The hint settles it on number 146, whose code is 14600.
    EXPECT_EQ(getUnitCellContext(hinted.s())->spaceGroupData.code, 14600);
    Dsf2Run unhinted(rest + spaceGroupRecord(36600) + r3);
    EXPECT_FALSE(unhinted.result.present());
}

TEST(DiamondSceneBuilder, CodeZeroMakesAMolecule)
{
    // Code 0 stands for no space group, so no cell record is given. The scene atoms still refer to
    // the atom record by index, although no sites are made from it.
    Dsf2Run run(spaceGroupRecord(0) + kIdentityOp + atomsRecord({at(6, "C1", 1.5f, 2.0f, -3.0f), at(8, "O1", 2.7f, 2.0f, -3.0f)})
        + sceneAtomsRecord({{0}, {1}}));
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_TRUE(run.atoms(&EntityLists::allAsymmetricUnitAtoms).empty());
    const auto atoms = run.atoms();
    ASSERT_EQ(atoms.size(), 2u);
    std::shared_lock hold(run.s().lock);
    // The numbers of the file stay as Å.
    EXPECT_NEAR(atoms[0].getCoordinate()[0], 1.5, 1e-6);
    EXPECT_NEAR(atoms[1].getCoordinate()[2], -3.0, 1e-6);
    // Site id 0 means that the atom belongs to no site, which fits the empty asymmetric unit
    // above; real site ids begin at 1.
    EXPECT_EQ(atoms[0].getSiteId(), 0u);
    EXPECT_EQ(atoms[1].getSiteId(), 0u);
}

TEST(DiamondSceneBuilder, DesignsAndDisplaySettings)
{
    DisplaySettings settings;
    settings.atomStyle = 3;
    // Beyond the range the scene accepts: the atom scale is expected to come out as 2.0.
    settings.atomScale = 5.0f;
    settings.background = 0x00102030;
    AtomItem typed = at(11, "Na1", 0, 0, 0);
    // The atom names type 0, and type 0 names design 0. That chain gives the site its look, while
    // a scene atom names its design directly in its seventh number.
    typed.type = 0;
    // A design has two radii, and the atom style decides which one counts. With style 3 here it is
    // the second, 1.9 and 1.0; the bounds test below, with default settings, takes the first.
    Dsf2Run run(p1({typed}) + atomTypeRecord(0)
        + atomDesignsRecord({atomDesign(0.8f, 1.9f, 0x000000FF, 1, 0.5f), atomDesign(0.3f, 1.0f, 0x00FF0000, 0, 0.0f)})
        + sceneAtomsRecord({{0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 1}}) + displaySettingsRecord(settings));
    ASSERT_TRUE(run.ok()) << run.error();
    auto atoms = run.atoms();
    ASSERT_EQ(atoms.size(), 2u);
    if (!atoms[0].isVisible())   // both copy site 1: their order is not fixed
        std::swap(atoms[0], atoms[1]);
    const Scene::SceneContext& scene = getSceneContext(run.s());
    EXPECT_FLOAT_EQ(scene.atomScale, 2.0f);
    // Red is the lowest byte: 0x00102030 has red 0x30, green 0x20 and blue 0x10.
    EXPECT_EQ(scene.backgroundFirstColor, (ColorRgba{0x30 / 255.0f, 0x20 / 255.0f, 0x10 / 255.0f, 1.0f}));
    EXPECT_EQ(run.reader.flags()[21], 1);
    std::shared_lock hold(run.s().lock);
    EXPECT_EQ(atoms[0].getStyle(), 3);
    EXPECT_FLOAT_EQ(atoms[0].getRadius(), 1.9f);
    EXPECT_EQ(atoms[0].getColor(), (ColorRgba{1, 0, 0, 0.5f}));
    // Opacity 0 and visibility 0: hidden, with an opaque colour.
    EXPECT_FLOAT_EQ(atoms[1].getRadius(), 1.0f);
    EXPECT_EQ(atoms[1].getColor(), (ColorRgba{0, 0, 1, 1}));
    hold.unlock();
    EXPECT_FALSE(atoms[1].isVisible());
    EXPECT_TRUE(atoms[0].isVisible());
    // The site took its type's design.
    const auto sites = run.atoms(&EntityLists::allAsymmetricUnitAtoms);
    // The first lock was released for isVisible() and for the list copy, so reading the site's
    // colour needs a new one.
    std::shared_lock again(run.s().lock);
    EXPECT_EQ(sites[0].getColor(), (ColorRgba{1, 0, 0, 0.5f}));
}

// =====================================================================================================
// Bonds, polyhedra, outlines, lines and planes
// =====================================================================================================

TEST(DiamondSceneBuilder, BondDesigns)
{
    // Kinds 1 and 3 replace the design's radius of 0.15 by a thin 0.02; 0, 4 and 7 keep it. Kinds
    // 3 and 4 give style 0, the others style 1. Kind 0 still creates the bond but hides it, so the
    // count below is 1 for each kind.
    struct Case {
        std::uint8_t kind;
        float radius;
        int style;
        bool visible;
    } cases[] = {{0, 0.15f, 1, false}, {1, 0.02f, 1, true}, {3, 0.02f, 0, true}, {4, 0.15f, 0, true}, {7, 0.15f, 1, true}};
    for (const Case& c : cases) {
        Dsf2Run run(p1({at(6, "C1", 0, 0, 0), at(6, "C2", 0.15f, 0, 0)}) + sceneAtomsRecord({{0}, {1}})
            + bondDesignsRecord({bondDesign(0.15f, 0x0000FF00, c.kind, 2, 0.75f)})
            + bondsRecord({{0, 1, 0}, {1, 0, 0}, {0, 1, 0, 0xFFFFFFFF, 129}}));
        ASSERT_TRUE(run.ok()) << run.error();
        const auto bonds = run.list_(&EntityLists::allBonds);
        ASSERT_EQ(bonds.size(), 1u) << int(c.kind);   // the reversed pair is a duplicate, the marker no bond
        BondEntity bond(&run.s(), bonds[0]);
        {
            std::shared_lock hold(run.s().lock);
            EXPECT_FLOAT_EQ(bond.getRadius(), c.radius) << int(c.kind);
            EXPECT_EQ(bond.getStyle(), c.style) << int(c.kind);
            // The design's colour is compared for style 1 only. Green comes from the second byte
            // of 0x0000FF00, and the alpha of 0.75 from the design's opacity.
            if (c.style == 1) {
                EXPECT_EQ(bond.getFirstColor(), (ColorRgba{0, 1, 0, 0.75f})) << int(c.kind);
            }
        }
        EXPECT_EQ(bond.isVisible(), c.visible) << int(c.kind);
        EXPECT_EQ(run.reader.flags()[2], 1);
    }
}

// Eight vertex positions per group, unused ones 0xFFFFFFFF.
std::string polyhedronRecord(std::uint32_t centre, std::vector<std::uint32_t> vertices, std::uint16_t faces = 1,
    float edgeWidth = 0.05f)
{
    // Fills the last group with unused positions, so 7 vertices become 8 in one group. The vertex
    // count written next is this rounded number, and the filler entries are what marks the unused
    // places.
    while (vertices.size() % 8 != 0)
        vertices.push_back(0xFFFFFFFFu);
    Bytes p;
    p.zeros(4).u32(centre).u16(static_cast<std::uint16_t>(vertices.size())).u16(static_cast<std::uint16_t>(vertices.size() / 8));
    // The fixed part comes to 92 bytes, 100 with tag and length. The first colour, red, is for the
    // edges and the second, blue, for the faces; the 0.5 near the end is the opacity of the faces.
    p.u16(faces).zeros(2).f32(edgeWidth).zeros(6).u32(0x000000FF).zeros(4).u32(0x00FF0000).zeros(48).f32(0.5f).zeros(2);
    for (std::size_t g = 0; g < vertices.size(); g += 8) {
        for (std::size_t k = 0; k < 8; ++k)
            p.u32(vertices[g + k]);
        // A group is 8 × 4 + 12 = 44 bytes, the step by which the record's size grows.
        p.zeros(12);
    }
    return record(308, p);
}

TEST(DiamondSceneBuilder, PolyhedraAndTheirVertexRadius)
{
    // A centre atom with an octahedron; a second polyhedron without centre shares four vertices.
    std::vector<AtomItem> items = {at(22, "Ti1", 0.5f, 0.5f, 0.5f), at(8, "O1", 0.7f, 0.5f, 0.5f), at(8, "O2", 0.3f, 0.5f, 0.5f),
        at(8, "O3", 0.5f, 0.7f, 0.5f), at(8, "O4", 0.5f, 0.3f, 0.5f), at(8, "O5", 0.5f, 0.5f, 0.7f), at(8, "O6", 0.5f, 0.5f, 0.3f)};
    DisplaySettings settings;
    settings.radiusFactor = 0.5f;
    // Scene atoms 0 to 6 copy the seven sites, and atom 7 names site -1 and gets no entity. The
    // first polyhedron lists vertex 6 twice, the second has no centre, and the third is centred on
    // atom 7.
    Dsf2Run run(cellRecord(10, 10, 10) + spaceGroupRecord(100) + kIdentityOp
        + atomsRecord({items[0], items[1], items[2], items[3], items[4], items[5], items[6]})
        + sceneAtomsRecord({{0}, {1}, {2}, {3}, {4}, {5}, {6}, {-1}}) + polyhedronRecord(0, {1, 2, 3, 4, 5, 6, 6})
        + polyhedronRecord(0xFFFFFFFFu, {1, 3, 5, 6}, 0, 0.0f) + polyhedronRecord(7, {1, 2, 3, 4})
        + displaySettingsRecord(settings));
    ASSERT_TRUE(run.ok()) << run.error();
    const auto polyhedra = run.list_(&EntityLists::allPolyhedra);
    ASSERT_EQ(polyhedra.size(), 3u);
    PolyhedronEntity centred(&run.s(), polyhedra[0]), free(&run.s(), polyhedra[1]), orphan(&run.s(), polyhedra[2]);
    EXPECT_EQ(centred.getTag(), "Polyhedron Ti1");
    const auto atoms = run.atoms();
    EXPECT_EQ(centred.getCenterAtom(), atoms[0].entity);
    // A centre that has no entity does not stop the polyhedron: it is created from its vertices
    // and left without a centre atom.
    EXPECT_EQ(orphan.getCenterAtom(), entt::null);
    std::shared_lock hold(run.s().lock);
    EXPECT_NEAR(centred.getPositionF()[0], 5.0f, 1e-5);
    // Without a centre atom the position is the mean of the vertices: (7 + 5 + 5 + 5) / 4 = 5.5
    // along x, and (5 + 5 + 7 + 3) / 4 = 5 along z.
    EXPECT_NEAR(free.getPositionF()[0], 5.5f, 1e-5);   // centroid of (7,5,5), (5,7,5), (5,5,7), (5,5,3)
    EXPECT_NEAR(free.getPositionF()[2], 5.0f, 1e-5);
    EXPECT_EQ(centred.getColor(), (ColorRgba{0, 0, 1, 0.5f}));
    // The second polyhedron was written with faces = 0, which turns its colour fully transparent
    // instead of using the opacity of 0.5.
    EXPECT_EQ(free.getColor().a, 0.0f);
    EXPECT_EQ(centred.getLineColor(), (ColorRgba{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(free.getLineWidth(), 0.0f);
    EXPECT_TRUE(Structure::hasValidHull(run.s().registry, centred.entity));
    // Each vertex atom halved once, however many polyhedra share it; the centre keeps its radius.
    const auto sites = run.s().entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms);
    EXPECT_FLOAT_EQ(atoms[1].getRadius() * 2.0f, AtomEntity(&run.s(), sites[1]).getRadius());
    // Atom 6 stands twice in the first polyhedron and again in the second, and atom 1 stands in
    // all three. The sites keep the radius from before the factor, so comparing with them shows
    // exactly one halving.
    EXPECT_FLOAT_EQ(atoms[6].getRadius() * 2.0f, AtomEntity(&run.s(), sites[6]).getRadius());
    EXPECT_FLOAT_EQ(atoms[0].getRadius(), AtomEntity(&run.s(), sites[0]).getRadius());
}

TEST(DiamondSceneBuilder, UnitCellOutline)
{
    // An item of kind 129 is no atom: its three shifts name a corner of the unit cell outline,
    // counted in cells.
    const auto marker = [](std::int8_t a, std::int8_t b, std::int8_t c) {
        SceneAtomItem m{0, a, b, c};
        m.kind = 129;
        return m;
    };
    // The markers span a box from their lowest to their highest corner, and each cell in it gets
    // an outline. From (0, 0, 0) to (2, 1, 1) that is two cells. A box with no extent along some
    // axis gives none. The signed-byte range would be 255³, over 16 million outlines, so none are
    // made and the file still loads.
    struct Case {
        const char* what;
        std::vector<SceneAtomItem> markers;
        std::vector<std::array<double, 3>> origins;
    } cases[] = {
        {"one cell", {marker(0, 0, 0), marker(1, 1, 1)}, {{0, 0, 0}}},
        {"two cells along a", {marker(0, 0, 0), marker(2, 1, 1)}, {{0, 0, 0}, {1, 0, 0}}},
        {"one corner", {marker(1, 1, 1), marker(1, 1, 1)}, {}},
        {"flat along c", {marker(0, 0, 0), marker(1, 1, 0)}, {}},
        {"the full signed-byte range", {marker(-128, -128, -128), marker(127, 127, 127)}, {}},
    };
    for (const Case& c : cases) {
        // The 306 record is put together by hand from the case's vector: a zero word, the number
        // of items, then the items themselves.
        Bytes items;
        items.u32(0).u32(static_cast<std::uint32_t>(c.markers.size()));
        for (const SceneAtomItem& m : c.markers)
            items.raw(m.bytes());
        Dsf2Run run(p1({at(6, "C1", 0, 0, 0)}) + record(306, items));
        ASSERT_TRUE(run.ok()) << c.what << ": " << run.error();
        const auto boxes = run.list_(&EntityLists::allBoxes);
        ASSERT_EQ(boxes.size(), c.origins.size()) << c.what;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            BoxEntity box(&run.s(), boxes[i]);
            EXPECT_EQ(box.getTag(), "Unit Cell");
            std::shared_lock hold(run.s().lock);
            const auto* o = run.s().registry.try_get<Scene::OriginComponent>(boxes[i]);
            ASSERT_NE(o, nullptr);
            // Origin and length are counted in cells and not in Å: the second box starts at 1,
            // although the cell edge is 10 Å. The comparison also fixes the order in which the
            // boxes are made.
            EXPECT_EQ((std::array<double, 3>{o->x, o->y, o->z}), c.origins[i]) << c.what;
            // No bond of kind 129 is given in these files, so the outline falls back to a width of
            // 0.05.
            EXPECT_FLOAT_EQ(box.getLineWidth(), 0.05f);
            EXPECT_EQ(box.getColor(), (ColorRgba{1, 1, 1, 1}));   // D without white background
            EXPECT_EQ(box.getLength(), (std::array<float, 3>{1, 1, 1}));
        }
    }
}

TEST(DiamondSceneBuilder, OutlineBondGivesColourAndWidthToBoxesAndAxes)
{
    SceneAtomItem m0{0, 0, 0, 0}, m1{0, 1, 1, 1};
    m0.kind = m1.kind = 129;
    DisplaySettings settings;
    settings.axes = 1;
    // The bond of kind 129 joins the two markers and creates no bond. Its design index leads to
    // the width of 0.07 and the red colour, which the outline takes over.
    Dsf2Run run(p1({at(6, "C1", 0, 0, 0)}) + sceneAtomsRecord({m0, m1}) + bondDesignsRecord({bondDesign(0.07f, 0x000000FF, 2, 0, 1)})
        + bondsRecord({{0, 1, 0, 0xFFFFFFFF, 129}}) + displaySettingsRecord(settings));
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_TRUE(run.list_(&EntityLists::allBonds).empty());
    const auto boxes = run.list_(&EntityLists::allBoxes);
    ASSERT_EQ(boxes.size(), 1u);
    const auto vectors = run.list_(&EntityLists::allVectors);
    ASSERT_EQ(vectors.size(), 3u);
    const char* names[] = {"Axis a", "Axis b", "Axis c"};
    for (int i = 0; i < 3; ++i) {
        VectorEntity v(&run.s(), vectors[static_cast<std::size_t>(i)]);
        EXPECT_EQ(v.getTag(), names[i]);
        std::shared_lock hold(run.s().lock);
        // In a cubic cell a, b and c lie along x, y and z, so axis i has its full 10 Å in
        // component i.
        EXPECT_NEAR(v.getDirection()[static_cast<std::size_t>(i)], 10.0, 1e-6);
        EXPECT_EQ(v.getType(), 1);
        // The axes take the colour of the outline bond as well, so a change to where that colour
        // comes from shows up in two places.
        EXPECT_EQ(v.getColor(), (ColorRgba{1, 0, 0, 1}));
    }
    std::shared_lock hold(run.s().lock);
    BoxEntity box(&run.s(), boxes[0]);
    EXPECT_FLOAT_EQ(box.getLineWidth(), 0.07f);
    EXPECT_EQ(box.getColor(), (ColorRgba{1, 0, 0, 1}));
}

TEST(DiamondSceneBuilder, LinesAndPlanes)
{
    // Points of lines and planes are in Å and not in fractions: (1, 2, 3) stays as it is in a 10 Å
    // cell. The last argument of 0 hides the line but still creates it. Record 417 holds four
    // corners, twelve numbers.
    Dsf2Run run(p1({at(6, "C1", 0, 0, 0)}) + lineRecord(416, "Edge", {1, 2, 3, 4, 5, 6}, 0x0000FF00, 0.5f, 0)
        + lineRecord(417, "Mirror", {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0}));
    ASSERT_TRUE(run.ok()) << run.error();
    const auto lines = run.list_(&EntityLists::allLines);
    ASSERT_EQ(lines.size(), 1u);
    LineEntity line(&run.s(), lines[0]);
    EXPECT_EQ(line.getTag(), "Edge");
    EXPECT_FALSE(line.isVisible());
    const auto polyhedra = run.list_(&EntityLists::allPolyhedra);
    // A plane becomes a flat polyhedron, not a line, which is why both lists are checked for
    // exactly one entry.
    ASSERT_EQ(polyhedra.size(), 1u);
    PolyhedronEntity plane(&run.s(), polyhedra[0]);
    EXPECT_EQ(plane.getTag(), "Mirror");
    std::shared_lock hold(run.s().lock);
    EXPECT_EQ(line.getColor(), (ColorRgba{0, 1, 0, 0.5f}));
    EXPECT_EQ(run.s().getLineEndpointsF(lines[0]).first, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(run.s().getLineEndpointsF(lines[0]).second, (std::array<float, 3>{4, 5, 6}));
    // The position is the mean of the four corners: (0 + 2 + 2 + 0) / 4 = 1 along x and along y.
    // The edge width is 0, so the plane shows its face alone.
    EXPECT_EQ(plane.getPositionF(), (std::array<float, 3>{1, 1, 0}));
    EXPECT_FLOAT_EQ(plane.getLineWidth(), 0.0f);
    EXPECT_EQ(plane.getColor(), (ColorRgba{0, 1, 0, 1}));
}

// The bounds every reader keeps: a design radius of 1e30, and a vertex factor that would take a
// radius past the largest one, give the largest the atom's properties accept; a scene atom 1e7 Å
// away (its fractions within their bound, in a cell of 1e5 Å) and a line to 1e30 Å are left out.
TEST(DiamondSceneBuilder, ValuesBeyondTheSharedBoundsAreBoundedOrLeftOut)
{
    AtomItem typed = at(11, "Na1", 0, 0, 0);
    typed.type = 0;
    DisplaySettings settings;
    {
        // The radius travels from the design to the scene atom and is bounded to 10000 on the way.
        // A design beyond the bound does not refuse the file.
        Dsf2Run run(p1({typed}) + atomTypeRecord(0) + atomDesignsRecord({atomDesign(1e30f, 1.0f, 0x000000FF, 1, 1.0f)})
                    + sceneAtomsRecord({{0}}) + displaySettingsRecord(settings));
        ASSERT_TRUE(run.ok()) << run.error();
        const auto atoms = run.atoms();
        ASSERT_EQ(atoms.size(), 1u);
        std::shared_lock hold(run.s().lock);
        EXPECT_DOUBLE_EQ(atoms[0].getRadius(), 10000.0);
    }
    {
        std::vector<AtomItem> items = {at(22, "Ti1", 0.5f, 0.5f, 0.5f), at(8, "O1", 0.7f, 0.5f, 0.5f),
            at(8, "O2", 0.3f, 0.5f, 0.5f), at(8, "O3", 0.5f, 0.7f, 0.5f)};
        // With type 0 the sites share one design, so each atom starts at 5000 and any difference
        // afterwards comes from the vertex factor.
        for (AtomItem& item : items)
            item.type = 0;
        settings.radiusFactor = 3.0f;
        Dsf2Run run(cellRecord(10, 10, 10) + spaceGroupRecord(100) + kIdentityOp
                    + atomsRecord({items[0], items[1], items[2], items[3]}) + atomTypeRecord(0)
                    + atomDesignsRecord({atomDesign(5000.0f, 1.0f, 0x000000FF, 1, 1.0f)})
                    + sceneAtomsRecord({{0}, {1}, {2}, {3}}) + polyhedronRecord(0, {1, 2, 3})
                    + displaySettingsRecord(settings));
        ASSERT_TRUE(run.ok()) << run.error();
        const auto atoms = run.atoms();
        ASSERT_EQ(atoms.size(), 4u);
        std::shared_lock hold(run.s().lock);
        EXPECT_DOUBLE_EQ(atoms[0].getRadius(), 5000.0);    // the centre
        EXPECT_DOUBLE_EQ(atoms[1].getRadius(), 10000.0);   // 5000 × 3, bounded
    }
    {
        // A shift of 100 cells of 1e5 Å puts the second atom 1e7 Å away. It and the far line are
        // dropped one by one, while the first atom and the near line stay and the file is
        // accepted.
        Dsf2Run run(cellRecord(1e5f, 1e5f, 1e5f) + spaceGroupRecord(100) + kIdentityOp
                    + atomsRecord({at(6, "C1", 0, 0, 0)}) + sceneAtomsRecord({{0}, {0, 100, 0, 0}})
                    + lineRecord(416, "Far", {0, 0, 0, 1e30f, 0, 0}) + lineRecord(416, "Near", {0, 0, 0, 1, 0, 0}));
        ASSERT_TRUE(run.ok()) << run.error();
        EXPECT_EQ(run.atoms().size(), 1u);
        const auto lines = run.list_(&EntityLists::allLines);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(LineEntity(&run.s(), lines[0]).getTag(), "Near");
    }
}

// =====================================================================================================
// Labels, camera and reference axes
// =====================================================================================================

TEST(DiamondSceneBuilder, AtomLabelTexts)
{
    // For kind 1 a label of letters followed by digits is split, and the format decides how the
    // number is joined: a space, nothing, ^ or ~ around it. Labels such as 12O or O12a do not
    // split and stay as written. Whole charges are printed without decimals, others with three. In
    // format 6 the sign follows the number, and a negative one is U+2212.
    struct Case {
        const char* label;
        std::uint8_t element;
        float charge;
        std::uint16_t kind, format;
        std::string text;
    } cases[] = {
        {"O12", 8, -999, 1, 2, "O^12^"},
        {"O12", 8, -999, 1, 0, "O 12"},
        {"O 12", 8, -999, 1, 1, "O12"},
        {"O12", 8, -999, 1, 3, "O~12~"},
        {"12O", 8, -999, 1, 2, "12O"},
        {"O12a", 8, -999, 1, 2, "O12a"},
        {"Fe1", 26, -999, 0, 1, "FE"},
        {"Fe1", 26, -999, 0, 0, "Fe"},
        {"O1", 8, -2, 3, 6, "O^2\u2212^"},
        {"Fe1", 26, 3, 3, 6, "Fe^3+^"},
        {"O1", 8, 0, 3, 6, "O^0^"},
        {"O1", 8, -2, 3, 0, "O-2"},
        {"O1", 8, -2, 3, 1, "O(-2)"},
        {"O1", 8, 1.5f, 3, 3, "O(+1.500)"},
        {"O1", 8, 1.5f, 4, 2, "+1.500"},
        {"O1", 8, 1.5f, 4, 3, "1.500"},
        {"O1", 8, 2, 4, 0, "+2"},
        {"O1", 8, 2, 2, 0, "2"},
        {"O1", 8, 2, 5, 0, ""},
    };
    for (const Case& c : cases) {
        AtomItem a = at(c.element, c.label, 0, 0, 0);
        a.charge = c.charge;
        SceneAtomItem shown{0};
        // The atom points to label record 0 by index. That record's own text is empty, so the text
        // checked here is built from kind, format and the atom's data.
        shown.label = 0;
        Dsf2Run run(p1({a}) + sceneAtomsRecord({shown}) + labelRecord(322, c.kind, c.format, "", 1));
        ASSERT_TRUE(run.ok()) << run.error();
        const auto labels = run.list_(&EntityLists::allLabels);
        // Kind 5 gives an empty text, yet the label is still created, so the count of 1 holds for
        // the last case as well.
        ASSERT_EQ(labels.size(), 1u) << c.text;
        LabelEntity label(&run.s(), labels[0]);
        EXPECT_EQ(label.getParent(), run.atoms()[0].entity);
        std::shared_lock hold(run.s().lock);
        EXPECT_EQ(label.getText(), c.text) << c.label << " " << c.kind << "/" << c.format;
        EXPECT_EQ(label.getType(), 2);
        EXPECT_EQ(label.getPivot(), (std::pair<float, float>{1.0f, 0.5f}));
        EXPECT_EQ(label.structure->registry.get<Scene::LabelDataComponent>(label.entity).font, "Arial");
    }
}

TEST(DiamondSceneBuilder, LabelsFindTheirObjects)
{
    // Two atom labels: label 0 is carried by atoms 0 and 1 (the first wins); label 1 by no atom.
    SceneAtomItem a0{0}, a1{1};
    a0.label = a1.label = 0;
    // Bond labels are numbered apart from atom labels: label 0 here is the first 323 record,
    // although two 322 records come before it.
    BondItem bond{0, 1};
    bond.label = 0;
    Dsf2Run run(p1({at(6, "C1", 0, 0, 0), at(6, "C2", 0.1234f, 0, 0)}) + sceneAtomsRecord({a0, a1})
        + labelRecord(322, 0, 0, "first") + labelRecord(322, 0, 0, "none") + bondsRecord({bond})
        + labelRecord(323, 0, 3, "") + freeLabelRecord(0, 0, "centre") + freeLabelRecord(14, -14, "corner")
        + freeLabelRecord(1, 1, ""));
    ASSERT_TRUE(run.ok()) << run.error();
    const auto labels = run.list_(&EntityLists::allLabels);
    // Six label records give four labels. The second atom label, which no atom carries, and the
    // free label with an empty text are left out.
    ASSERT_EQ(labels.size(), 4u);
    const auto atoms = run.atoms();
    LabelEntity atomLabel(&run.s(), labels[0]), bondLabel(&run.s(), labels[1]), centre(&run.s(), labels[2]),
        corner(&run.s(), labels[3]);
    EXPECT_EQ(atomLabel.getParent(), atoms[0].entity);
    std::shared_lock hold(run.s().lock);
    EXPECT_EQ(atomLabel.getText(), "first");
    // The atoms are 0.1234 × 10 = 1.234 Å apart, which format 3 writes in picometres with three
    // decimals.
    EXPECT_EQ(bondLabel.getText(), "123.400 pm");
    EXPECT_EQ(centre.getType(), 0);
    // Free labels are placed in view units from 0 to 1: (0, 0) is the middle at 0.5, and (14, -14)
    // reaches 1 and 0. Both points fit x / 28 + 0.5.
    EXPECT_EQ(run.s().getLabelPositionF(labels[2]), (std::array<float, 3>{0.5f, 0.5f, 0}));
    EXPECT_EQ(run.s().getLabelPositionF(labels[3]), (std::array<float, 3>{1.0f, 0.0f, 0}));
    EXPECT_EQ(corner.getText(), "corner");
}

TEST(DiamondSceneBuilder, BondLabelFormats)
{
    // Formats 3 and 1 give picometres, with and without the unit, and 2 and 0 do the same in Å. An
    // unknown format such as 9 falls back to the plain Å number. Kind 1 gives the bond's number
    // instead of its length.
    struct Case {
        std::uint16_t kind, format;
        std::string text;
    } cases[] = {{0, 3, "123.400 pm"}, {0, 2, "1.234 \u00C5"}, {0, 1, "123.400"}, {0, 0, "1.234"}, {0, 9, "1.234"}, {1, 3, "#4"}};
    for (const Case& c : cases) {
        BondItem labelled{0, 1};
        labelled.label = 0;
        // The labelled bond comes last of four distinct bonds, so its number is 4, counted from 1.
        // With one bond alone, counting from 0 or in another order would be harder to notice.
        Dsf2Run run(p1({at(6, "C1", 0, 0, 0), at(6, "C2", 0.1234f, 0, 0), at(6, "C3", 0, 0.2f, 0), at(6, "C4", 0, 0, 0.2f)})
            + sceneAtomsRecord({{0}, {1}, {2}, {3}}) + bondsRecord({{0, 2}, {0, 3}, {2, 3}, labelled})
            + labelRecord(323, c.kind, c.format, ""));
        ASSERT_TRUE(run.ok()) << run.error();
        const auto labels = run.list_(&EntityLists::allLabels);
        ASSERT_EQ(labels.size(), 1u);
        std::shared_lock hold(run.s().lock);
        EXPECT_EQ(LabelEntity(&run.s(), labels[0]).getText(), c.text);
    }
}

TEST(DiamondSceneBuilder, CameraFromTheDisplaySettings)
{
    DisplaySettings settings;
    settings.target[0] = 1;
    settings.target[1] = 2;
    settings.target[2] = 3;
    // The eye's distance is the dividend over the divisor, 10 / 2 = 5 Å. It lies along z from the
    // target (1, 2, 3), which puts the eye at (1, 2, 8).
    settings.dividend = 10;
    settings.divisor = 2;
    // The file gives percent and the scene a fraction, so 30 becomes 0.3.
    settings.probability = 30;
    settings.perspective = 1;
    Dsf2Run run(p1({at(6, "C1", 0, 0, 0)}) + displaySettingsRecord(settings));
    ASSERT_TRUE(run.ok()) << run.error();
    CameraEntity camera(&run.s(), getActiveCamera(run.s()));
    EXPECT_EQ(camera.getLookAt(), (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(camera.getPosition(), (std::array<float, 3>{1, 2, 8}));
    EXPECT_EQ(camera.getProjectionType(), 1);
    EXPECT_FLOAT_EQ(getSceneContext(run.s()).ellipsoidProbability, 0.3f);
    EXPECT_EQ(run.reader.flags()[22], 1);
    // These settings leave the axes off, so no vectors are made. The outline test above sets axes
    // = 1 and gets three.
    EXPECT_TRUE(run.list_(&EntityLists::allVectors).empty());

    // Shifts move eye and look-at point in Å, right (view direction × y) and up.
    settings.shiftX = 2;
    settings.shiftY = -1;
    Dsf2Run shifted(p1({at(6, "C1", 0, 0, 0)}) + displaySettingsRecord(settings));
    ASSERT_TRUE(shifted.ok());
    CameraEntity moved(&shifted.s(), getActiveCamera(shifted.s()));
    // The shift of 2 to the right and -1 up turns (1, 2, 3) into (3, 1, 3). The eye moves by the
    // same amount, so viewing direction and distance stay as they were.
    EXPECT_EQ(moved.getLookAt(), (std::array<float, 3>{3, 1, 3}));
    EXPECT_EQ(moved.getPosition(), (std::array<float, 3>{3, 1, 8}));

    // A divisor 0 keeps the eye finite.
    settings.divisor = 0;
    Dsf2Run zero(p1({at(6, "C1", 0, 0, 0)}) + displaySettingsRecord(settings));
    ASSERT_TRUE(zero.ok());
    for (float v : CameraEntity(&zero.s(), getActiveCamera(zero.s())).getPosition())
        EXPECT_TRUE(std::isfinite(v));

    // Without display settings: no camera changes, no axes, the default probability.
    Dsf2Run plain(p1({at(6, "C1", 0, 0, 0)}));
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.reader.flags()[22], 0);
    EXPECT_FLOAT_EQ(getSceneContext(plain.s()).ellipsoidProbability, 0.5f);
}

TEST(DiamondSceneBuilder, DefaultBackgroundDiffersBetweenTheFormats)
{
    DisplaySettings settings;
    settings.background = 0xFFFFFFFF;
    Dsf2Run dsf(p1({at(6, "C1", 0, 0, 0)}) + displaySettingsRecord(settings));
    ASSERT_TRUE(dsf.ok());
    EXPECT_EQ(getSceneContext(dsf.s()).backgroundFirstColor, (ColorRgba{1, 1, 1, 1}));

    // The same colour in a document's settings (527 bytes, the background 4 bytes lower).
    Bytes docSettings;
    docSettings.zeros(527).put32(148, 0xFFFFFFFF);
    // The smallest document frame that gives a structure: a header for one block with block 1 and
    // scene 1 active, the block itself, its settings and the end tag. A block without scenes is
    // shown on its own, which is the one structure that ok() asks for.
    const std::string block = record(0x2F3, Bytes().u32(0x300).u32(1).zeros(10).u32(1).u32(1)) + record(0x2F0, Bytes().u32(0x300).u32(1))
        + record(336, docSettings) + std::string(8, '\0');
    Dsf2Run doc(block, DiamondFileKind::Document);
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(getSceneContext(doc.s()).backgroundFirstColor, (ColorRgba{0, 0, 0, 1}));
}

// =====================================================================================================
// Truncated and corrupted files
// =====================================================================================================

std::string richFile()
{
    DisplaySettings settings;
    settings.axes = 1;
    settings.radiusFactor = 0.8f;
    SceneAtomItem m0{0, 0, 0, 0}, m1{1, 1, 1, 1};
    m0.kind = m1.kind = 129;
    m0.label = 0;
    BondItem b{0, 1, 0};
    b.label = 0;
    // Scene items 0 and 1 are outline markers, so the real atoms are items 2 and 3, which the
    // second bond joins. Adding an item in front would shift every index used by the bonds and the
    // polyhedron.
    return dsf2File(p1({at(6, "C1", 0, 0, 0), at(8, "O1", 0.12f, 0, 0)}) + atomTypeRecord(0)
        + atomDesignsRecord({atomDesign(0.5f, 1.5f, 0x00FF00, 1, 1)}) + sceneAtomsRecord({m0, m1, {0}, {1, 0, 0, 0, 0, 0, 0}})
        + bondDesignsRecord({bondDesign(0.1f, 0x0000FF, 2, 1, 1)}) + bondsRecord({b, {2, 3, 0}})
        + labelRecord(322, 1, 2, "") + labelRecord(323, 0, 2, "") + freeLabelRecord(1, 1, "text")
        + polyhedronRecord(0, {1, 2, 3}) + lineRecord(416, "L", {0, 0, 0, 1, 1, 1}) + lineRecord(417, "P", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0})
        + record(290, Bytes().u32(0).u32(5).raw("note").zeros(1)) + record(511, Bytes().u32(5).raw("Title"))
        + displaySettingsRecord(settings));
}

// Every prefix and a sample of byte corruptions of a file with every record kind: each parse
// ends with a result or one message. Run under the sanitizers for the reads.
TEST(DiamondSceneBuilder, PrefixAndCorruptionSweep)
{
    const std::string file = richFile();
    {
        // Dsf2Run adds the 12-byte head itself, so it is cut off here. The undamaged file must
        // load first: if it were refused early, the sweeps below would never reach the later
        // records.
        Dsf2Run whole(file.substr(12));
        ASSERT_TRUE(whole.ok()) << whole.error();
    }
    // The first 200 lengths are tried one by one, which covers cuts within the head and the first
    // records; after that each seventh is taken to keep the run short. The full length is not
    // among them, as it was read above.
    for (std::size_t n = 0; n < file.size(); n += (n < 200 ? 1 : 7)) {
        StructureList list;
        // A new reader for each prefix keeps the messages apart, since the check below counts
        // exactly one.
        DiamondReader reader(DiamondFileKind::Dsf2);
        std::istringstream in(file.substr(0, n));
        const ImportResult result = reader.read(in, list, "test", {});
        EXPECT_TRUE(result.present() || reader.errors().size() == 1) << n;
    }
    // The seed is fixed and the output of mt19937 is set by the C++ standard, so a failing trial
    // comes back with the same offset and value on each run.
    std::mt19937 random(7);
    for (int trial = 0; trial < 400; ++trial) {
        std::string bytes = file;
        // Offsets start after the 12-byte head, so the damage falls into the records and is not
        // spent on files refused at recognition.
        const std::size_t at = 12 + random() % (bytes.size() - 12);
        static constexpr std::uint8_t kValues[] = {0x00, 0xFF, 0x7F, 0x80, 0x01};
        // Even trials write one of five edge values, which tend to make lengths, counts and
        // indices extreme; odd trials write any byte.
        bytes[at] = static_cast<char>(trial % 2 == 0 ? kValues[random() % 5] : random() & 0xFF);
        StructureList list;
        DiamondReader reader(DiamondFileKind::Dsf2);
        std::istringstream in(bytes);
        const ImportResult result = reader.read(in, list, "test", {});
        // A damaged byte may still give a readable file, so both outcomes are accepted. What would
        // fail is a refusal with no message or with more than one, and the offset is printed for
        // it.
        EXPECT_TRUE(result.present() || reader.errors().size() == 1) << at;
    }
}

}  // namespace
