// FIXME-INSPECTOR: the least form of the Inspector window (kind 41): the target that the
// inspection events hand it. It draws nothing yet; the real window re-reads its target when
// it next draws with the needs-refresh flag set.
#pragma once

#include <cstdint>   // the kind, the target
#include <memory>    // std::weak_ptr

#include "ui/LayerKindRegistry.h"   // RegisteredLayer

class Structure;

namespace Tolmerand::UI {

inline constexpr std::uint32_t kInspectorWindowKind = 41;

class ImGuiLayerInspector : public RegisteredLayer<ImGuiLayerInspector, kInspectorWindowKind>
{
public:
    explicit ImGuiLayerInspector(ImGuiLayerStack* owner, int drawOrder = 100) : RegisteredLayer(owner, drawOrder) {}
    void draw() override {}

    std::weak_ptr<Structure> targetStructure;
    std::uint32_t targetIndex = 0;   // an InspectTarget's index and kind
    std::uint32_t targetKind = 0;
    bool needsRefresh = false;
};

} // namespace Tolmerand::UI
