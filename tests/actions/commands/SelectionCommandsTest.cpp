// The selection commands through their events: list selections, element classes, inversion,
// the unit cell, growing, reducing, whole molecules and deletion, with their texts and steps.
#include "actions/ActionsFixture.h"

#include "actions/commands/SelectionCommands.h"
#include "actions/events/SelectionEvents.h"
#include "actions/events/UndoEvents.h"
#include "scene/SceneFixture.h"
#include "chemistry/BondManager.h"
#include "chemistry/BondRule.h"
#include "scene/boxes/BoxEntity.h"
#include "scene/Components.h"
#include "scene/SceneFixture.h"
#include "history/UndoHistory.h"

#include <cmath>
#include <limits>

namespace {

// The result events one command triggers, in order.
struct ResultRecorder
{
    std::vector<std::string> texts;
    std::vector<std::uint16_t> steps;
    // Counted apart from texts and steps, because some commands post the update without either of
    // them.
    int structureUpdates = 0;
    void onNotification(NotificationEvent& e) { texts.push_back(e.text); }
    void onStep(RecordUndoStepEvent& e) { steps.push_back(e.kind); }
    void onUpdate(StructureChangedEvent&) { ++structureUpdates; }
    void clear()
    {
        texts.clear();
        steps.clear();
        structureUpdates = 0;
    }
};

class SelectionCommandsTest : public ActionsFixture
{
protected:
    void SetUp() override
    {
        ActionsFixture::SetUp();
        // The recorder is bound by address, so it must outlive these connections; TearDown removes
        // them.
        app->dispatcher.sink<NotificationEvent>().connect<&ResultRecorder::onNotification>(results);
        app->dispatcher.sink<RecordUndoStepEvent>().connect<&ResultRecorder::onStep>(results);
        app->dispatcher.sink<StructureChangedEvent>().connect<&ResultRecorder::onUpdate>(results);
        s = addStructure();
    }
    void TearDown() override
    {
        // Removes every connection bound to this recorder at once, while app can still be used.
        app->dispatcher.disconnect(&results);
        s.reset();
        ActionsFixture::TearDown();
    }

