// A process-wide list of the live windows of one class, in the order they were made, so that a
// window of that kind can be found in a window list that does not let its entries be walked; and
// the window base that keeps its class's list.
#pragma once

#include <algorithm>   // std::find
#include <cstdint>     // window kinds
#include <mutex>       // the list's mutex
#include <vector>      // the live windows

#include "ui/core/ImGuiLayer.h"   // ImGuiLayerStack

namespace Tolmerand::UI {

template <class Window>
class LayerKindRegistry
{
public:
    static void add(Window* window)
    {
        std::lock_guard lock(mutex());
        windows().push_back(window);
    }
    static void remove(Window* window)
    {
        std::lock_guard lock(mutex());
        auto& list = windows();
        const auto it = std::find(list.begin(), list.end(), window);
        if (it != list.end())
            list.erase(it);
    }
    // The oldest live window that `stack` lists or holds pending; null when there is none. The
    // pointer stays valid while the window list keeps the window (GUI thread, between frames).
    static Window* firstIn(ImGuiLayerStack& stack)
    {
        std::lock_guard lock(mutex());
        for (Window* window : windows())
            if (stack.holds(window))
                return window;
        return nullptr;
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<Window*>& windows()
    {
        static std::vector<Window*> list;
        return list;
    }
};

// A window of kind `Kind` that is listed in its class's registry while it lives.
template <class Window, std::uint32_t Kind>
class RegisteredLayer : public ImGuiLayer
{
public:
    RegisteredLayer(ImGuiLayerStack* owner, int drawOrder) : ImGuiLayer(owner, Kind, drawOrder)
    {
        LayerKindRegistry<Window>::add(static_cast<Window*>(this));
    }
    ~RegisteredLayer() override { LayerKindRegistry<Window>::remove(static_cast<Window*>(this)); }

    // The first window of this class in the window list; null when there is none.
    static Window* firstIn(ImGuiLayerStack& stack) { return LayerKindRegistry<Window>::firstIn(stack); }
};

} // namespace Tolmerand::UI
