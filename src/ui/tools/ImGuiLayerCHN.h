// The CHN window: the calculated elemental analysis of a set of atoms of the active structure,
// its sum formula and per element the count, mass fraction and mass, attached hydrogens
// included, copied as one line in the form of experimental sections.
#pragma once

#include <cstdint>   // sets, filters, rows
#include <memory>    // std::weak_ptr
#include <string>    // the formula
#include <vector>    // rows

#include "ecs/Entity.h"              // entt::entity
#include "ui/core/ImGuiLayerKind.h"       // ImGuiLayerKind
#include "ui/core/LayerKindRegistry.h"    // RegisteredLayer

class DocumentList;
class Structure;

namespace Tolmerand::UI {

// The atoms analysed, in the order of the combo.
enum class ChnAtomSet : std::int32_t { Displayed = 0, Selected = 1, AsymmetricUnit = 2, UnitCell = 3 };
// The elements listed and copied, in the order of the combo.
enum class ChnElementFilter : std::int32_t { ChnOnly = 0, ChnsOnly = 1, AllElements = 2 };

struct ChnRow {
    double mass = 0.0;        // g/mol
    std::int64_t count = 0;
    std::uint8_t element = 0;
};

// One line of the results table: an element's row or the closing "Sum".
struct ChnTableLine {
    std::string label;
    std::int64_t count = 0;
    double percent = 0.0;
    double mass = 0.0;   // g/mol
};

// The lines the table shows: nothing without mass; every row the filter keeps; then, when more
// than one element is present, "Sum" with the listed rows' count and share and the whole mass.
std::vector<ChnTableLine> chnTableLines(const std::vector<ChnRow>& rows, ChnElementFilter filter, double totalMass);

// Whether the filter leaves the element out: "CHN only" keeps H, C, N; "CHNS only" also S.
bool isElementFilteredOut(ChnElementFilter filter, std::uint8_t element);

class ImGuiLayerCHN : public RegisteredLayer<ImGuiLayerCHN, kindNumber(ImGuiLayerKind::CHN)>
{
public:
    ImGuiLayerCHN(ImGuiLayerStack* owner, DocumentList& documents);
    void draw() override;

    // "Anal. calcd. (%) for {formula} ({mass} g/mol): {element %, …}."; empty without analysis.
    std::string analysisText() const;
    // Puts the text on the clipboard and reports it as a toast (an error toast that stays when
    // there is no analysis or no clipboard).
    void copyAnalysis() const;

    std::weak_ptr<Structure> structure;
    std::vector<ChnRow> rows;
    std::string formula;
    double totalMass = 0.0;
    ChnAtomSet atomSet = ChnAtomSet::Displayed;
    ChnElementFilter elementFilter = ChnElementFilter::ChnOnly;
    bool needsUpdate = true;

private:
    void followActiveStructure();
    void drawContent();
    void recompute(Structure& shown, const std::vector<entt::entity>& atoms, double mass);

    DocumentList& documents_;
};

}  // namespace Tolmerand::UI
