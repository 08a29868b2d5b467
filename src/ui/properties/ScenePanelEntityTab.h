// The Inspector's tab of a structure as a whole: its name, note and window-tab colour, and the
// name and size of the file of the document that holds it.
#pragma once

#include <cstdint>                          // packed colours

#include "ui/properties/EntityTab.h"        // EntityTab
#include "ui/properties/PropertyContext.h"  // PropertyContext

namespace Tolmerand::UI {

class ScenePanelEntityTab final : public EntityTab {
public:
    explicit ScenePanelEntityTab(const PropertyContext& context);
    ~ScenePanelEntityTab() override = default;

    PropertyContext context;
};

// The tab colour as the GUI packs it (red in the lowest byte, alpha 0xFF while a custom colour is
// set, 0 otherwise), and back.
std::uint32_t packedTabColor(const Structure& structure);
void setPackedTabColor(Structure& structure, std::uint32_t packed);
// The check box: on takes the kept colour, or `themeColor` (packed) when the kept one is black.
void enableTabColor(Structure& structure, bool on, std::uint32_t themeColor);

// The file rows' texts for the document holding the structure (not the current document's):
// the file name or "n/a"; the size by formatByteSize or "n/a". False when it has no document.
bool structureFileTexts(const PropertyContext& context, Structure& structure, std::string& name, std::string& size,
                        std::string& fullPath);

} // namespace Tolmerand::UI
