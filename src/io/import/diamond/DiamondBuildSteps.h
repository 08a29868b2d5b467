// The working values shared by the steps of the Diamond scene build, and the steps that create
// connected objects, labels and the view (kept apart from the frame and the atoms).
#pragma once

#include <cmath>                         // std::isfinite
#include <cstdint>                       // file fields
#include <optional>                      // the outline colour
#include <vector>                        // designs

#include "io/import/diamond/DiamondSceneData.h"  // DiamondSceneData
#include "io/import/diamond/Dsf2Parser.h"        // DiamondFileKind
#include "settings/Color.h"              // ColorRgba

class FormatReader;
class Structure;

// The fields of an atom design that the build reads (the same offsets in both design sizes).
struct DiamondAtomDesign {
    float radius = 0.0f;
    float spaceFillingRadius = 0.0f;
    std::uint32_t color = 0;
    std::uint8_t visibility = 0;
    float opacity = 1.0f;
};

struct DiamondBuild {
    DiamondBuild(FormatReader& reader, Structure& structure, DiamondSceneData& data, DiamondFileKind kind)
        : reader(reader), structure(structure), data(data), kind(kind) {}

    FormatReader& reader;
    Structure& structure;
    DiamondSceneData& data;
    DiamondFileKind kind;

    bool settingsPresent = false;
    bool white = false;                       // W: white background, default colours black
    std::uint32_t defaultColor = 0xFFFFFFFFu; // D, for unpackRgba8
    int atomStyle = 2;                        // S
    std::vector<DiamondAtomDesign> designs;
    std::optional<std::uint32_t> outlineColor;   // the raw file colour of the outline bond's design

    // Display-settings fields by their Diamond 2 offset; a document's fields from offset 100 on
    // lie 4 bytes lower. Zero without settings.
    float settingF(std::size_t dsf2Offset) const;
    std::uint32_t settingU32(std::size_t dsf2Offset) const;
    std::uint16_t settingU16(std::size_t dsf2Offset) const;
    std::uint8_t settingU8(std::size_t dsf2Offset) const;

    bool validDesign(std::int64_t index) const { return index >= 0 && index < static_cast<std::int64_t>(designs.size()); }
    // A file colour with the default-colour rule and the given alpha.
    ColorRgba color(std::uint32_t fileColor, float alpha) const;
};

// The finite value, else the fallback.
inline float finiteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

void buildDiamondBonds(DiamondBuild& build);
void buildDiamondPolyhedra(DiamondBuild& build);
void buildDiamondUnitCellOutline(DiamondBuild& build);
void buildDiamondLinesAndPlanes(DiamondBuild& build);
void buildDiamondLabels(DiamondBuild& build);
void buildDiamondCameraAndAxes(DiamondBuild& build);