    // The counter gives each atom its own name, A1, A2 and so on. GoogleTest builds a new fixture
    // for each test, so the count starts again at 0.
    entt::entity atom(std::uint8_t element, double x, double y = 0.0, double z = 0.0)
    {
        return s->atomManager.createAtom(element, {x, y, z}, "A" + std::to_string(++named), AtomKind::SceneAtom).entity;
    }
    entt::entity bond(entt::entity a, entt::entity b)
    {
        return s->bondManager->createBond(a, b, 1, BondCreationMode::Create).entity;
    }
    void sync() { s->entityLists.sortPools(); }
    // Goes through the selection directly, so no text or step is recorded. A refused entity fails
    // the test. Tests that need a fresh start deselect first.
    void select(const std::vector<entt::entity>& ids)
    {
        for (const entt::entity e : ids)
            ASSERT_TRUE(s->selection.setSelected(e, true));
        sync();
    }
    // Sorted by entity, because the order of selecting does not matter to these tests; expected
    // values go through sorted for the same reason.
    std::vector<entt::entity> selected()
    {
        sync();
        std::vector<entt::entity> out = s->entityLists.copyOf(&EntityLists::selectedRenderables);
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<entt::entity> sorted(std::vector<entt::entity> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // trigger runs the listeners before it returns, so the results are complete on the next line.
    // They are cleared first and thus belong to this event alone.
    template<typename E>
    void send(E event)
    {
        results.clear();
        app->dispatcher.trigger(std::move(event));
        sync();
    }

    ResultRecorder results;
    std::shared_ptr<Structure> s;
    int named = 0;
};

// Selection changes are recorded with this kind, while deletion, which alters the structure
// itself, uses the whole step below.
constexpr std::uint16_t kSelectionStep = 4;
constexpr std::uint16_t kWholeStep = 0;

} // namespace

TEST_F(SelectionCommandsTest, MetalSetIsTheBondTablesMetalFlag)
{
    // Covers each value that 7 bits can hold, so the function and the table cannot drift apart for
    // any element number.
    for (unsigned z = 0; z < 128; ++z)
        EXPECT_EQ(isMetalElement(static_cast<std::uint8_t>(z)), elementBondTable[z].isMetal != 0) << "Z = " << z;
    // 26 + 128 = 154, whose low 7 bits are 26 again, which is iron.
    EXPECT_EQ(isMetalElement(26 + 128), true) << "only the low 7 bits count";
}

TEST_F(SelectionCommandsTest, ListCommandsFollowModeAndFilterButAlwaysRecord)
{
    // One metal, two ordinary non-metals and an atom of element 0, with a bond and a box added so
    // that the filter has something to leave out.
    const entt::entity c = atom(6, 0), fe = atom(26, 2), h = atom(1, 4), dummy = atom(0, 6);
    const entt::entity b = bond(c, fe);
    const entt::entity box = s->boxManager.createBox().entity;
    sync();

    s->selection.filter = SelectionFilter::Atoms;
    send(SelectAllEvent{s});
    EXPECT_EQ(selected(), sorted({c, fe, h, dummy}));
    EXPECT_EQ(results.texts, std::vector<std::string>{"Select All"});
    EXPECT_EQ(results.steps, std::vector<std::uint16_t>{kSelectionStep});
    EXPECT_EQ(results.structureUpdates, 1);

    // Lifted so that the bond and box commands further down can take effect.
    s->selection.filter = SelectionFilter::NoFilter;
    send(DeselectAllEvent{s});
    EXPECT_TRUE(selected().empty());
    send(SelectNonMetalAtomsEvent{s});
    EXPECT_EQ(selected(), sorted({c, h, dummy})) << "element 0 and hydrogen are non-metals";
    send(SelectMetalAtomsEvent{s});
    // Carbon, hydrogen and element 0 were selected by the earlier command; removing them leaves
    // the iron.
    send(DeselectNonMetalAtomsEvent{s});
    EXPECT_EQ(selected(), std::vector<entt::entity>{fe});
    send(SelectBondsEvent{s});
    // These two commands add to the iron atom instead of replacing it.
    send(SelectBoxesEvent{s});
    EXPECT_EQ(selected(), sorted({fe, b, box}));

    // Mode off: nothing is selected, yet the step and the text follow; deselecting still works,
    // except for the element pair, which does nothing at all with the mode off.
    s->selection.mode = SelectionMode::Off;
    send(SelectAllEvent{s});
    EXPECT_EQ(selected(), sorted({fe, b, box}));
    EXPECT_EQ(results.texts, std::vector<std::string>{"Select All"});
    EXPECT_EQ(results.steps, std::vector<std::uint16_t>{kSelectionStep});
    send(DeselectElementEvent{s, 26});
    EXPECT_EQ(selected(), sorted({fe, b, box}));
    // The results were cleared before this event, so the step is its own, recorded although the
    // iron stayed selected.
    EXPECT_EQ(results.steps, std::vector<std::uint16_t>{kSelectionStep});
    send(DeselectAllEvent{s});
    EXPECT_TRUE(selected().empty());

    s->selection.mode = SelectionMode::Add;
    send(SelectElementEvent{s, 1});
    EXPECT_EQ(selected(), std::vector<entt::entity>{h});
}

TEST_F(SelectionCommandsTest, InvertFlipsVisibleEntitiesOnlyAndIsSilentWithoutChange)
{
    const entt::entity a = atom(6, 0), b = atom(6, 2), hidden = atom(6, 4);
    select({a, hidden});
    // Hidden only after it was selected, so it enters the inversion as a selected but invisible
    // atom.
    EntityHandle(s.get(), hidden).setVisible(false);
    sync();
    send(InvertSelectionEvent{s});
    EXPECT_EQ(selected(), sorted({b, hidden})) << "the hidden atom keeps its state";
    EXPECT_EQ(results.texts, std::vector<std::string>{"Invert Selection"});
    EXPECT_EQ(results.steps, std::vector<std::uint16_t>{kSelectionStep});

    // With the mode off nothing flips, and unlike Select All this command then records no step and
    // shows no text.
    s->selection.mode = SelectionMode::Off;
    send(InvertSelectionEvent{s});
    EXPECT_EQ(selected(), sorted({b, hidden}));
    EXPECT_TRUE(results.texts.empty());
    EXPECT_TRUE(results.steps.empty());
}

TEST_F(SelectionCommandsTest, UnitCellIncludesBothFacesAndOnlyBondsInside)
{
    scenetest::setCell(*s, 5, 5, 5, 90, 90, 90);
    // Creates the atom at the origin first and then moves it by fractional coordinates. The
    // exclusive lock covers only the write, not the creation.
    const auto at = [&](double fx, double fy, double fz) {
        const entt::entity e = atom(6, 0);
        std::unique_lock hold(s->lock);
        AtomEntity(s.get(), e).setFractionalCoordinate({fx, fy, fz});
        return e;
    };
    // Opposite corners of the cell: both 0 and 1 count as inside, so the range is closed at each
    // end.
    const entt::entity zero = at(0, 0, 0), one = at(1, 1, 1), middle = at(0.5, 0.5, 0.5);
    // Just 0.0000001 past the face and already outside, so no tolerance is applied.
    const entt::entity beyond = at(1.0000001, 0.5, 0.5);
    // Every ordered comparison with NaN is false. A check that asks for "within 0 and 1" rejects
    // it, whereas one that only rejects "below 0 or above 1" would let it in.
    const entt::entity nan = at(std::numeric_limits<double>::quiet_NaN(), 0.5, 0.5);
    // A bond counts only if both its atoms do: the second one has an end beyond the face and is
    // left out.
    const entt::entity inside = bond(zero, middle), outside = bond(middle, beyond);
    (void)nan;
    (void)outside;
    sync();
    send(SelectAtomsInUnitCellEvent{s});
    EXPECT_EQ(selected(), sorted({zero, one, middle, inside}));
    EXPECT_EQ(results.steps, std::vector<std::uint16_t>{kSelectionStep});
    send(DeselectAtomsInUnitCellEvent{s});
    EXPECT_TRUE(selected().empty());

    {
        // The block ends the lock before the event is sent, so the listeners do not run under it.
        std::unique_lock hold(s->lock);
        initUnitCellContext(*getUnitCellContext(*s));   // no space group: not periodic
    }
    send(SelectAtomsInUnitCellEvent{s});
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(results.steps.empty());
}

TEST_F(SelectionCommandsTest, GrowGoesOneBondStepAndSaysWhyWhenItCannot)
{
    const entt::entity a = atom(6, 0), b = atom(6, 1.5), c = atom(6, 3);
    const entt::entity ab = bond(a, b), bc = bond(b, c);
    select({b});
    send(GrowSelectionEvent{s});
    // Bonds and atoms alternate: from an atom the first step takes its bonds, the next takes the
    // atoms at their far ends.
    EXPECT_EQ(selected(), sorted({b, ab, bc}));
    EXPECT_EQ(results.texts, std::vector<std::string>{"Grow Selection"});
    send(GrowSelectionEvent{s});
    EXPECT_EQ(selected(), sorted({a, b, c, ab, bc}));
    send(GrowSelectionEvent{s});
    EXPECT_EQ(results.texts, std::vector<std::string>{"Grow Selection: all fragments completed"});
    EXPECT_TRUE(results.steps.empty());

    send(DeselectAllEvent{s});
    // A box is selected, yet the text says nothing is: only atoms and bonds count as a start for
    // growing.
    select({s->boxManager.createBox().entity});
    send(GrowSelectionEvent{s});
    EXPECT_EQ(results.texts, std::vector<std::string>{"Grow Selection: nothing selected"});

    send(DeselectAllEvent{s});
    s->selection.filter = SelectionFilter::Atoms;
    select({a});
    // From the end atom only one bond is in reach. With it refused nothing is added, which reads
    // the same as a finished fragment.
    send(GrowSelectionEvent{s});
    EXPECT_EQ(results.texts, std::vector<std::string>{"Grow Selection: all fragments completed"})
        << "the filter refuses the bonds";
}

TEST_F(SelectionCommandsTest, ReduceTakesTheBoundaryAndARingAtItsSecondLevel)
{
    // A fully selected six-ring: no entry below 2, so the atoms (two selected bonds each) go.
    std::vector<entt::entity> ring, ringBonds;
    for (int i = 0; i < 6; ++i)
        ring.push_back(atom(6, std::cos(i * 1.0471975512) * 1.4, std::sin(i * 1.0471975512) * 1.4));
    for (int i = 0; i < 6; ++i)
        ringBonds.push_back(bond(ring[i], ring[(i + 1) % 6]));
    std::vector<entt::entity> all = ring;
    all.insert(all.end(), ringBonds.begin(), ringBonds.end());
    select(all);
    send(ReduceSelectionEvent{s});
    EXPECT_EQ(selected(), sorted(ringBonds));
    EXPECT_EQ(results.texts, std::vector<std::string>{"Reduce Selection"});
    EXPECT_EQ(results.steps.back(), kSelectionStep);
    EXPECT_EQ(getSceneContext(*s).redrawRequested, 1);

    // A chain a–b–c selected whole: the terminal atoms go first, the bonds stay.
    send(DeselectAllEvent{s});
    const entt::entity a = atom(6, 10), b = atom(6, 11.5), c = atom(6, 13);
    const entt::entity ab = bond(a, b), bc = bond(b, c);
    select({a, b, c, ab, bc});
    send(ReduceSelectionEvent{s});
    // The end atoms have one selected bond each and fall below 2. The middle atom has two, and
    // each bond has two selected ends, so these stay.
    EXPECT_EQ(selected(), sorted({b, ab, bc}));

    // A single selected bond between unselected atoms: its count is 0.
    send(DeselectAllEvent{s});
    select({ab});
    send(ReduceSelectionEvent{s});
    EXPECT_TRUE(selected().empty());

    send(ReduceSelectionEvent{s});
    EXPECT_EQ(results.texts, std::vector<std::string>{"Reduce Selection: nothing selected"});
    EXPECT_TRUE(results.steps.empty());
}

TEST_F(SelectionCommandsTest, SelectMoleculesFillsOverBondsAndAppliesTheMode)
{
    // Two chains and a lone atom.
    const entt::entity a = atom(6, 0), b = atom(6, 1.5), c = atom(6, 3);
    const entt::entity ab = bond(a, b), bc = bond(b, c);
    const entt::entity x = atom(6, 10), y = atom(6, 11.5);
    const entt::entity xy = bond(x, y);
    const entt::entity lone = atom(6, 20);
    (void)xy;
    sync();

    s->selection.mode = SelectionMode::Replace;
    // One atom of the first chain is enough: the fill reaches the others through the bonds. The
    // second chain shares no bond with it and stays out.
    select({c, lone});
    send(SelectMoleculesEvent{s});
    EXPECT_EQ(selected(), sorted({a, b, c, ab, bc})) << "the lone atom has no bond: Replace drops it";
    EXPECT_EQ(results.texts, std::vector<std::string>{"Select Molecule(s)"});
    EXPECT_EQ(results.steps, std::vector<std::uint16_t>{kSelectionStep});
    EXPECT_EQ(results.structureUpdates, 1);

    s->selection.mode = SelectionMode::Add;
    // The chain is already complete, so Add finds nothing new, and the step and the structure
    // update are both left out.
    send(SelectMoleculesEvent{s});
    EXPECT_EQ(results.texts, std::vector<std::string>{"Select Molecule(s): No more atoms to select."});
    EXPECT_TRUE(results.steps.empty());
    EXPECT_EQ(results.structureUpdates, 0);

    // Nothing selected: the inspected bond seeds the fill.
    s->selection.clearSelection();
    sync();
    {
        std::unique_lock hold(s->lock);
        // The fill can start from a bond as well and takes the atoms at both its ends.
        getSceneContext(*s).currentEntity = xy;
    }
    send(SelectMoleculesEvent{s});
    EXPECT_EQ(selected(), sorted({x, y, xy}));

    s->selection.clearSelection();
    const entt::entity box = s->boxManager.createBox().entity;
    sync();
    {
        std::unique_lock hold(s->lock);
        // A box is neither atom nor bond, so it cannot seed the fill, and the command reports that
        // instead.
        getSceneContext(*s).currentEntity = box;
    }
    send(SelectMoleculesEvent{s});
    EXPECT_EQ(results.texts, std::vector<std::string>{"Select Molecule(s): No atoms/bonds selected."});
}

TEST_F(SelectionCommandsTest, DeleteSelectionIsOneWholeStepThatUndoBringsBack)
{
    const entt::entity a = atom(6, 0), b = atom(6, 1.5);
    bond(a, b);
    sync();
    // Records the state with both atoms and their bond, so that the undo at the end has something
    // to return to.
    s->undoHistory->recordUndoStep(SnapshotKind::WholeStructure, false, true);
    send(DeleteSelectionEvent{s});
    EXPECT_EQ(results.texts, std::vector<std::string>{"Delete Selection: nothing selected"});
    EXPECT_TRUE(results.steps.empty());

    select({a});
    send(DeleteSelectionEvent{s});
    EXPECT_EQ(results.texts, std::vector<std::string>{"Delete Selection"});
    EXPECT_EQ(results.steps, std::vector<std::uint16_t>{kWholeStep});
    // The counts are taken only after a frame and a sort, not straight after the event.
    frame();
    sync();
    EXPECT_EQ(s->entityLists.copyOf(&EntityLists::allAtoms).size(), 1u);
    EXPECT_EQ(s->entityLists.copyOf(&EntityLists::allBonds).size(), 0u) << "the bond of the deleted atom went";

    // A single undo returns the atom together with its bond, so both went in one step.
    app->dispatcher.trigger(UndoEvent{s});
    sync();
    EXPECT_EQ(s->entityLists.copyOf(&EntityLists::allAtoms).size(), 2u);
    EXPECT_EQ(s->entityLists.copyOf(&EntityLists::allBonds).size(), 1u);
}

TEST_F(SelectionCommandsTest, SelectByValueComparesOccupancyWithoutStepOrText)
{
    const entt::entity half = atom(8, 0), full = atom(8, 2);
    {
        std::unique_lock hold(s->lock);
        AtomEntity(s.get(), half).setOccupancy(0.5f);
    }
    sync();
    // Comparison 0 against 1.0 takes the atom with 0.5 and leaves the other; comparison 4 below
    // does the reverse.
    send(SelectByValueEvent{s, 1.0f, 0, 1});
    EXPECT_EQ(selected(), std::vector<entt::entity>{half});
    EXPECT_TRUE(results.steps.empty());
    EXPECT_TRUE(results.texts.empty());
    EXPECT_EQ(results.structureUpdates, 1);
    send(SelectByValueEvent{s, 1.0f, 4, 1});
    EXPECT_EQ(selected(), std::vector<entt::entity>{full}) << "replace deselects first";
}

TEST_F(SelectionCommandsTest, ListenersOfAStructureThatIsGoneStillPostTheUpdate)
{
    // An empty weak pointer can never be locked, just like one whose structure has been destroyed.
    // Text and step are left out, but the update must still be posted.
    send(SelectAllEvent{std::weak_ptr<Structure>{}});
    EXPECT_TRUE(results.texts.empty());
    EXPECT_TRUE(results.steps.empty());
    EXPECT_EQ(results.structureUpdates, 1);
}
