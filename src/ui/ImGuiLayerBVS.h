// FIXME-INSPECTOR: the least form of the bond-valence-sum window (kind 11): its target atom, its
// result list and its calculation state. It draws nothing yet.
#pragma once

#include <cstdint>   // the kind, the atom
#include <memory>    // std::weak_ptr
#include <string>    // result rows
#include <vector>    // the result list

#include "ui/LayerKindRegistry.h"   // RegisteredLayer

class Structure;

namespace Tolmerand::UI {

inline constexpr std::uint32_t kBvsWindowKind = 11;

class ImGuiLayerBVS : public RegisteredLayer<ImGuiLayerBVS, kBvsWindowKind>
{
public:
    explicit ImGuiLayerBVS(ImGuiLayerStack* owner, int drawOrder = 100) : RegisteredLayer(owner, drawOrder) {}
    void draw() override {}

    std::weak_ptr<Structure> targetStructure;
    std::uint32_t atom = 0xFFFFFFFFu;   // all ones: no atom
    std::vector<std::string> results;
    std::uint8_t state = 0;             // 0: nothing calculated
};

} // namespace Tolmerand::UI
