// FIXME-INSPECTOR: the least form of the VSA window (kind 61): its target atom, a second index,
// its result list and its atom text. It draws nothing yet.
#pragma once

#include <cstdint>   // the kind, the atom
#include <memory>    // std::weak_ptr
#include <string>    // the atom text, result rows
#include <vector>    // the result list

#include "ui/ImGuiLayerCShM.h"      // kNoAtomSelectedText
#include "ui/LayerKindRegistry.h"   // RegisteredLayer

class Structure;

namespace Tolmerand::UI {

inline constexpr std::uint32_t kVsaWindowKind = 61;

class ImGuiLayerVSA : public RegisteredLayer<ImGuiLayerVSA, kVsaWindowKind>
{
public:
    explicit ImGuiLayerVSA(ImGuiLayerStack* owner, int drawOrder = 100) : RegisteredLayer(owner, drawOrder) {}
    void draw() override {}

    std::weak_ptr<Structure> targetStructure;
    std::uint32_t atom = 0xFFFFFFFFu;          // all ones: no atom
    std::uint32_t secondIndex = 0xFFFFFFFFu;
    std::vector<std::string> results;
    std::string atomText = kNoAtomSelectedText;
};

} // namespace Tolmerand::UI
