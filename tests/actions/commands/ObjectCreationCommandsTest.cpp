// The object creation commands through their events: what each creates, names and parents, and
// which texts and steps it reports, including the refusals that report nothing.
#include "actions/ActionsFixture.h"

#include "actions/commands/ObjectCreationCommands.h"
#include "actions/events/ObjectCreationEvents.h"
#include "scene/boxes/BoxEntity.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/labels/LabelEntity.h"
#include "scene/polyhedra/PolyhedronEntity.h"
#include "scene/SceneFixture.h"
#include "scene/vectors/VectorEntity.h"
#include "chemistry/BondManager.h"
#include "scene/bonds/BondEntity.h"

#include <cmath>

namespace {

// Tests send one creation event at a time and check both the scene it leaves behind and the result
// events it triggers. The dispatcher hands texts, undo step kinds and dirty marks to a recorder
// that lives in the fixture. Since the recorder is emptied before each event, an expectation
// speaks only of the latest one, and empty lists mean that the command stayed silent. The entity
// lists are read after a sort, so new entities show up in them, and components are read under the
// structure's lock.
struct ResultRecorder
{
    std::vector<std::string> texts;
    std::vector<std::uint16_t> steps;
    int dirty = 0;
    void onNotification(NotificationEvent& e) { texts.push_back(e.text); }
    void onStep(RecordUndoStepEvent& e) { steps.push_back(e.kind); }
    void onDirty(MarkSceneDirtyEvent&) { ++dirty; }
};

class ObjectCreationCommandsTest : public ActionsFixture
{
protected:
    void SetUp() override
    {
        ActionsFixture::SetUp();
        // The sinks keep the address of results, not a copy, so the member has to stay connected
        // in place; send assigns a fresh value into it and leaves the connections valid.
        app->dispatcher.sink<NotificationEvent>().connect<&ResultRecorder::onNotification>(results);
        app->dispatcher.sink<RecordUndoStepEvent>().connect<&ResultRecorder::onStep>(results);
        app->dispatcher.sink<MarkSceneDirtyEvent>().connect<&ResultRecorder::onDirty>(results);
        s = addStructure();
    }
    void TearDown() override
    {
        // One call drops all three connections, because they were bound to the same instance. It
        // needs app, so it comes before the base class tears down.
        app->dispatcher.disconnect(&results);
        s.reset();
        ActionsFixture::TearDown();
    }

    entt::entity atom(const std::string& name, double x, double y = 0.0, double z = 0.0, std::uint8_t element = 6)
    {
        return s->atomManager.createAtom(element, {x, y, z}, name, AtomKind::SceneAtom).entity;
    }
    // Earlier selections stay, so successive calls build up one, two and then three selected
    // atoms. A failed ASSERT leaves only this helper; the calling test runs on.
    void select(const std::vector<entt::entity>& ids)
    {
        s->entityLists.sortPools();
        for (const entt::entity e : ids)
            ASSERT_TRUE(s->selection.setSelected(e, true));
        s->entityLists.sortPools();
    }
    template<typename E>
    void send(E event)
    {
        // Emptied before delivery rather than after it, so the results remain readable until the
        // next send.
        results = {};
        app->enqueue<E>(std::move(event));
        app->deliverQueuedEvents();
        s->entityLists.sortPools();
    }
    // The pointer to member lets one helper serve every list. The result is returned by value, so
    // a test can keep it across later events.
    EntityLists::List listOf(const EntityLists::List EntityLists::*list)
    {
        s->entityLists.sortPools();
        return s->entityLists.copyOf(list);
    }
    std::string tagOf(entt::entity e) { return EntityHandle(s.get(), e).getTag(); }
    entt::entity parentOf(entt::entity e) { return EntityHandle(s.get(), e).getParent(); }
    // Takes the shared lock itself, so the tests call it before they take a lock of their own.
    entt::entity inspected()
    {
        std::shared_lock hold(s->lock);
        return getSceneContext(*s).currentEntity;
    }

    ResultRecorder results;
    std::shared_ptr<Structure> s;
};

// The step kind expected of every creation command here that reports a step.
constexpr std::uint16_t kWholeStep = 0;

} // namespace

