// The UI scale and the inspection targets' current entity.
#include "actions/ActionsFixture.h"

#include "actions/events/AppEvents.h"
#include "actions/events/WindowEvents.h"
#include "scene/contexts/StructureContexts.h"
#include "settings/SettingsStore.h"

#include <QSettings>

#include <cmath>

using WindowEventHandlerTest = ActionsFixture;

// Sends window events and checks the state they leave behind: the applied and stored UI scale, and
// the scene's current entity. The scale in use is limited to 0 to 2 with NaN taken as 0, while the
// settings keep the number as requested, so 3 is applied as 2 but stored as 3.
TEST_F(WindowEventHandlerTest, UiScaleIsAppliedClampedAndStoredAsRequested)
{
    struct Case {
        float requested, applied;
    };
    for (const Case c : {Case{3.0f, 2.0f}, Case{1.25f, 1.25f}, Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{NAN, 0.0f}}) {
        app->dispatcher.trigger(SetUiScaleEvent{c.requested});
        EXPECT_EQ(app->window.uiScale, c.applied) << c.requested;
        const double stored = settings().settingsFile().value("Quorvin/UIScale").toDouble();
        // NaN compares unequal even to itself, so it needs its own check.
        if (std::isnan(c.requested))
            EXPECT_TRUE(std::isnan(stored));
        else
            EXPECT_EQ(stored, static_cast<double>(c.requested));
    }
}

TEST_F(WindowEventHandlerTest, InspectionTargetsSetTheCurrentEntity)
{
    const std::shared_ptr<Structure> s = addStructure();
    const entt::entity atom = s->atomManager.createAtom(6, {0, 0, 0}, "C1", AtomKind::SceneAtom).entity;
    app->dispatcher.trigger(InspectEntityEvent{InspectTarget{s, entt::to_integral(atom)}});
    EXPECT_EQ(getSceneContext(*s).currentEntity, atom);
    // A unit-cell target names no entity.
    app->dispatcher.trigger(CshmAtomUpdateEvent{InspectTarget{s, entt::to_integral(atom), InspectKind::UnitCell}});
    // The target carries the same atom id as before; its kind alone clears the current entity.
    EXPECT_EQ(getSceneContext(*s).currentEntity, entt::null);
    // A closed structure: nothing to set, nothing breaks.
    std::weak_ptr<Structure> gone;
    app->dispatcher.trigger(InspectEntityEvent{InspectTarget{gone, 0}});
}
