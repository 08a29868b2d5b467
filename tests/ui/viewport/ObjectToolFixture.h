// The mouse host of the object tools' tests: the navigation tests' host with a render view under
// the mouse, a recorder of the selection, status, inspect and structure events, an immediate-mode
// GUI context whose Ctrl and Shift a test sets, and small structure builders.
#pragma once

#include <imgui.h>

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "MouseHostFixture.h"
#include "actions/events/AppEvents.h"
#include "actions/events/BuildCommandsEvents.h"
#include "actions/events/SelectionEvents.h"
#include "chemistry/BondManager.h"
#include "render/RenderView.h"
#include "scene/Components.h"
#include "scene/EntityLists.h"
#include "scene/PoolResortCommands.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/atoms/AtomManager.h"
#include "scene/contexts/StructureContexts.h"
#include "history/UndoHistory.h"

namespace viewporttest {

// Stands in for the program's mouse host and lets a test set what the pointer and the modifier
// keys are doing, then read what the tools did. Tools ask it for the hovered view and find the
// hovered entity in the scene context; the events they send come back through the dispatcher into
// the public vectors. Those vectors grow for the whole life of the host, so counts add up over a
// test unless it clears them. The sinks hold a plain pointer to the host, so it must stay at one
// address while events are dispatched.
class ToolHost : public FakeHost {
public:
    ToolHost()
    {
        gui = ImGui::CreateContext();
        d.sink<NotificationEvent>().connect<&ToolHost::onNotification>(*this);
        d.sink<InspectEntityEvent>().connect<&ToolHost::onInspect>(*this);
        d.sink<SetSelectionRectangleEvent>().connect<&ToolHost::onRectangle>(*this);
        d.sink<ShowSelectionRectangleEvent>().connect<&ToolHost::onShow>(*this);
        d.sink<HideSelectionRectangleEvent>().connect<&ToolHost::onHide>(*this);
        d.sink<SelectInRectangleEvent>().connect<&ToolHost::onSelectIn>(*this);
        d.sink<GrowStructureEvent>().connect<&ToolHost::onGrow>(*this);
        d.sink<CompleteFragmentsEvent>().connect<&ToolHost::onComplete>(*this);
    }
    ~ToolHost() override { ImGui::DestroyContext(gui); }

    // The tool gets a weak pointer to the one view this host owns, or an empty one when a test
    // sets hovered to false, as if the pointer were over no view.
    std::weak_ptr<Tolmerand::Vulkan::RenderView> hoveredRenderView() const override
    {
        if (hovered)
            return view;
        return {};
    }

    // Writes to the current GUI context. That is the one made in the constructor, provided no
    // other context was current then, because ImGui keeps an earlier one current. Both keys are
    // set on every call and stay set until the next.
    void keys(bool ctrl, bool shift)
    {
        ImGui::GetIO().KeyCtrl = ctrl;
        ImGui::GetIO().KeyShift = shift;
    }
    // Takes the lock for writing, so the caller must not already hold it.
    void hover(entt::entity e)
    {
        std::unique_lock hold(structure->lock);
        getSceneContext(*structure).hoveredEntity = e;
    }
    entt::entity atom(std::uint8_t element, std::array<double, 3> position)
    {
        return structure->atomManager.createAtom(element, position, "", AtomKind::SceneAtom).entity;
    }
    entt::entity bond(entt::entity a, entt::entity b)
    {
        return structure->bondManager->createBond(a, b, 1, BondCreationMode::Create).entity;
    }
    // A pending pool sort is run before the list is copied, so the answer reflects the latest
    // selection change. The result is a copy and doesn't follow later clicks.
    std::vector<entt::entity> selected()
    {
        sortPoolsIfRequested(*structure);
        return structure->entityLists.copyOf(&EntityLists::selectedRenderables);
    }
    std::array<double, 3> position(entt::entity e)
    {
        std::shared_lock hold(structure->lock);
        return AtomEntity(structure.get(), e).getCoordinate();
    }
    // Counts without removing anything: after two recorded steps and then a third, it answers 2
    // and later 3.
    std::size_t undoSteps(SnapshotKind kind)
    {
        std::size_t n = 0;
        for (const Recorded& r : recorded)
            if (r.kind == "undo" && static_cast<int>(r.a) == static_cast<int>(kind))
                ++n;
        return n;
    }

    ImGuiContext* gui = nullptr;
    std::shared_ptr<Tolmerand::Vulkan::RenderView> view = std::make_shared<Tolmerand::Vulkan::RenderView>(nullptr, 1);
    std::vector<std::string> notifications;
    std::vector<std::uint32_t> inspected;
    std::vector<std::array<std::int32_t, 4>> rectangles;
    std::vector<std::string> rectangleEvents;
    std::vector<std::vector<std::uint32_t>> grown, completed;

private:
    void onNotification(NotificationEvent& e) { notifications.push_back(e.text); }
    void onInspect(InspectEntityEvent& e) { inspected.push_back(e.target.index); }
    void onRectangle(SetSelectionRectangleEvent& e) { rectangles.push_back({e.x0, e.y0, e.x1, e.y1}); }
    void onShow(ShowSelectionRectangleEvent&) { rectangleEvents.push_back("show"); }
    void onHide(HideSelectionRectangleEvent&) { rectangleEvents.push_back("hide"); }
    void onSelectIn(SelectInRectangleEvent&) { rectangleEvents.push_back("select"); }
    void onGrow(GrowStructureEvent& e) { grown.push_back(e.atoms); }
    void onComplete(CompleteFragmentsEvent& e) { completed.push_back(e.atoms); }
};

}  // namespace viewporttest
