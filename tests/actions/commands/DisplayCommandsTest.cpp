// Display switches, backgrounds and atom styles through their events.
#include "actions/ActionsFixture.h"

#include "actions/CommandFrame.h"
#include "actions/commands/DisplayCommands.h"
#include "actions/events/DisplayEvents.h"
#include "base/ProcessClock.h"
#include "scene/atoms/AtomComponents.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/Components.h"
#include "scene/contexts/StructureContexts.h"
#include "settings/RendererSettings.h"

namespace {

std::uint32_t visibility(Structure& s)
{
    std::shared_lock hold(s.lock);
    return getSceneContext(s).visibility;
}

// Returns a copy, which the caller can read after the lock is released.
Scene::SceneContext sceneOf(Structure& s)
{
    std::shared_lock hold(s.lock);
    return getSceneContext(s);
}

// Gives -1 for an atom without a style component, which differs from all the styles expected in
// these tests.
int styleOf(Structure& s, entt::entity atom)
{
    std::shared_lock hold(s.lock);
    const auto* style = s.registry.try_get<Scene::UnionStyleComponent>(atom);
    return style != nullptr ? style->style : -1;
}

// Needs the exclusive lock because it writes to the registry. The last argument sets only the
// first entry of the crystal axes, and a value other than 1 stands for turned axes.
void setDisplacement(Structure& s, entt::entity atom, double u11, double u22, double u33, double axis = 1.0)
{
    std::unique_lock hold(s.lock);
    Scene::AtomDisplacementComponent d;
    d.uij[0] = u11;
    d.uij[1] = u22;
    d.uij[2] = u33;
    d.crystalAxes[0] = axis;
    s.registry.emplace_or_replace<Scene::AtomDisplacementComponent>(atom, d);
}

// The green of the second colour is 0.5 whatever the grey, so a test can tell that the second
// colour was applied and not the first one twice.
BackgroundPreset preset(const char* name, float grey, std::uint8_t type)
{
    BackgroundPreset p;
    p.name = name;
    p.firstColor = {grey, grey, grey, 1.0f};
    p.secondColor = {grey, 0.5f, grey, 1.0f};
    p.type = type;
    return p;
}

} // namespace

// The presets live in the global renderer settings and these tests replace them, so the fixture
// saves them before each test and puts them back afterwards.
class DisplayCommandsTest : public ActionsFixture
{
protected:
    void SetUp() override
    {
        ActionsFixture::SetUp();
        savedPresets = rendererSettings().backgroundPresets;
    }
    void TearDown() override
    {
        rendererSettings().backgroundPresets = savedPresets;
        ActionsFixture::TearDown();
    }
    std::vector<BackgroundPreset> savedPresets;
};

TEST_F(DisplayCommandsTest, ToggleAtomsRunsTheWholeRoadOfOneAction)
{
    const std::shared_ptr<Structure> s = addStructure();
    // Clears the flag first, so that the later check can only be met by the toggle.
    setStructureModified(*s, false);
    // Bit 0 must be set at the start, or the first toggle would show the atoms instead of hiding
    // them.
    ASSERT_NE(visibility(*s) & 1u, 0u);
    // Taken before the event, as the base for the expiry: the message should last about 1.5
    // seconds, with half a second allowed for the time the command takes.
    const double before = secondsSinceStart();

    app->enqueue<ToggleAtomsEvent>(ToggleAtomsEvent{s});
    app->deliverQueuedEvents();

    EXPECT_EQ(visibility(*s) & 1u, 0u);
    EXPECT_TRUE(isStructureModified(*s));
    EXPECT_EQ(sceneOf(*s).redrawRequested, 1);
    const StandInSceneView view = services.viewOf(s);
    EXPECT_EQ(view.message, "Hide Atoms");
    EXPECT_NEAR(view.messageExpiry - before, 1.5, 0.5);
    ASSERT_EQ(s->undoHistory->steps.size(), 1u);
    EXPECT_EQ(s->undoHistory->steps[0].kind, SnapshotKind::SceneContext);
    // With one step at index 0, the position stands just past it.
    EXPECT_EQ(s->undoHistory->current, 1);
    // The whole-structure set: every kind but the surface bounding boxes (64, 65, 72, 73).
    EXPECT_EQ(view.restartedTasks, (std::vector<std::uint16_t>{0, 1, 8, 9, 16, 17, 24, 25, 32, 33, 40, 41, 48, 49,
                                                                56, 57, 80, 81, 88, 89}));

    app->enqueue<ToggleAtomsEvent>(ToggleAtomsEvent{s});
    app->deliverQueuedEvents();
    // The second toggle restores the bit and records a step of its own, so hiding and showing can
    // be undone one by one.
    EXPECT_NE(visibility(*s) & 1u, 0u);
    EXPECT_EQ(services.viewOf(s).message, "Show Atoms");
    EXPECT_EQ(s->undoHistory->steps.size(), 2u);
}

