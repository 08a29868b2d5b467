// The platform I/O record of later Dear ImGui releases for 1.86: clipboard hooks that take the
// context, the open-in-shell hook, the renderer's render-state slot and the texture list. One
// record per GUI context. Layering: imgui_ext/ sits on Dear ImGui alone.
#pragma once
#include <memory>  // the texture records
#include <vector>  // the texture list

#include "imgui_ext/TextureData.h"  // ImTextureData

struct ImGuiContext;

namespace ImGuiExt {

struct ImGuiPlatformIO {
    // The clipboard: the text stays valid until the next call of the getter.
    const char* (*Platform_GetClipboardTextFn)(ImGuiContext* context) = nullptr;
    void (*Platform_SetClipboardTextFn)(ImGuiContext* context, const char* text) = nullptr;
    // Opens a path or an address with the desktop's opener; links of GUI widgets call it.
    bool (*Platform_OpenInShellFn)(ImGuiContext* context, const char* path) = nullptr;
    // Set by the renderer backend while it records draw data, for its draw callbacks.
    void* Renderer_RenderState = nullptr;
    // The GUI textures (the font atlas's builds), oldest first.
    std::vector<std::unique_ptr<ImTextureData>> Textures;
};

// The record of the current context, made on first use; null without a current context.
ImGuiPlatformIO* getPlatformIO();
// Routes 1.86's clipboard hooks of the current context through the record's functions.
void installClipboardHooks();
// Opens `path` through the record's hook; false when there is no hook.
bool openInShell(const char* path);
// Drops the record of `context` (when the context is destroyed).
void destroyPlatformIO(ImGuiContext* context);

} // namespace ImGuiExt
