// The structure build commands through their events: what the refusals say, what a fill does on
// a structure without a cell, the sphere's fill range in an oblique cell, the removal of the
// periodicity and of loose atoms.
#include "actions/ActionsFixture.h"

#include "actions/commands/BuildCommands.h"
#include "actions/events/BuildCommandsEvents.h"
#include "crystal/PeriodicFixture.h"
#include "crystal/UnitCellExpansion.h"
#include "chemistry/BondManager.h"
#include "chemistry/ExpandAsymmetricUnitCommand.h"
#include "scene/Components.h"
#include "scene/labels/LabelEntity.h"

#include <cmath>

namespace {

// Sends the build commands' events through the application and checks what they report and what
// they change. The recorder collects the notifications and undo step kinds that the listeners send
// out, while the fixture connects it, owns the structure and offers send, which clears the
// recorder, queues one event and runs a frame. After that a test compares the recorder, the entity
// lists and the services' warnings with what it expects. Periodic cases first set a cell, list the
// asymmetric unit and expand it, since the fills copy the resulting cell atoms.
struct ResultRecorder
{
    std::vector<std::string> texts;
    std::vector<std::uint16_t> steps;
    void onNotification(NotificationEvent& e) { texts.push_back(e.text); }
    void onStep(RecordUndoStepEvent& e) { steps.push_back(e.kind); }
};

class BuildCommandsTest : public ActionsFixture
{
protected:
    void SetUp() override
    {
        ActionsFixture::SetUp();
        app->dispatcher.sink<NotificationEvent>().connect<&ResultRecorder::onNotification>(results);
        app->dispatcher.sink<RecordUndoStepEvent>().connect<&ResultRecorder::onStep>(results);
        s = addStructure();
    }
    void TearDown() override
    {
        // The dispatcher holds the recorder's address, so both connections are cut while the
        // recorder still exists.
        app->dispatcher.disconnect(&results);
        // Gives up the test's share of the structure before the base fixture takes down its
        // surroundings.
        s.reset();
        ActionsFixture::TearDown();
    }
    template<typename E>
    void send(E event)
    {
        // Leaves just this event's results to compare. It assigns in place, so the connected
        // address stays valid; the warnings kept by the services are not cleared and add up over
        // several sends.
        results = {};
        // Queued rather than triggered, so the listener runs within the frame that follows.
        app->enqueue<E>(std::move(event));
        frame();
        s->entityLists.sortPools();
    }
    entt::entity atom(double x, double y = 0.0, double z = 0.0)
    {
        return s->atomManager.createAtom(6, {x, y, z}, "C", AtomKind::SceneAtom).entity;
    }
    // Sorts first, so that entities made outside send are listed too, and returns a copy that
    // later changes do not touch.
    EntityLists::List listOf(const EntityLists::List EntityLists::*list)
    {
        s->entityLists.sortPools();
        return s->entityLists.copyOf(list);
    }

    ResultRecorder results;
    std::shared_ptr<Structure> s;
};

} // namespace

TEST_F(BuildCommandsTest, NonPeriodicStructuresAreRefusedWithTheActionsName)
{
    atom(0);
    const std::uint32_t one = entt::to_integral(atom(1.5));
    struct Case {
        std::function<void()> post;
        const char* text;
    };
    // The prefix depends on the event: Grow Structure uses the name it carries, and Complete
    // Fragments turns singular when atoms are given and plural when the list is empty. Texts are
    // compared exactly, down to the full stop.
    const std::vector<Case> cases{
        {[&] { send(GrowStructureEvent{.structure = s, .atoms = {}, .name = "Grow Structure", .adjustView = 1}); }, "Grow Structure: no periodic structure"},
        {[&] { send(GrowStructureEvent{.structure = s, .atoms = {one}, .name = "Expand Coordination Sphere"}); },
         "Expand Coordination Sphere: no periodic structure"},
        {[&] { send(CompleteFragmentsEvent{s, {one}, 0}); }, "Complete Fragment: structure is non-periodic."},
        {[&] { send(CompleteFragmentsEvent{s, {}, 0}); }, "Complete Fragments: structure is non-periodic."},
        {[&] { send(ReduceStructureEvent{s}); }, "Reduce Structure: no periodic structure"},
    };
    for (const Case& c : cases) {
        c.post();
        EXPECT_EQ(results.texts, std::vector<std::string>{c.text});
        EXPECT_TRUE(results.steps.empty()) << c.text;
    }
    send(FillSphereEvent{s, {0, 0, 0}, 0.0f, 5.0f, 1, 0});
    EXPECT_TRUE(results.texts.empty());
    EXPECT_TRUE(results.steps.empty()) << "Fill Sphere stops silently";
}

TEST_F(BuildCommandsTest, FillUnitCellWithoutACellStillBondsAndRecords)
{
    atom(0);
    atom(1.5);
    s->entityLists.sortPools();
    // Without a cell there is nothing to copy, so the two atoms stay two; yet the command goes on
    // to bond the pair 1.5 apart, record a step and request a redraw.
    send(FillCellRangeEvent{s, {0, 0, 0, 1, 1, 1}, 1, 0});
    EXPECT_EQ(listOf(&EntityLists::allAtoms).size(), 2u);
    EXPECT_EQ(listOf(&EntityLists::allBonds).size(), 1u);
    EXPECT_EQ(results.steps, std::vector<std::uint16_t>{0});
    EXPECT_EQ(getSceneContext(*s).redrawRequested, 1);
}

