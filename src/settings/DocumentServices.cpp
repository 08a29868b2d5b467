// The settings layer's answers to a structure's per-element and default questions.
#include "settings/DocumentServices.h"

#include "settings/atomic/AtomicData.h"          // atomicData
#include "settings/atomic/BondDesignRules.h"     // matchBondDesign
#include "settings/SettingDefinitions.h"  // readBondDeterminationSettings
#include "settings/ViewDefaults.h"        // getDefaultBackground

#include "settings/BondDeterminationSettings.h"  // Scene::BondDeterminationSettings

namespace {

ColorRgba serviceAtomColor(std::uint8_t z) { return atomicData().atomColor(z); }
double serviceAtomicMass(std::uint8_t z) { return AtomicData::atomicMass(z); }
double serviceCovalentRadius(std::uint8_t z) { return atomicData().covalentRadius(z); }
double serviceAtomRadius(std::uint8_t z) { return atomicData().atomRadius(z); }
double serviceNormalizedRadius(std::uint8_t)
{
    atomicData();  // loaded as for every other answer; every element has the radius 1
    return 1.0;
}
double serviceVdwRadius(std::uint8_t z) { return atomicData().vdwRadius(z); }
void serviceDefaultBackground(BackgroundRecord& out)
{
    out.type = 0;
    out = getDefaultBackground();
}
void serviceBondSettings(Scene::BondDeterminationSettings& out) { readBondDeterminationSettings(out); }

} // namespace

DocumentServices defaultDocumentServices()
{
    DocumentServices services;
    services.atomColor = serviceAtomColor;
    services.atomicMass = serviceAtomicMass;
    services.covalentRadius = serviceCovalentRadius;
    services.atomRadius = serviceAtomRadius;
    services.normalizedRadius = serviceNormalizedRadius;
    services.vdwRadius = serviceVdwRadius;
    services.defaultBackground = serviceDefaultBackground;
    services.writeDocumentHeader = nullptr;  // set by createDocument from the document files
    services.matchBondDesign = matchBondDesign;
    services.bondDeterminationSettings = serviceBondSettings;
    return services;
}
