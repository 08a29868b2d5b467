// What the Structures and Options menus show and do, apart from drawing: the structure list
// with its labels and check marks, and the choices of model quality, SSAO and anti-aliasing.
// Pure functions of the document list and the renderer settings, so they can be checked alone.
#pragma once

#include <cstdint>  // quality, samples
#include <memory>   // std::weak_ptr
#include <string>   // labels
#include <vector>   // entries

class RendererSettings;
class Structure;
struct Document;
struct DocumentStructureRef;

namespace Tolmerand::UI {

struct MainFrameContext;

// "{doc}.{structure}: {name}" with both indices plus one; "Unnamed Structure" for an empty name.
std::string structureListLabel(const std::string& name, int documentIndex, int structureIndex);

struct StructureMenuEntry {
    std::string text;                  // label + "###SceneMenuItem{i}"
    bool checked = false;              // the active structure
    std::weak_ptr<Document> document;
    std::weak_ptr<Structure> structure;
};
// The list of Part "Structures": expired structures skipped, numbered per document.
std::vector<StructureMenuEntry> structureMenuEntries(const std::vector<DocumentStructureRef>& all,
                                                     const std::shared_ptr<Structure>& active);

// Model quality: choosing the marked value does nothing and answers false; else enqueues
// SetModelQualityEvent then RecreateRendererEvent.
bool chooseModelQuality(MainFrameContext& context, const RendererSettings& settings, std::uint8_t quality);
// The SSAO level that is marked (values above 3 count as 3).
int markedSsaoLevel(const RendererSettings& settings);
// Choosing the marked level does nothing (false); else sets the level, its samples and scale
// and switches feature 3 on for levels 1 to 3. Enqueues nothing.
bool chooseSsaoLevel(RendererSettings& settings, int level);

struct AntiAliasingItem {
    const char* label;
    const char* tooltip;
    std::uint32_t samples;
    bool fxaa;
    bool enabled;
    bool marked;
    bool separatorBefore;
};
// The eight items for the renderer's sample count, the FXAA switch and the device's 2/4/8 support.
std::vector<AntiAliasingItem> antiAliasingItems(std::int32_t samples, bool fxaa, bool msaa2, bool msaa4, bool msaa8);
// Switches FXAA as the item says, then posts its sample count (also for the marked item).
void chooseAntiAliasing(MainFrameContext& context, RendererSettings& settings, const AntiAliasingItem& item);

} // namespace Tolmerand::UI
