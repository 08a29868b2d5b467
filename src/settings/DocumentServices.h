// The ten per-document service entries through which a structure asks for element
// colours, masses and radii, the design of a new bond, the default background, the
// default bond settings and the writing of the document header. Plain function
// pointers without state: no Qt, no GUI library, safe to hold in scene/.
#pragma once

#include "settings/Color.h"       // ColorRgba
#include <nlohmann/json_fwd.hpp>  // nlohmann::json (forward)

#include <cstdint>

class StructureList;
struct BondDesign;
namespace Scene { struct BondDeterminationSettings; }

// What a new structure shows behind its atoms: two colours and the gradient type
// (the values of "Default.View.BackgroundType", 0 single colour … 5 spherical).
struct BackgroundRecord
{
    ColorRgba firstColor;
    ColorRgba secondColor;
    std::uint8_t type = 0;
};

// Every caller tests an entry for null before calling it and uses its own fallback
// when it is empty (atom colour callers fall back to opaque white).
struct DocumentServices
{
    ColorRgba (*atomColor)(std::uint8_t element) = nullptr;          // override, else built-in colour
    double (*atomicMass)(std::uint8_t element) = nullptr;            // built-in mass, g/mol; 0 for element 0
    double (*covalentRadius)(std::uint8_t element) = nullptr;        // Radii.toml, else built-in, Å
    double (*atomRadius)(std::uint8_t element) = nullptr;            // display radius override, else default, Å
    double (*normalizedRadius)(std::uint8_t element) = nullptr;      // 1.0 for every element
    double (*vdwRadius)(std::uint8_t element) = nullptr;             // Radii.toml, else built-in, Å
    void (*defaultBackground)(BackgroundRecord& out) = nullptr;      // from the "Default.View" settings
    void (*writeDocumentHeader)(const StructureList& list, nlohmann::json& object) = nullptr; // document files
    void (*matchBondDesign)(BondDesign& out, std::int8_t bondType, std::uint8_t elementA,
                            std::uint8_t elementB) = nullptr;        // first matching bond design rule
    void (*bondDeterminationSettings)(Scene::BondDeterminationSettings& out) = nullptr; // "Bonds.*" settings
};

// The table of the settings layer with entries 1–7, 9 and 10 filled. Entry 8
// (`writeDocumentHeader`) belongs to the document files and is left null here;
// `createDocument` sets it.
DocumentServices defaultDocumentServices();
