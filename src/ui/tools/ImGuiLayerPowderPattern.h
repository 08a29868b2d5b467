// The Powder Pattern window: the simulated X-ray powder diffractogram of one periodic structure
// above a tab bar with the list of reflection families and the simulation settings.
#pragma once

#include <memory>    // std::weak_ptr
#include <string>    // copied profiles
#include <vector>    // the highlight

#include "analysis/PowderPatternSimulation.h"  // PowderPatternSimulation
#include "ui/core/ImGuiLayerKind.h"       // ImGuiLayerKind
#include "ui/core/LayerKindRegistry.h"    // RegisteredLayer

class DocumentList;
class Structure;

namespace Tolmerand::UI {

class ImGuiLayerPowderPattern
    : public RegisteredLayer<ImGuiLayerPowderPattern, kindNumber(ImGuiLayerKind::PowderPattern)>
{
public:
    ImGuiLayerPowderPattern(ImGuiLayerStack* owner, DocumentList& documents);
    void draw() override;

    // The 2θ grid and the profile, one point a line after a header, separated by `separator`.
    std::string profileText(char separator) const;

    std::weak_ptr<Structure> structure;
    PowderPatternSimulation simulation;   // settings, flags and the calculator
    std::vector<float> hoveredTwoTheta;   // degrees: the table rows hovered in the previous frame
    std::vector<float> hoveredHeights;
    float yLow = 0.0f;                    // the intensity range of the last fit
    float yHigh = 0.0f;
    float plotHeight = -1.0f;             // the diffractogram's height; −1: all available
    bool open = true;
    bool showSelectedReflection = true;
    bool showReflectionPositions = true;

private:
    void drawMenuBar(bool shown);
    void drawBody();
    void drawDiffractogram();
    void drawReflectionTable();
    void drawReflectionRow(int row);   // row j of the merged reflections
    void drawProfileSettings();
    void copyProfile(char separator) const;

    DocumentList& documents_;
};

}  // namespace Tolmerand::UI
