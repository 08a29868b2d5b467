// A small stand-in for the Inspector: a headless Dear ImGui context, a document list with
// structures built in code, the actions' dispatcher recording notifications and BVS updates,
// an in-memory clipboard, and the owner's frame order (refresh on a target change, then drawList,
// draw and commit every frame).
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/ActionContext.h"
#include "actions/ClipboardAccess.h"
#include "actions/events/AppEvents.h"
#include "actions/events/ResultEvents.h"
#include "documents/Document.h"
#include "documents/DocumentList.h"
#include "ecs/Dispatcher.h"
#include "scene/PoolResortCommands.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "scene/atoms/AtomEntity.h"
#include "imgui_ext/InputQueue.h"
#include "ui/properties/EntityTab.h"
#include "ui/properties/PropertyContext.h"

#include "scene/SceneFixture.h"

namespace properties_test {

class FakeClipboard final : public ClipboardAccess {
public:
    bool available() override { return true; }
    std::string text(std::size_t* utf16Length) override
    {
        if (utf16Length != nullptr)
            *utf16Length = content.size();   // the tests use ASCII only
        return content;
    }
    void setText(const std::string& text) override { content = text; }
    std::string content;
};

struct Recorder {
    std::vector<NotificationEvent> notifications;
    std::vector<InspectTarget> bvsTargets;
    void onNotification(NotificationEvent& e) { notifications.push_back(e); }
    void onBvs(BvsAtomUpdateEvent& e) { bvsTargets.push_back(e.target); }
};

class PropertyHost : public testing::Test {
protected:
    void SetUp() override
    {
        gui = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800, 1200);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        dispatcher.sink<NotificationEvent>().connect<&Recorder::onNotification>(recorder);
        dispatcher.sink<BvsAtomUpdateEvent>().connect<&Recorder::onBvs>(recorder);
        context.actions = &actions;
        context.clipboard = &clipboard;
    }
    void TearDown() override
    {
        ImGuiExt::DiscardInputEvents(gui);
        ImGui::DestroyContext(gui);
    }

    // A listed document with one structure built by the test; the structures are re-sorted.
    std::shared_ptr<Document> addDocument()
    {
        std::shared_ptr<Document> document = documents.addDocument().lock();
        document->structures->services = scenetest::testServices();
        return document;
    }
    std::shared_ptr<Structure> addStructure(Document& document)
    {
        return document.structures->addNewStructure(StructureCreationFlags::NoDefaults).lock();
    }

    // One frame of `body` in the window "Host".
    void frame(const std::function<void()>& body)
    {
        ImGuiExt::ApplyInputEvents();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 1100));
        ImGui::Begin("Host");
        body();
        ImGui::End();
        ImGui::Render();
    }
    // What the Inspector does for the tab of its target, in its order.
    void drawTab(Tolmerand::UI::EntityTab& tab, Structure& structure, entt::entity entity, bool refresh,
                 const std::vector<entt::entity>& list = {})
    {
        frame([&] {
            if (refresh) {
                tab.refresh(structure, entity);
                tab.clearEntityListCache(0);
            }
            tab.drawList(structure, list, [](entt::entity) {});
            tab.draw(structure, entity);
            tab.commit(structure, entity);
        });
    }
    // Delivers the queued events, as the end of a frame does.
    void deliver()
    {
        std::lock_guard lock(dispatcherMutex);
        dispatcher.update();
    }

    ImGuiContext* gui = nullptr;
    entt::dispatcher dispatcher;
    std::recursive_mutex dispatcherMutex;
    DocumentList documents;
    ActionContext actions{dispatcher, dispatcherMutex, documents};
    FakeClipboard clipboard;
    Recorder recorder;
    Tolmerand::UI::PropertyContext context;
};

// An atom of `kind` with a site id, re-sorted into the lists.
inline entt::entity addAtom(Structure& s, std::uint8_t element, AtomKind kind, std::uint32_t site,
                            std::array<double, 3> position = {0, 0, 0})
{
    const AtomEntity atom = s.atomManager.createAtom(element, position, "", kind);
    std::unique_lock hold(s.lock);
    AtomEntity(&s, atom.entity).setSiteId(site);
    return atom.entity;
}

} // namespace properties_test
