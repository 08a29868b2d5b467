// The label fonts of the scene renderer: the discovered font faces and the fonts loaded so far,
// keyed by font name. "Roboto Bold" is loaded by the renderer's initialisation, never evicted,
// and the fallback of every look-up. Used only on the GUI thread; no lock of its own.
#pragma once

#include <string>         // font names
#include <string_view>    // createMsdfFont's name
#include <unordered_map>  // the loaded fonts

#include "render_text/FontRecord.h"  // FontRecordList
#include "render_text/MsdfFont.h"    // MsdfFont

namespace Tolmerand::Vulkan {

class SceneRenderer;
struct VulkanContext;

inline constexpr const char* kDefaultLabelFont = "Roboto Bold";

struct FontCache {
    FontCache() = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ~FontCache() { clear(); }

    // The font of that name when loaded, otherwise "Roboto Bold"; null only when neither is
    // loaded (the renderer's initialisation always loads "Roboto Bold").
    MsdfFont* find(const std::string& name);
    // The same as a reference, for callers that run after a successful initialisation.
    MsdfFont& font(const std::string& name) { return *find(name); }
    // Destroys every loaded font (sampler, image and view, glyph data); the records stay.
    void clear();
    // Destroys one loaded font; false when no font has that name.
    bool erase(const std::string& name);

    SceneRenderer* owner = nullptr;
    VulkanContext* context = nullptr;
    FontRecordList records;
    // Node-based: a reference to a font stays valid until its own entry is erased.
    std::unordered_map<std::string, MsdfFont> fonts;
};

// Loads the font of that name: glyph geometry from its file, the atlas pixels from the disk
// cache or generated on every hardware thread, uploaded to the GPU. True only when this call
// created the font; false when it is already loaded, when no discovered record has that name
// (a warning) or when loading failed (a critical message; nothing is left behind).
bool createMsdfFont(FontCache& cache, std::string_view name);

} // namespace Tolmerand::Vulkan
