// A main frame without a renderer: a Dear ImGui context drawn frame by frame, the documents, a
// dispatcher whose deliveries are recorded by type, the window list and an empty scene-view list.
#pragma once

#include <imgui.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "actions/ActionContext.h"
#include "documents/DocumentList.h"
#include "ecs/Dispatcher.h"
#include "render/SceneViewList.h"
#include "ui/core/ImGuiLayer.h"
#include "ui/mainframe/MainFrameContext.h"

namespace mainframe_test {

class Gui
{
public:
    Gui()
    {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280, 800);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        io.KeyMap[ImGuiKey_Escape] = kEscapeIndex;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~Gui() { ImGui::DestroyContext(context_); }
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    void frame(Tolmerand::UI::ImGuiLayerStack& layers)
    {
        ImGui::NewFrame();
        layers.drawLayers();
        ImGui::Render();
    }
    // Presses and releases a key index over two frames.
    void tap(Tolmerand::UI::ImGuiLayerStack& layers, int key)
    {
        ImGui::GetIO().KeysDown[key] = true;
        frame(layers);
        ImGui::GetIO().KeysDown[key] = false;
        frame(layers);
    }

    // Moves the mouse to the point, presses and releases the left button over two frames.
    void click(Tolmerand::UI::ImGuiLayerStack& layers, ImVec2 point)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = point;
        frame(layers);
        io.MouseDown[0] = true;
        frame(layers);
        io.MouseDown[0] = false;
        frame(layers);
    }

    static constexpr int kEscapeIndex = 27;

private:
    ImGuiContext* context_;
};

// Counts every queued event of the types it is bound to, by type name, at delivery.
struct Recorder
{
    std::map<const void*, int> delivered;
    template <class E>
    static const void* key()
    {
        static const char tag = 0;   // one address per event type (no RTTI here)
        return &tag;
    }
    template <class E>
    void on(E&)
    {
        ++delivered[key<E>()];
    }
    template <class E>
    void bind(entt::dispatcher& dispatcher)
    {
        dispatcher.sink<E>().template connect<&Recorder::on<E>>(*this);
    }
    template <class E>
    int count() const
    {
        const auto it = delivered.find(key<E>());
        return it == delivered.end() ? 0 : it->second;
    }
};

struct Frame
{
    DocumentList documents;
    entt::dispatcher dispatcher;
    std::recursive_mutex dispatcherMutex;
    ActionContext actions{dispatcher, dispatcherMutex, documents};
    Tolmerand::UI::ImGuiLayerStack layers;
    Tolmerand::Vulkan::SceneViewList sceneViews{nullptr};
    Tolmerand::UI::MainFrameContext context{actions, layers, sceneViews};
    Recorder recorder;

    // Delivers the queued events to the recorder.
    void deliver()
    {
        std::lock_guard lock(dispatcherMutex);
        dispatcher.update();
    }
};

} // namespace mainframe_test