TEST_F(DisplayCommandsTest, EveryToggleFlipsItsOwnBitAndNamesItsKind)
{
    const std::shared_ptr<Structure> s = addStructure();
    struct Case {
        std::function<void()> post;
        std::uint32_t bit;
        const char* message;
    };
    // Bits 1 to 11, each toggled once from its set state, which is why every message says "Hide".
    // Bit 0, the atoms, has its own test above.
    const Case cases[] = {
        {[&] { app->dispatcher.trigger(ToggleReferenceAxesEvent{s}); }, 1u << 1, "Hide Reference Axes"},
        {[&] { app->dispatcher.trigger(ToggleBondsEvent{s}); }, 1u << 2, "Hide Bonds"},
        {[&] { app->dispatcher.trigger(ToggleBoxesEvent{s}); }, 1u << 3, "Hide Boxes"},
        {[&] { app->dispatcher.trigger(ToggleHydrogenAtomsEvent{s}); }, 1u << 4, "Hide Hydrogen Atoms"},
        {[&] { app->dispatcher.trigger(ToggleLabelsEvent{s}); }, 1u << 5, "Hide Labels"},
        {[&] { app->dispatcher.trigger(ToggleLinesEvent{s}); }, 1u << 6, "Hide Lines"},
        {[&] { app->dispatcher.trigger(TogglePolyhedraEvent{s}); }, 1u << 7, "Hide Polyhedra"},
        {[&] { app->dispatcher.trigger(ToggleSurfacesEvent{s}); }, 1u << 8, "Hide Surfaces"},
        {[&] { app->dispatcher.trigger(ToggleVectorsEvent{s}); }, 1u << 9, "Hide Vectors"},
        {[&] { app->dispatcher.trigger(ToggleOnScreenDrawingsEvent{s}); }, 1u << 10, "Hide On-Screen Drawings"},
        {[&] { app->dispatcher.trigger(ToggleMultipleBondsEvent{s}); }, 1u << 11, "Hide Multiple Bonds"},
    };
    for (const Case& c : cases) {
        const std::uint32_t before = visibility(*s);
        c.post();
        // The exclusive or leaves only the bits that changed. Equality with the one expected bit
        // therefore also proves that no other switch moved.
        EXPECT_EQ(visibility(*s) ^ before, c.bit) << c.message;
        EXPECT_EQ(services.viewOf(s).message, c.message);
    }
}

TEST_F(DisplayCommandsTest, BackgroundPresetsApplyAndCycleBothWays)
{
    rendererSettings().backgroundPresets = {preset("Black", 0.0f, 0), preset("White", 1.0f, 0),
                                            preset("Dusk", 0.3f, 1)};
    const std::shared_ptr<Structure> s = addStructure();
    struct Case {
        std::function<void()> post;
        std::uint32_t index;   // the preset applied
    };
    // The cases build on each other, since a step starts from the preset applied before it. With
    // three presets, back from 0 wraps to 2 and forward from 2 wraps to 0.
    const Case cases[] = {
        {[&] { app->dispatcher.trigger(SetBackgroundPresetEvent{s, 0}); }, 0},
        {[&] { app->dispatcher.trigger(ApplyBackgroundEvent{s, 0}); }, 2},   // back from 0
        {[&] { app->dispatcher.trigger(ApplyBackgroundEvent{s, 1}); }, 0},   // forward from 2
        {[&] { app->dispatcher.trigger(ApplyBackgroundEvent{s, 1}); }, 1},
        {[&] { app->dispatcher.trigger(SetBackgroundPresetEvent{s, 2}); }, 2},
    };
    std::size_t steps = 0;
    for (const Case& c : cases) {
        c.post();
        const Scene::SceneContext scene = sceneOf(*s);
        const BackgroundPreset& p = rendererSettings().backgroundPresets[c.index];
        // The selection packs the preset's index above the low byte and the gradient type into it:
        // "Dusk" gives (2 << 8) | 1 = 513.
        EXPECT_EQ(backgroundSelection(scene), (c.index << 8) | p.type) << p.name;
        EXPECT_EQ(scene.backgroundSecondColor.g, 0.5f);
        EXPECT_EQ(scene.backgroundFirstColor.r, p.firstColor.r) << p.name;
        EXPECT_EQ(services.viewOf(s).message, "Background: " + p.name);
        // The counter goes up before comparing, so each case must add exactly one step.
        EXPECT_EQ(s->undoHistory->steps.size(), ++steps);
        EXPECT_EQ(s->undoHistory->steps.back().kind, SnapshotKind::SceneContext);
    }
    // Out of range, or no presets at all: nothing happens.
    app->dispatcher.trigger(SetBackgroundPresetEvent{s, 3});
    // With an empty list there is no index to step to, so the command must leave before it looks
    // up a preset.
    rendererSettings().backgroundPresets.clear();
    app->dispatcher.trigger(ApplyBackgroundEvent{s, 1});
    EXPECT_EQ(s->undoHistory->steps.size(), steps);
    // The scene keeps its own copy of the index, so it still reads 2 although the list is now
    // empty.
    EXPECT_EQ(backgroundSelection(sceneOf(*s)) >> 8, 2u);
}