TEST_F(ObjectCreationCommandsTest, LineThroughTwoAtomsIsFiveAngstromsAboutTheirMidpoint)
{
    const entt::entity a = atom("C1", 1, 1, 1), b = atom("C2", 3, 1, 1), c = atom("C3", 9, 9, 9);
    select({a});
    send(AddLineEvent{s});
    EXPECT_TRUE(listOf(&EntityLists::allLines).empty()) << "one atom: nothing";
    select({b});
    send(AddLineEvent{s});
    const EntityLists::List lines = listOf(&EntityLists::allLines);
    ASSERT_EQ(lines.size(), 1u);
    const auto [from, to] = s->getLineEndpointsF(lines[0]);
    // The midpoint has x = 2 and half of 5 is 2.5, so the line runs from −0.5 to 4.5, past the
    // atoms at 1 and 3.
    EXPECT_NEAR(from[0], -0.5f, 1e-5f);
    EXPECT_NEAR(to[0], 4.5f, 1e-5f) << "5 Å about the midpoint (2, 1, 1), from the first to the last atom";
    EXPECT_NEAR(to[1], 1.0f, 1e-6f);
    EXPECT_EQ(tagOf(lines[0]), "Line 1");
    // The note joins the two atom names with an en dash; the tag carries only the number.
    EXPECT_EQ(std::string(EntityHandle(s.get(), lines[0]).getNoteView()), "Line through C1\u2013C2");
    EXPECT_EQ(inspected(), lines[0]);
    EXPECT_EQ(results.steps, std::vector<std::uint16_t>{kWholeStep});
    EXPECT_TRUE(results.texts.empty());

    // The first two atoms were never deselected, so this makes three.
    select({c});
    send(AddLineEvent{s});
    EXPECT_EQ(listOf(&EntityLists::allLines).size(), 1u) << "three atoms: nothing";
    EXPECT_TRUE(results.steps.empty());
}

TEST_F(ObjectCreationCommandsTest, BondBetweenTwoSelectedAtomsAtAnyDistanceButNeverTwice)
{
    const entt::entity a = atom("C1", 0), b = atom("O1", 10, 0, 0, 8);
    select({a, b});
    send(AddBondEvent{s});
    const EntityLists::List bonds = listOf(&EntityLists::allBonds);
    ASSERT_EQ(bonds.size(), 1u);
    {
        std::shared_lock hold(s->lock);
        // The atoms are 10 Å apart. An explicit request still gets its bond, with type 1 as the
        // fallback.
        EXPECT_EQ(BondEntity(s.get(), bonds[0]).getType(), 1) << "beyond maxDist: a single bond";
    }
    EXPECT_FALSE(tagOf(bonds[0]).empty()) << "the new bond is named";
    EXPECT_EQ(results.texts, std::vector<std::string>{"Bond Added"});
    EXPECT_EQ(results.steps, std::vector<std::uint16_t>{kWholeStep});

    // The same request for the same pair: no second bond, and neither text nor step, unlike the
    // polyhedron refusal below, which gives a text.
    send(AddBondEvent{s});
    EXPECT_EQ(listOf(&EntityLists::allBonds).size(), 1u);
    EXPECT_TRUE(results.texts.empty());
    EXPECT_TRUE(results.steps.empty());
}

TEST_F(ObjectCreationCommandsTest, PolyhedronNeedsFourVerticesAndBelongsToItsAtom)
{
    const entt::entity centre = atom("Si1", 0, 0, 0, 14);
    // Alternate corners of a cube about the origin, which form a tetrahedron. Each coordinate sums
    // to 0 over the four, which the centre check at the end relies on.
    const std::array<std::array<double, 3>, 4> corners{{{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}}};
    std::vector<entt::entity> neighbours;
    // Only three of the four corners at first, one short of enclosing a volume. Nothing is
    // selected, so the vertices can only come from the bonds made here.
    for (int i = 0; i < 3; ++i) {
        neighbours.push_back(atom("O" + std::to_string(i + 1), corners[i][0], corners[i][1], corners[i][2], 8));
        s->bondManager->createBond(centre, neighbours.back(), 1, BondCreationMode::Create);
    }
    send(AddPolyhedronEvent{s, entt::to_integral(centre), 0});
    EXPECT_EQ(results.texts, std::vector<std::string>{"Add Polyhedron: too few vertices"});
    EXPECT_TRUE(results.steps.empty());
    EXPECT_TRUE(listOf(&EntityLists::allPolyhedra).empty());

    neighbours.push_back(atom("O4", corners[3][0], corners[3][1], corners[3][2], 8));
    s->bondManager->createBond(centre, neighbours.back(), 1, BondCreationMode::Create);
    send(AddPolyhedronEvent{s, entt::to_integral(centre), 0});
    EXPECT_EQ(results.texts, std::vector<std::string>{"Polyhedron Created"});
    EXPECT_EQ(results.steps, std::vector<std::uint16_t>{kWholeStep});
    const EntityLists::List polyhedra = listOf(&EntityLists::allPolyhedra);
    ASSERT_EQ(polyhedra.size(), 1u);
    const PolyhedronEntity p(s.get(), polyhedra[0]);
    EXPECT_EQ(tagOf(p.entity), "Polyhedron Si1");
    EXPECT_EQ(parentOf(p.entity), centre);
    EXPECT_EQ(inspected(), p.entity);
    {
        std::shared_lock hold(s->lock);
        // The colour follows the central atom, but the polyhedron is made half transparent.
        EXPECT_EQ(p.getColor().a, 0.5f);
        EXPECT_EQ(p.getColor().r, AtomEntity(s.get(), centre).getColor().r);
        EXPECT_TRUE(Structure::hasValidHull(s->registry, p.entity));
    }

    // From the selection: centred on the mean of the selected atoms, still the picked atom's child.
    const entt::entity far = atom("C9", 50, 50, 50);
    // The picked atom at (50, 50, 50) is not among these four. A position near 0 therefore proves
    // that the centre comes from the selection, while the parent comes from the event.
    select(neighbours);
    send(AddPolyhedronEvent{s, entt::to_integral(far), 1});
    const EntityLists::List both = listOf(&EntityLists::allPolyhedra);
    ASSERT_EQ(both.size(), 2u);
    // The list order is not relied on: the new polyhedron is whichever is not the first one.
    const entt::entity second = both[0] == p.entity ? both[1] : both[0];
    EXPECT_EQ(parentOf(second), far);
    std::shared_lock hold(s->lock);
    const std::array<float, 3> position = PolyhedronEntity(s.get(), second).getPositionF();
    EXPECT_NEAR(position[0], 0.0f, 1e-6f);
    EXPECT_NEAR(position[2], 0.0f, 1e-6f);
}