TEST_F(BuildCommandsTest, ReduceWithNothingLeftSaysSoInItsOwnSpelling)
{
    // A cell without atoms passes the periodicity check and reaches the later refusal, whose
    // "structure" is in lower case, unlike the one above.
    periodictest::setCell(*s, 1, 5, 5, 5);
    send(ReduceStructureEvent{s});
    EXPECT_EQ(results.texts, std::vector<std::string>{"Reduce structure: no more atoms"});
    EXPECT_TRUE(results.steps.empty());
}

TEST_F(BuildCommandsTest, SphereRangeCoversTheWholeSphereInAnObliqueCell)
{
    periodictest::setCell(*s, 1, 4, 5, 6, 60, 70, 50);
    const Scene::UnitCellContext& cell = *getUnitCellContext(*s);
    const Vec3f centre{1.0f, 2.0f, 1.5f};
    const float radius = 6.0f;
    float lo[3], hi[3];
    // lo and hi are in the cell's own coordinates, the ones applyCellMatrixF yields for the
    // sampled points below.
    sphereFillRange(cell, centre, radius, lo, hi);
    // Points of the sphere along many directions all fall inside the range.
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 20; ++j) {
            // Polar angles are taken at the middle of 20 bands, 4.5° to 175.5°, and azimuths every
            // 9°.
            const float theta = 3.14159265f * (j + 0.5f) / 20.0f, phi = 6.2831853f * i / 40.0f;
            const Vec3f p{centre.x + radius * std::sin(theta) * std::cos(phi),
                          centre.y + radius * std::sin(theta) * std::sin(phi), centre.z + radius * std::cos(theta)};
            const Vec3f f = applyCellMatrixF(cell, p);
            const float v[3] = {f.x, f.y, f.z};
            for (int k = 0; k < 3; ++k) {
                // The small tolerance absorbs float rounding where a sample touches the bound.
                EXPECT_GE(v[k], lo[k] - 1e-5f);
                EXPECT_LE(v[k], hi[k] + 1e-5f);
            }
        }
    // Transforming only the minimum and the maximum corner would leave part of the sphere out.
    const Vec3f fmin = applyCellMatrixF(cell, {centre.x - radius, centre.y - radius, centre.z - radius});
    const Vec3f fmax = applyCellMatrixF(cell, {centre.x + radius, centre.y + radius, centre.z + radius});
    // Proves that the chosen cell is oblique enough to tell the two methods apart: on a or b the
    // true lower bound lies more than 0.05 below the one from the corners.
    EXPECT_TRUE(lo[0] < std::min(fmin.x, fmax.x) - 0.05f || lo[1] < std::min(fmin.y, fmax.y) - 0.05f);
}

TEST_F(BuildCommandsTest, FillSphereKeepsTheCentreAtomAndIgnoresAnEmptyShell)
{
    periodictest::setCell(*s, 1, 5, 5, 5);
    // The fraction 0.5 of an edge of 5 puts the atom at 2.5 on each axis, exactly the centre of
    // the spheres below.
    periodictest::addAtom(*s, 6, {0.5, 0.5, 0.5});
    periodictest::list(*s, &EntityLists::allAsymmetricUnitAtoms);
    ASSERT_TRUE(expandAsymmetricUnit(*s));
    send(FillSphereEvent{s, {2.5f, 2.5f, 2.5f}, 1.0f, 1.0f, 0, 0});
    EXPECT_TRUE(results.steps.empty()) << "equal radii: ignored";
    // The nearest copies are one edge, 5, away, so a radius of 4.9 takes in the centre atom alone.
    send(FillSphereEvent{s, {2.5f, 2.5f, 2.5f}, 0.0f, 4.9f, 0, 0});
    EXPECT_EQ(listOf(&EntityLists::allAtoms).size(), 1u) << "distance 0 belongs to a shell starting at 0";
    EXPECT_EQ(results.steps, std::vector<std::uint16_t>{0});
    // The centre atom already exists from the previous fill and is not made twice: 1 + 6 = 7, not
    // 8.
    send(FillSphereEvent{s, {2.5f, 2.5f, 2.5f}, 0.0f, 5.0f, 0, 0});
    EXPECT_EQ(listOf(&EntityLists::allAtoms).size(), 7u) << "the six neighbours at 5 Å, both bounds inclusive";
}