TEST_F(DisplayCommandsTest, GradientKeepsThePresetIndexAndRefusesUnknownTypes)
{
    rendererSettings().backgroundPresets = {preset("Black", 0.0f, 0), preset("White", 1.0f, 0)};
    const std::shared_ptr<Structure> s = addStructure();
    app->dispatcher.trigger(SetBackgroundPresetEvent{s, 1});
    // Only the low byte changes: preset 1 with its type 0 is 256, and with gradient 5 it becomes
    // 261.
    app->dispatcher.trigger(SetBackgroundGradientEvent{s, 5});
    EXPECT_EQ(backgroundSelection(sceneOf(*s)), (1u << 8) | 5u);
    EXPECT_EQ(services.viewOf(s).message, "Background Gradient: Spherical Gradient");
    EXPECT_EQ(s->undoHistory->steps.size(), 2u);

    // A type the renderer has no gradient for would index past its table.
    for (std::int32_t bad : {6, -1, 255}) {
        app->dispatcher.trigger(SetBackgroundGradientEvent{s, bad});
        EXPECT_EQ(backgroundSelection(sceneOf(*s)) & 0xffu, 5u) << bad;
    }
    // Two steps as before the loop: a refused type leaves no entry in the history.
    EXPECT_EQ(s->undoHistory->steps.size(), 2u);
}

TEST_F(DisplayCommandsTest, ResetAtomStylesFollowsTheDisplacements)
{
    const std::shared_ptr<Structure> s = addStructure();
    AtomManager& atoms = s->atomManager;
    const entt::entity hydrogen = atoms.createAtom(1, {0, 0, 0}, "H1", AtomKind::SceneAtom).entity;
    const entt::entity none = atoms.createAtom(8, {1, 0, 0}, "O1", AtomKind::SceneAtom).entity;
    const entt::entity isotropic = atoms.createAtom(8, {2, 0, 0}, "O2", AtomKind::SceneAtom).entity;
    const entt::entity anisotropic = atoms.createAtom(8, {3, 0, 0}, "O3", AtomKind::SceneAtom).entity;
    const entt::entity large = atoms.createAtom(8, {4, 0, 0}, "O4", AtomKind::SceneAtom).entity;
    // The hydrogen gets three different values, yet it is expected to end with style 0 just like
    // the oxygen that has no displacement at all.
    setDisplacement(*s, hydrogen, 0.01, 0.02, 0.03);
    // Equal values on straight axes count as isotropic and lead to style 1.
    setDisplacement(*s, isotropic, 0.02, 0.02, 0.02);
    // The same equal values as above; the axis entry of 0.9 alone turns the expected style from 1
    // into 2.
    setDisplacement(*s, anisotropic, 0.02, 0.02, 0.02, 0.9);   // turned axes
    // Equal values on straight axes again, so only their size, 0.7 against the limit of 0.5, keeps
    // this atom from getting style 1.
    setDisplacement(*s, large, 0.7, 0.7, 0.7);
    s->entityLists.sortPools();

    // Nothing is selected here, so the reset covers all five atoms and still records a single
    // step.
    app->dispatcher.trigger(ResetAtomStylesEvent{s});
    EXPECT_EQ(styleOf(*s, hydrogen), 0);
    EXPECT_EQ(styleOf(*s, none), 0);
    EXPECT_EQ(styleOf(*s, isotropic), 1);
    EXPECT_EQ(styleOf(*s, anisotropic), 2);
    EXPECT_EQ(styleOf(*s, large), 0) << "an ellipsoid above 0.5 Å² goes back to a sphere";
    ASSERT_EQ(s->undoHistory->steps.size(), 1u);
    EXPECT_EQ(s->undoHistory->steps[0].kind, SnapshotKind::WholeStructure);
    EXPECT_EQ(sceneOf(*s).redrawRequested, 1);
    // A style change restarts a smaller set of tasks than the visibility toggle does.
    EXPECT_EQ(services.viewOf(s).restartedTasks, (std::vector<std::uint16_t>{0, 1, 8, 9}));

    // With two atoms selected only those two change.
    s->selection.setSelected(none, true);
    s->selection.setSelected(isotropic, true);
    // The command finds its atoms through the sorted lists, so the selection must be in them
    // before the event is triggered.
    s->entityLists.sortPools();
    app->dispatcher.trigger(SetAtomStyleEvent{s, 3});
    EXPECT_EQ(styleOf(*s, none), 3);
    EXPECT_EQ(styleOf(*s, isotropic), 3);
    // This atom is not selected and keeps the style that the reset gave it.
    EXPECT_EQ(styleOf(*s, anisotropic), 2);
    EXPECT_EQ(s->undoHistory->steps.size(), 2u);

    // A style the renderer does not know is refused.
    app->dispatcher.trigger(SetAtomStyleEvent{s, 42});
    // The atoms are still selected, so the refusal comes from the style number and not from a lack
    // of targets.
    EXPECT_EQ(styleOf(*s, none), 3);
    EXPECT_EQ(s->undoHistory->steps.size(), 2u);
}