TEST_F(ObjectCreationCommandsTest, NoPolyhedraCreatedRecordsNothing)
{
    atom("C1", 0);
    s->entityLists.sortPools();
    // A lone atom without bonds offers no vertices. The user is told, but no undo step is
    // recorded, as there would be nothing to take back.
    send(CreatePolyhedraEvent{.structure = s});
    EXPECT_EQ(results.texts, std::vector<std::string>{"No Polyhedra Created"});
    EXPECT_TRUE(results.steps.empty());
}

TEST_F(ObjectCreationCommandsTest, LabelsOfBondsLabelsAndInvalidEntities)
{
    const entt::entity a = atom("C1", 0), b = atom("C2", 1.54321);
    const entt::entity bond = s->bondManager->createBond(a, b, 1, BondCreationMode::Create).entity;
    s->entityLists.sortPools();
    send(CreateLabelEvent{s, entt::to_integral(bond)});
    EntityLists::List labels = listOf(&EntityLists::allLabels);
    ASSERT_EQ(labels.size(), 1u);
    const entt::entity first = labels[0];
    {
        std::shared_lock hold(s->lock);
        // The bond length 1.54321 is cut to three decimals.
        EXPECT_EQ(LabelEntity(s.get(), first).getText(), "1.543 \u00c5");
        EXPECT_EQ(LabelEntity(s.get(), first).getType(), 2);
    }
    EXPECT_EQ(parentOf(first), bond);
    EXPECT_EQ(results.steps, std::vector<std::uint16_t>{kWholeStep});
    EXPECT_EQ(results.dirty, 1);

    // Labelling a label copies it: the text gains a prefix, x stays the same and the original
    // becomes the parent.
    send(CreateLabelEvent{s, entt::to_integral(first)});
    labels = listOf(&EntityLists::allLabels);
    ASSERT_EQ(labels.size(), 2u);
    const entt::entity copy = labels[0] == first ? labels[1] : labels[0];
    {
        std::shared_lock hold(s->lock);
        EXPECT_EQ(LabelEntity(s.get(), copy).getText(), "Copy of 1.543 \u00c5");
        EXPECT_EQ(s->registry.get<Scene::CoordinateComponent>(copy).x,
                  s->registry.get<Scene::CoordinateComponent>(first).x);
    }
    EXPECT_EQ(parentOf(copy), first);

    // An entity that does not exist: no label, and no step that would undo nothing.
    send(CreateLabelEvent{s, 0xabcdeu});
    EXPECT_EQ(listOf(&EntityLists::allLabels).size(), 2u);
    EXPECT_TRUE(results.steps.empty());
    EXPECT_EQ(results.dirty, 0);
}

