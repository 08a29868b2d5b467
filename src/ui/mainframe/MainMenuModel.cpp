/*
 * Works out what the main menu shows and what its choices do, without drawing anything. One part
 * turns the document list into numbered structure entries; the rest pairs the marked state of the
 * quality, ambient occlusion and anti-aliasing items with the functions that apply a choice. Some
 * choices are posted as events and others write the settings directly, so callers should not
 * assume a choice has taken effect on return.
 */
#include "ui/mainframe/MainMenuModel.h"

#include <algorithm>     // std::min
#include <shared_mutex>  // the structure lock, shared

#include <fmt/format.h>  // labels

#include "actions/events/AppEvents.h"          // SetModelQualityEvent, RecreateRendererEvent
#include "documents/DocumentList.h"        // DocumentStructureRef
#include "scene/Structure.h"                   // Structure
#include "scene/contexts/StructureContexts.h"  // getSceneContext
#include "settings/RendererSettings.h"         // RendererSettings, applySsaoQuality
#include "ui/mainframe/MainFrameContext.h"     // MainFrameContext
#include "ui/mainframe/MenuPosters.h"          // postSetMsaaSamples
#include "settings/SettingsSaving.h"  // saveSettingsNow

namespace Tolmerand::UI {

// Both indices count from zero: document 0, structure 1 and an empty name give "1.2: Unnamed
// Structure".
std::string structureListLabel(const std::string& name, int documentIndex, int structureIndex)
{
    return fmt::format("{:d}.{:d}: {:s}", documentIndex + 1, structureIndex + 1,
                       name.empty() ? std::string("Unnamed Structure") : name);
}

std::vector<StructureMenuEntry> structureMenuEntries(const std::vector<DocumentStructureRef>& all,
                                                     const std::shared_ptr<Structure>& active)
{
    std::vector<StructureMenuEntry> entries;
    int documentNumber = 0;
    int structureNumber = 0;
    std::shared_ptr<Document> previous;
    bool first = true;
    // Numbers are assigned only to structures that still exist, so expired ones leave no gaps. The
    // list must keep a document's structures together, because a change of document starts a new
    // number: two structures in one document and one in the next become 1.1, 1.2 and 2.1.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::shared_ptr<Structure> structure = all[i].structure.lock();
        if (!structure)
            continue;
        const std::shared_ptr<Document> document = all[i].document.lock();
        if (first) {
            previous = document;
            first = false;
        } else if (document != previous) {
            ++documentNumber;
            structureNumber = 0;
            previous = document;
        }
        std::string name;
        {
            // Held just long enough to copy the name; the label is formatted after the lock is
            // released.
            std::shared_lock hold(structure->lock);
            name = getSceneContext(*structure).name;
        }
        StructureMenuEntry entry;
        // The id after ### uses the list position, so renaming a structure does not change its
        // item's identity.
        entry.text = fmt::format("{:s}###SceneMenuItem{:d}", structureListLabel(name, documentNumber, structureNumber), i);
        entry.checked = structure == active;
        entry.document = all[i].document;
        entry.structure = structure;
        entries.push_back(std::move(entry));
        ++structureNumber;
    }
    return entries;
}

bool chooseModelQuality(MainFrameContext& context, const RendererSettings& settings, std::uint8_t quality)
{
    // Choosing the current quality posts nothing, which spares a renderer recreation. The settings
    // are only read here; the new value travels in the event.
    if (quality == settings.quality)
        return false;
    context.enqueue<SetModelQualityEvent>(SetModelQualityEvent{quality});
    context.enqueue<RecreateRendererEvent>();
    return true;
}

int markedSsaoLevel(const RendererSettings& settings)
{
    // Stored values above 3 mark the highest item: 5 gives 3, while 2 stays 2.
    return std::min(settings.ssaoQuality, 3);
}

bool chooseSsaoLevel(RendererSettings& settings, int level)
{
    // Compares with the marked level, not the stored one, so choosing 3 while 5 is stored leaves
    // the 5 in place.
    if (level == markedSsaoLevel(settings))
        return false;
    applySsaoQuality(settings, level);
    // Level 0 also switches the feature off, and any other level switches it on.
    settings.setFeature(RendererFeature::Ssao, level != 0);
    saveSettingsNow();
    return true;
}

// An item is marked only when both the sample count and the FXAA state match: f = 4 with x true
// marks "FXAA + MSAA x4" alone. A count other than 1, 2, 4 or 8 marks none. The m flags enable the
// multi-sample items and do not affect the marks.
std::vector<AntiAliasingItem> antiAliasingItems(std::int32_t f, bool x, bool m2, bool m4, bool m8)
{
    return {
        {"Off", "Disables all anti-aliasing (best for performance).", 1, false, true, f == 1 && !x, false},
        {"FXAA", "Fast approximate anti-aliasing (very low impact on performance).", 1, true, true, f == 1 && x, true},
        {"FXAA + MSAA x2",
         "Fast approximate anti-aliasing combined with 2x multi-sample anti-aliasing (low impact on performance).", 2,
         true, m2, f == 2 && x, false},
        {"FXAA + MSAA x4",
         "Fast approximate anti-aliasing combined with 4x multi-sample anti-aliasing (medium impact on performance).", 4,
         true, m4, f == 4 && x, false},
        {"FXAA + MSAA x8",
         "Fast approximate anti-aliasing combined with 8x multi-sample anti-aliasing (high impact on performance).", 8,
         true, m8, f == 8 && x, false},
        {"MSAA x2", "2x Multi-sample anti-aliasing (low impact on performance).", 2, false, m2, f == 2 && !x, true},
        {"MSAA x4", "4x Multi-sample anti-aliasing (medium impact on performance).", 4, false, m4, f == 4 && !x, false},
        {"MSAA x8", "8x Multi-sample anti-aliasing (high impact on performance).", 8, false, m8, f == 8 && !x, false},
    };
}

void chooseAntiAliasing(MainFrameContext& context, RendererSettings& settings, const AntiAliasingItem& item)
{
    // Must precede the post, so that the FXAA choice is already in the settings when the handler
    // saves them.
    settings.setFeature(RendererFeature::Fxaa, item.fxaa);
    postSetMsaaSamples(context, item.samples);  // its handler writes the settings, FXAA with them
}

} // namespace Tolmerand::UI
