// FIXME-INSPECTOR: the least form of the continuous-shape-measure window (kind 19): its target
// atoms, coordination records and results, and the reset the inspection events call. It draws
// nothing yet.
#pragma once

#include <cstdint>   // the kind, the atoms
#include <memory>    // std::weak_ptr
#include <string>    // the atom text, result rows
#include <vector>    // records and results

#include "ui/LayerKindRegistry.h"   // RegisteredLayer

class Structure;

namespace Tolmerand::UI {

inline constexpr std::uint32_t kCshmWindowKind = 19;
inline constexpr const char* kNoAtomSelectedText = "(No atom selected)";

class ImGuiLayerCShM : public RegisteredLayer<ImGuiLayerCShM, kCshmWindowKind>
{
public:
    explicit ImGuiLayerCShM(ImGuiLayerStack* owner, int drawOrder = 100) : RegisteredLayer(owner, drawOrder) {}
    void draw() override {}

    // Forgets the second atom, the coordination records, the results and the state.
    void reset()
    {
        secondAtom = 0xFFFFFFFFu;
        coordination.clear();
        results.clear();
        state = 0;
        atomText = kNoAtomSelectedText;
    }

    std::weak_ptr<Structure> targetStructure;
    std::uint32_t atom = 0xFFFFFFFFu;         // all ones: no atom
    std::uint32_t secondAtom = 0xFFFFFFFFu;
    std::vector<std::uint32_t> coordination;  // the coordinating atoms
    std::vector<std::string> results;
    std::uint8_t state = 0;
    std::string atomText = kNoAtomSelectedText;
};

} // namespace Tolmerand::UI