TEST_F(ObjectCreationCommandsTest, UnitCellBoxOnlyForCrystalsAndWithoutANumber)
{
    // The structure has no cell yet, so the request is refused without a step.
    send(CreateUnitCellBoxEvent{s});
    EXPECT_TRUE(listOf(&EntityLists::allBoxes).empty());
    EXPECT_TRUE(results.steps.empty());

    scenetest::setCell(*s, 4, 5, 6, 90, 90, 90);
    send(CreateUnitCellBoxEvent{s});
    send(CreateBoxEvent{s, {1, 2, 3}, {2, 2, 2}, 1});
    const EntityLists::List boxes = listOf(&EntityLists::allBoxes);
    ASSERT_EQ(boxes.size(), 2u);
    std::vector<std::string> tags{tagOf(boxes[0]), tagOf(boxes[1])};
    // Sorted so that the comparison does not depend on list order. "Box 1" also shows that the
    // unit cell box used up no number.
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<std::string>{"Box 1", "Unit Cell"}));
    const entt::entity cellBox = tagOf(boxes[0]) == "Unit Cell" ? boxes[0] : boxes[1];
    const entt::entity box = cellBox == boxes[0] ? boxes[1] : boxes[0];
    std::shared_lock hold(s->lock);
    const BoxEntity u(s.get(), cellBox), b(s.get(), box);
    EXPECT_EQ(u.getCoordinateSystem(), 0);
    // The cell edges are 4, 5 and 6, yet each length is 1: this box is measured in cell edges, not
    // in ångströms.
    EXPECT_EQ(u.getLength(), (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(u.getOriginF(), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(b.getCoordinateSystem(), 1);
    EXPECT_EQ(b.getOriginF(), (std::array<float, 3>{1, 2, 3}));
}

TEST_F(ObjectCreationCommandsTest, VectorsTakeTheDirectionInTheirCoordinatesAndTheAbsoluteLength)
{
    scenetest::setCell(*s, 4, 5, 6, 90, 90, 120);
    const entt::entity a = atom("C1", 1, 2, 3);
    s->entityLists.sortPools();
    struct Case {
        std::array<double, 3> direction;
        std::uint32_t coordType;
        std::array<double, 3> expected;
    };
    // The argument is 120° in radians, whatever the names suggest: −0.5 and about 0.866. That is
    // the direction of the second cell axis when the first lies along x.
    const double c30 = std::cos(2.0943951023931953), s30 = std::sin(2.0943951023931953);
    // A zero direction has no length to divide by and must stay zero instead of turning into NaN.
    // The last case shows normalising: (0, 0, 3) becomes (0, 0, 1).
    for (const Case& c : {Case{{0, 0, 0}, 0, {0, 0, 0}}, Case{{1, 0, 0}, 1, {1, 0, 0}},
                          Case{{0, 1, 0}, 1, {c30, s30, 0}}, Case{{0, 0, 3}, 2, {0, 0, 1}}}) {
        send(AddVectorEvent{s, entt::to_integral(a), c.direction, -2.5, {1, 0, 0, 1}, 2, 0.1f, c.coordType, 1, 1, 0});
        EXPECT_EQ(results.texts, std::vector<std::string>{"Vector Added"});
        EXPECT_EQ(results.steps, std::vector<std::uint16_t>{kWholeStep});
        // The new vector is found as the inspected entity, before the lock below is taken. That
        // lock ends with each pass, so the next event is not sent under it.
        const entt::entity v = inspected();
        std::shared_lock hold(s->lock);
        const VectorEntity vector(s.get(), v);
        const std::array<double, 3> d = vector.getDirection();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(d[k], c.expected[k], 1e-9) << "type " << c.coordType << " axis " << k;
        // The event asked for −2.5. The sign is dropped and does not reverse the direction either.
        EXPECT_EQ(vector.getLength(), 2.5f);
        EXPECT_EQ(vector.getType(), 2);
        EXPECT_EQ(vector.getColor().r, 1.0f);
        EXPECT_EQ(vector.getOriginF(), (std::array<float, 3>{1, 2, 3}));
    }
}

TEST_F(ObjectCreationCommandsTest, CentroidNeedsTwoSelectedAtoms)
{
    const entt::entity a = atom("C1", 0), b = atom("C2", 2, 2);
    select({a});
    send(AddCentroidEvent{s, 0});
    EXPECT_TRUE(results.texts.empty());
    select({b});
    send(AddCentroidEvent{s, 0});
    EXPECT_EQ(results.texts, std::vector<std::string>{"Centroid Created"});
    EXPECT_EQ(results.steps, std::vector<std::uint16_t>{kWholeStep});
    // The centroid is itself stored as an atom, so two become three.
    EXPECT_EQ(listOf(&EntityLists::allAtoms).size(), 3u);
}

TEST_F(ObjectCreationCommandsTest, ReferenceAxesAreAddedAndReported)
{
    // Sent to an empty structure: the axes need neither atoms nor a selection.
    send(AddReferenceAxesEvent{s});
    EXPECT_EQ(results.texts, std::vector<std::string>{"Reference Axes Added"});
    EXPECT_EQ(results.steps, std::vector<std::uint16_t>{kWholeStep});
    EXPECT_EQ(listOf(&EntityLists::allAxes).size(), 1u);
}
