// The Distances window: the histogram of one element pair's interatomic distances with its
// expected bonding window, and the table of the non-empty bins, for a structure of its choice.
#pragma once

#include <cstdint>   // flags
#include <memory>    // std::weak_ptr
#include <vector>    // the highlight

#include "ui/core/ImGuiLayerKind.h"       // ImGuiLayerKind
#include "ui/core/LayerKindRegistry.h"    // RegisteredLayer

class DocumentList;
class Structure;

namespace Tolmerand::UI {

class ImGuiLayerDistances
    : public RegisteredLayer<ImGuiLayerDistances, kindNumber(ImGuiLayerKind::Distances)>
{
public:
    ImGuiLayerDistances(ImGuiLayerStack* owner, DocumentList& documents);
    void draw() override;

    std::weak_ptr<Structure> structure;
    std::vector<float> highlightDistances;   // the table row hovered in the previous frame
    std::vector<float> highlightCounts;
    float yMax = 1.0f;
    std::int32_t selectedEntry = 0;
    bool structureChanged = true;
    bool refitY = true;
    bool resetAxes = false;
    bool showGrid = true;
    bool showLegend = true;
    bool showMinMax = true;

private:
    void drawContent();

    DocumentList& documents_;
};

}  // namespace Tolmerand::UI
