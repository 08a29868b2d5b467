/*
 * Builds the row for a float that an entity may own or take from a default: a check box for owning
 * it and a slider for its value. All reading and writing goes through the caller's access
 * functions, which lets one row serve different kinds of entity.
 */
#include "ui/inspector/tabs/OptionalStyleValue.h"

#include <imgui.h>         // the check box and the slider

#include "ui/core/Widgets.h"    // hoverTooltip, iconButtonWidth

namespace Tolmerand::UI {

std::unique_ptr<PropertyRow> makeOptionalSliderRow(const OptionalSliderSpec& spec, OptionalFloatAccess access,
                                                   std::function<void(Structure&)> apply)
{
    using Base = TypedPropertyRow<OptionalValue<float>>;
    using Entity = entt::entity;
    // The callbacks copy the spec and the access functions, because the row outlives this call.
    return std::make_unique<OptionalFloatRow>(
        spec.label, spec.objectId, [access](Base* row, Structure& s, Entity e) { row->snapshot = access.read(s, e); },
        [spec, access](Base* row, Structure& s, Entity e) {
            // Read once per frame. Ticking the box calls enable at once, but the slider goes by
            // this earlier state and becomes usable in the next frame.
            const OptionalValue<float> current = access.read(s, e);
            bool present = current.present;
            if (ImGui::Checkbox(spec.checkId, &present)) {
                access.enable(s, e, present);
                row->modified = row->edited = true;
            }
            hoverTooltip(spec.checkTip);
            ImGui::SameLine();
            ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - iconButtonWidth());
            ImGui::BeginDisabled(!current.present);
            float value = current.value;
            const bool changed = ImGui::SliderFloat(spec.sliderId, &value, spec.low, spec.high, spec.format,
                                                    spec.logarithmic ? ImGuiSliderFlags_Logarithmic : 0);
            ImGui::EndDisabled();
            hoverTooltip(spec.description);
            // Writing while the value is not present would give the entity a value of its own
            // without the box being ticked.
            if (changed && current.present) {
                access.write(s, e, value);
                row->modified = row->edited = true;
            }
        },
        [apply = std::move(apply)](Base*, Structure& s, Entity) {
            // An empty function means that the commit needs no further work.
            if (apply)
                apply(s);
        },
        [access](Base* row, Structure& s, Entity e) {
            access.restore(s, e, row->snapshot);
            row->edited = true;
        },
        spec.description, spec.inputId);
}

} // namespace Tolmerand::UI
