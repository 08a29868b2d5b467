// The real scene renderer on lavapipe with one structure of a few atoms open in a view, a window
// list, and a GUI context of the test's own for drawing the export windows headless between the
// renderer's frames: the set-up of the tests that write real image files.
#pragma once

#include "SettingsPagesFixture.h"        // createHeadlessGuiContext
#include "render/SceneRendererHost.h"  // rendertest::SceneRendererHost
#include "ui/core/ImGuiLayer.h"             // ImGuiLayerStack

#include <QImage>
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

class ExportGpuHost
{
public:
    ExportGpuHost()
    {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        context_ = settings_pages_test::createHeadlessGuiContext();
        ImGui::SetCurrentContext(previous);
    }
    ~ExportGpuHost() { ImGui::DestroyContext(context_); }
    ExportGpuHost(const ExportGpuHost&) = delete;
    ExportGpuHost& operator=(const ExportGpuHost&) = delete;

    // Brings the renderer up with three atoms of different elements in view.
    bool open()
    {
        if (!scene.bringUp())
            return false;
        scene.addAtom(8, {0.0, 0.0, 0.0});
        scene.addAtom(26, {1.2, 0.4, 0.0});
        scene.addAtom(1, {-0.8, -0.9, 0.3});
        return scene.open();
    }

    // One GUI frame of the test's context; the host's own context is current again afterwards.
    void frame(const std::function<void()>& body)
    {
        ImGuiContext* previous = swapIn();
        ImGui::NewFrame();
        body();
        ImGui::Render();
        ImGui::SetCurrentContext(previous);
    }

    rendertest::SceneRendererHost scene;
    Tolmerand::UI::ImGuiLayerStack windows;

private:
    ImGuiContext* swapIn()
    {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(context_);
        return previous;
    }
    ImGuiContext* context_ = nullptr;
};

// A written image of the size with more than one colour in it (not a blank picture).
inline void expectPicture(const std::filesystem::path& path, int width, int height)
{
    SCOPED_TRACE(path.string());
    const QImage image(QString::fromStdString(path.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), width);
    EXPECT_EQ(image.height(), height);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 1u);
}