// Whatever road sends it, a fill whose estimate passes the maximum makes nothing and says why;
// one just within it fills. 1,000 cell atoms: 4 × 4 × 4 cells are 64,000 atoms, 5 × 5 × 5 are
// 125,000.
TEST_F(BuildCommandsTest, ACellRangeFillPastTheMaximumIsRefusedWithAWarning)
{
    periodictest::setCell(*s, 1, 10, 10, 10);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            for (int k = 0; k < 10; ++k)
                periodictest::addAtom(*s, 6, {i / 10.0, j / 10.0, k / 10.0});
    periodictest::list(*s, &EntityLists::allAsymmetricUnitAtoms);
    ASSERT_TRUE(expandAsymmetricUnit(*s));
    ASSERT_EQ(listOf(&EntityLists::allUnitCellAtoms).size(), 1000u);
    // Counted after the expansion, so that the refused fill is compared with the state just before
    // it.
    const std::size_t before = listOf(&EntityLists::allAtoms).size();

    send(FillCellRangeEvent{s, {0, 0, 0, 5, 5, 5}, 0, 0});
    EXPECT_EQ(listOf(&EntityLists::allAtoms).size(), before) << "nothing made";
    EXPECT_TRUE(results.steps.empty()) << "and no step recorded";
    ASSERT_EQ(services.warnings.size(), 1u);
    EXPECT_NE(services.warnings[0].find("maximum of 100000 atoms"), std::string::npos) << services.warnings[0];

    send(FillCellRangeEvent{s, {0, 0, 0, 4, 4, 4}, 0, 0});
    // A lower bound, because atoms on the far faces at 4.0 may come on top of the 64 · 1000.
    EXPECT_GE(listOf(&EntityLists::allAtoms).size(), 64000u);
    // Still the one warning of the refused fill, which send does not clear.
    EXPECT_EQ(services.warnings.size(), 1u);
}

TEST_F(BuildCommandsTest, RemovePeriodicityKeepsPositionsAndDropsTheCellObjects)
{
    periodictest::setCell(*s, 1, 4, 5, 6);
    periodictest::addAtom(*s, 6, {0.25, 0.5, 0.75});
    periodictest::list(*s, &EntityLists::allAsymmetricUnitAtoms);
    ASSERT_TRUE(expandAsymmetricUnit(*s));
    send(FillCellRangeEvent{s, {0, 0, 0, 1, 1, 1}, 0, 0});
    const EntityLists::List scene = listOf(&EntityLists::allAtoms);
    ASSERT_EQ(scene.size(), 1u);
    // Read before the cell is removed; the block frees the lock before the following calls change
    // the structure.
    std::array<double, 3> before{};
    {
        std::shared_lock hold(s->lock);
        before = AtomEntity(s.get(), scene[0]).getCoordinate();
    }
    s->boxManager.createBox("Unit Cell");
    const auto label = [&](const char* tag) {
        LabelEntity l = s->labelManager.createLabel(1);
        l.setTag(tag);
        return l.entity;
    };
    // Three labels that differ just after "Unit Cell": a space, nothing, and further letters. The
    // first goes, so two remain.
    label("Unit Cell a");
    const entt::entity exact = label("Unit Cell");
    const entt::entity other = label("Unit Cellar");

    send(RemovePeriodicityEvent{s});
    EXPECT_EQ(results.steps, std::vector<std::uint16_t>{0});
    EXPECT_TRUE(results.texts.empty());
    EXPECT_FALSE(isValidPeriodicCell(*s));
    EXPECT_TRUE(listOf(&EntityLists::allAsymmetricUnitAtoms).empty());
    EXPECT_TRUE(listOf(&EntityLists::allUnitCellAtoms).empty());
    EXPECT_TRUE(listOf(&EntityLists::allBoxes).empty());
    EXPECT_EQ(listOf(&EntityLists::allLabels).size(), 2u);
    EXPECT_TRUE(s->labelManager.isLabel(exact)) << "a tag of exactly \"Unit Cell\" stays";
    EXPECT_TRUE(s->labelManager.isLabel(other)) << "only \"Unit Cell \" with its space goes";
    std::shared_lock hold(s->lock);
    const AtomEntity a(s.get(), scene[0]);
    EXPECT_EQ(a.getCoordinate(), before);
    // With no cell left the fractional coordinate equals the Cartesian one, (1, 2.5, 4.5) for this
    // atom.
    EXPECT_EQ(a.getFractionalCoordinate(), before);
    // The links to the asymmetric unit, whose atoms are gone, are reset to 0.
    EXPECT_EQ(a.getSiteId(), 0u);
    EXPECT_EQ(a.getSymmetryOperationIndex(), 0);
}

TEST_F(BuildCommandsTest, RemoveLooseAtomsLeavesHiddenOnesAndBondedOnes)
{
    // The atom at 20 is as unbonded as the one at 10, so being hidden is what saves it.
    const entt::entity a = atom(0), b = atom(1.5), loose = atom(10), hidden = atom(20);
    s->bondManager->createBond(a, b, 1, BondCreationMode::Create);
    EntityHandle(s.get(), hidden).setVisible(false);
    s->entityLists.sortPools();
    send(RemoveLooseAtomsEvent{s});
    EXPECT_EQ(results.steps, std::vector<std::uint16_t>{0});
    EXPECT_FALSE(s->atomManager.isAtom(loose));
    EXPECT_TRUE(s->atomManager.isAtom(hidden));
    EXPECT_TRUE(s->atomManager.isAtom(a));
}
