// A GUI context for benchmarks that draw windows without a display: no layout file, the default
// font built, 60 frames a second.
#pragma once

#include <imgui.h>

inline ImGuiContext* createHeadlessGui(ImVec2 displaySize)
{
    ImGuiContext* gui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = displaySize;
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    return gui;
}
