// A headless Dear ImGui context for the widget tests: the default font, an 800 × 600 display,
// 60 frames a second; frames are run by hand with the mouse where a test puts it.
#pragma once
#include <functional>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "imgui_ext/InputQueue.h"

struct GuiFrameFixture : testing::Test {
    void SetUp() override
    {
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800, 600);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int w = 0;
        int h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    void TearDown() override
    {
        ImGuiExt::DiscardInputEvents(context);
        ImGui::DestroyContext(context);
    }
    // One frame with `body` inside the window "Test" at (0, 0), 400 × 300.
    void frame(const std::function<void()>& body, const std::function<void()>& after = {})
    {
        ImGuiExt::ApplyInputEvents();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 300));
        ImGui::Begin("Test");
        body();
        ImGui::End();
        if (after)
            after();
        ImGui::Render();
    }
    ImGuiContext* context = nullptr;
};
