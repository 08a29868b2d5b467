// Index: model access (live test, locked reads and writes, update bits) · placement and repeat ·
// optional values and colours · the style as JSON · the rows' drawings · the tab's rows.
#include "ui/inspector/tabs/SurfacePanelEntityTab.h"

#include <algorithm>                           // std::clamp, std::max, std::swap
#include <fmt/format.h>                        // the grid texts
#include <imgui.h>                             // widgets
#include <mutex>                               // std::unique_lock
#include <shared_mutex>                        // std::shared_lock

#include "scene/Components.h"                  // the style components, UpdateRequestComponent
#include "scene/JsonEncoding.h"                // colorToJson, colorFromJson, roundForJson
#include "scene/KindComponents.h"              // SurfaceColorComponent, SurfaceMinMaxValueComponent
#include "scene/PoolResortCommands.h"          // requestPoolResort
#include "scene/Structure.h"                   // Structure
#include "scene/surfaces/SurfaceEntity.h"      // SurfaceEntity
#include "settings/RendererSettings.h"         // rendererSettings (the colour presets)
#include "ui/core/SharedMenus.h"                    // surfaceColorPresetsMenu
#include "ui/core/Widgets.h"                        // inputVector3d, hoverTooltip, iconButtonWidth
#include "ui/inspector/tabs/OptionalStyleValue.h" // OptionalStyleValues, makeOptionalSliderRow
#include "ui/properties/CopyPasteRow.h"        // CopyPasteRow
#include "ui/properties/TextRow.h"             // makeNameRow, makeNoteRow

namespace Tolmerand::UI {

// ---------------------------------------------------------------------------------------------
// Model access
// ---------------------------------------------------------------------------------------------

namespace {

using Entity = entt::entity;

// Needs the lock held, shared or exclusive, because it looks into the registry without taking it.
// An entity of another kind counts as not live, just like a deleted one.
bool liveSurface(const Structure& s, Entity e)
{
    // The order matters: the registry may be asked for a component only once the entity is known
    // to be valid.
    return e != entt::null && s.registry.valid(e) && s.registry.all_of<Scene::SurfaceComponent>(e);
}

// Runs fn under the shared lock and returns its result by value, so nothing read refers into the
// registry once the lock is gone. A dead or foreign entity gives the fallback. fn must not call
// another helper here that takes the lock, since it is already held.
template <typename T, typename Fn>
T readSurface(Structure& s, Entity e, T fallback, Fn&& fn)
{
    std::shared_lock hold(s.lock);
    return liveSurface(s, e) ? fn(SurfaceEntity(&s, e)) : fallback;
}

// The exclusive counterpart of readSurface: the live test and the change happen under one hold, so
// the entity can't vanish between them. For a dead entity fn isn't called and the caller gets no
// sign of it. fn must not take the lock again.
template <typename Fn>
void writeSurface(Structure& s, Entity e, Fn&& fn)
{
    std::unique_lock hold(s.lock);
    if (liveSurface(s, e)) {
        SurfaceEntity surface(&s, e);
        fn(surface);
    }
}

// ORs the bits into the pending request. The caller holds the lock exclusively.
void addUpdate(SurfaceEntity& surface, SurfaceUpdate update)
{
    // Leaving early keeps an empty request component from being created on the surface.
    if (update == SurfaceUpdate::None)
        return;
    // The component is created when there is none yet. ORing keeps what is already waiting: a
    // Refresh that follows an unhandled Rebuild leaves both bits set.
    surface.structure->registry.get_or_emplace<Scene::UpdateRequestComponent>(surface.entity).flags |=
        static_cast<std::int32_t>(update);
}

// The common end of every origin, shift and repeat change. Call it after the component is stored
// or removed, so that the matrix step sees the new state, and with the lock held exclusively, as
// addUpdate needs it.
void placementChanged(SurfaceEntity& surface)
{
    surface.updateModelMatrix();
    addUpdate(surface, SurfaceUpdate::Refresh);
}

// Low and high for x, y and z in turn, here 0 to 1 on each axis; the last two are the spare bytes
// that setSurfaceRepeatRanges carries along.
constexpr std::array<std::int8_t, 8> kOneCell = {0, 1, 0, 1, 0, 1, 0, 1};

// Called by the drawings after a change by the user. The callbacks that write a snapshot back set
// only `edited` and leave `modified` alone. It is a template because the rows have different value
// types.
template <typename Base>
void markChanged(Base* row)
{
    row->modified = true;
    row->edited = true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Placement and repeat
// ---------------------------------------------------------------------------------------------

void setSurfaceOrigin(Structure& s, entt::entity e, const std::array<double, 3>& origin)
{
    // The new origin, the matrix and the request are written in one exclusive hold, so no reader
    // sees the new origin with the old matrix.
    writeSurface(s, e, [&](SurfaceEntity& surface) {
        s.registry.emplace_or_replace<Scene::OriginComponent>(e, origin[0], origin[1], origin[2]);
        placementChanged(surface);
    });
}

void setSurfaceShift(Structure& s, entt::entity e, const std::array<double, 3>& shift)
{
    writeSurface(s, e, [&](SurfaceEntity& surface) {
        // Adds the component if the surface has had no shift so far, otherwise overwrites it.
        s.registry.emplace_or_replace<Scene::SpatialShiftComponent>(e, shift[0], shift[1], shift[2]);
        placementChanged(surface);
    });
}

void enableSurfaceRepeat(Structure& s, entt::entity e, bool on)
{
    // Switching on always starts from one cell, even if the surface already repeats, so ranges
    // that should survive have to be written afterwards. Switching off drops the component
    // together with its ranges.
    writeSurface(s, e, [&](SurfaceEntity& surface) {
        if (on)
            surface.setRepeat(kOneCell);
        else
            s.registry.remove<Scene::RepeatComponent>(e);
        // Needed for both branches, as taking the repeat away changes the placement too.
        placementChanged(surface);
    });
}

// `entered` holds low and high for x, y and z in turn. Any input is accepted and brought into
// order: each bound is limited to -10 … 10, then the high one is raised to the low one if it lies
// below. Both callers here use it only while the surface has a repeat.
void setSurfaceRepeatRanges(Structure& s, entt::entity e, const std::array<std::int32_t, 6>& entered)
{
    writeSurface(s, e, [&](SurfaceEntity& surface) {
        std::array<std::int8_t, 8> repeat = surface.getRepeat();   // keeps the spare bytes
        for (int axis = 0; axis < 3; ++axis) {
            // Clamped as a 32-bit value, before the narrowing to 8 bits; an entry of 300 would
            // otherwise turn into 44 instead of 10.
            const std::int32_t low = std::clamp(entered[2 * axis], -10, 10);
            // The low bound wins a conflict: 5 and 2 become 5 and 5, 15 and 20 become 10 and 10,
            // while -20 and 3 become -10 and 3.
            const std::int32_t high = std::max(low, std::clamp(entered[2 * axis + 1], -10, 10));
            repeat[2 * axis] = static_cast<std::int8_t>(low);
            repeat[2 * axis + 1] = static_cast<std::int8_t>(high);
        }
        surface.setRepeat(repeat);
        placementChanged(surface);
    });
}

// ---------------------------------------------------------------------------------------------
// Optional values, mode and colours
// ---------------------------------------------------------------------------------------------

namespace {

// The optional values as OptionalStyleValues reaches them.
struct SurfaceOptionalKind {
    using Handle = SurfaceEntity;
    using Which = SurfaceOptional;

    // Takes no lock of its own, like the other functions of this struct, which work on the
    // registry directly.
    static bool live(const Structure& s, Entity e) { return liveSurface(s, e); }
    // Tells whether the surface carries its own component. This is separate from value(), which
    // asks the getters and so has an answer without a component as well.
    static bool has(const Structure& s, Entity e, Which which)
    {
        switch (which) {
        case SurfaceOptional::IsoValue: return s.registry.all_of<Scene::IsoValueComponent>(e);
        case SurfaceOptional::Opacity: return s.registry.all_of<Scene::OpacityComponent>(e);
        case SurfaceOptional::LineWidth: return s.registry.all_of<Scene::LineWidthComponent>(e);
        }
        // Reached only by a value outside the enumeration, as each enumerator returns above.
        return false;
    }
    static float value(const SurfaceEntity& surface, Which which)
    {
        switch (which) {
        case SurfaceOptional::IsoValue: return surface.getIsoValue();
        case SurfaceOptional::Opacity: return surface.getOpacity();
        case SurfaceOptional::LineWidth: return surface.getLineWidth();
        }
        return 0.0f;
    }
    // Stores the value as it comes, with no limit applied here; the slider specs and the JSON
    // reader bring their own ranges. Asking for the update is left to changed().
    static void store(SurfaceEntity& surface, Which which, float value)
    {
        entt::registry& r = surface.structure->registry;
        switch (which) {
        case SurfaceOptional::IsoValue: SurfaceEntity::setIsoValue(r, surface.entity, value); break;
        case SurfaceOptional::Opacity: SurfaceEntity::setOpacity(r, surface.entity, value); break;
        case SurfaceOptional::LineWidth: r.emplace_or_replace<Scene::LineWidthComponent>(surface.entity, value); break;
        }
    }
    // Harmless when the component isn't there, because the registry's remove ignores a missing
    // one.
    static void remove(SurfaceEntity& surface, Which which)
    {
        entt::registry& r = surface.structure->registry;
        switch (which) {
        case SurfaceOptional::IsoValue: r.remove<Scene::IsoValueComponent>(surface.entity); break;
        case SurfaceOptional::Opacity: r.remove<Scene::OpacityComponent>(surface.entity); break;
        case SurfaceOptional::LineWidth: r.remove<Scene::LineWidthComponent>(surface.entity); break;
        }
    }
    // Every change, an Undo included, asks for the update of an edit.
    static void changed(SurfaceEntity& surface, Which which)
    {
        // The iso-value asks for a Rebuild, as the mode does; opacity asks for the lighter
        // Refresh, as the colours do.
        switch (which) {
        case SurfaceOptional::IsoValue: addUpdate(surface, SurfaceUpdate::Rebuild); break;
        case SurfaceOptional::Opacity: addUpdate(surface, SurfaceUpdate::Refresh); break;
        case SurfaceOptional::LineWidth: break;   // the row's commit re-sorts
        }
    }
};
using SurfaceValues = OptionalStyleValues<SurfaceOptionalKind>;

} // namespace

// This and the three functions after it take the kind of value as an argument, so optionalRow can
// build the iso-value, opacity and line width rows from the same four calls.
OptionalValue<float> readSurfaceOptional(Structure& s, entt::entity e, SurfaceOptional which)
{
    return SurfaceValues::read(s, e, which);
}

void enableSurfaceOptional(Structure& s, entt::entity e, SurfaceOptional which, bool on)
{
    SurfaceValues::enable(s, e, which, on);
}

void writeSurfaceOptional(Structure& s, entt::entity e, SurfaceOptional which, float value)
{
    SurfaceValues::write(s, e, which, value);
}

void restoreSurfaceOptional(Structure& s, entt::entity e, SurfaceOptional which, const OptionalValue<float>& value)
{
    SurfaceValues::restore(s, e, which, value);
}

// The mode is stored unchecked. The combo passes 0 or 1 and the JSON reader clamps to that range,
// so a new caller has to keep to it as well.
void setSurfaceMode(Structure& s, entt::entity e, std::int32_t mode)
{
    writeSurface(s, e, [&](SurfaceEntity& surface) {
        surface.setMode(mode);
        addUpdate(surface, SurfaceUpdate::Rebuild);
    });
}

// The colours come from the getters and are filled in even if `present` is false. drawColors
// relies on this: ticking its box stores exactly the colours that were shown before.
OptionalValue<RgbPair> readSurfaceColors(Structure& s, entt::entity e)
{
    return readSurface(s, e, OptionalValue<RgbPair>{}, [&](const SurfaceEntity& surface) {
        return OptionalValue<RgbPair>{RgbPair{surface.getPositiveColor(), surface.getNegativeColor()},
                                      s.registry.all_of<Scene::SurfaceColorComponent>(e)};
    });
}

// Serves both the editing in drawColors and the writing back of a snapshot. With `present` false
// the colours passed in are ignored and the component is removed.
void restoreSurfaceColors(Structure& s, entt::entity e, const OptionalValue<RgbPair>& colors)
{
    writeSurface(s, e, [&](SurfaceEntity& surface) {
        if (colors.present)
            surface.setColors(colors.value[0], colors.value[1]);
        else
            s.registry.remove<Scene::SurfaceColorComponent>(e);
        // Asked for in both cases, because dropping custom colours changes the look as much as
        // setting them.
        addUpdate(surface, SurfaceUpdate::Refresh);
    });
}

// ---------------------------------------------------------------------------------------------
// The style as JSON
// ---------------------------------------------------------------------------------------------

nlohmann::json surfaceStyleToJson(Structure& s, entt::entity e)
{
    // Only what the surface itself carries is written. A missing key means "no own value", and
    // surfaceStyleFromJson answers it by removing the component, so a copied style also carries
    // over what isn't set.
    nlohmann::json style;   // stays null until a key is added
    {
        // The braces end this hold before the lighting test further down.
        std::shared_lock hold(s.lock);
        if (liveSurface(s, e)) {
            const SurfaceEntity surface(&s, e);
            const entt::registry& r = s.registry;
            // Mode 0 needs no key, since the reader takes a missing mode as 0.
            if (surface.getMode() != 0)
                style["mode"] = surface.getMode();
            // Asks for the component rather than the getter, so that a default in effect isn't
            // written as if it were the surface's own. The same holds for the values below.
            if (const auto* iso = r.try_get<Scene::IsoValueComponent>(e))
                style["isoValue"] = iso->value;
            if (const auto* opacity = r.try_get<Scene::OpacityComponent>(e))
                style["opacity"] = roundForJson(opacity->opacity);
            // Both colours live in one component, so the two keys appear together or not at all.
            if (const auto* colors = r.try_get<Scene::SurfaceColorComponent>(e)) {
                style["positiveColor"] = colorToJson(colors->positive);
                style["negativeColor"] = colorToJson(colors->negative);
            }
            if (const auto* width = r.try_get<Scene::LineWidthComponent>(e))
                style["lineWidth"] = roundForJson(width->width);
            if (const auto* color = r.try_get<Scene::LineColorComponent>(e))
                style["lineColor"] = colorRgbaToJson(color->color);
        }
    }
    // The lighting test takes the lock itself.
    if (s.surfaceManager.isSurface(e) && !EntityHandle(&s, e).isLightingEnabled())
        style["lighting"] = false;
    nlohmann::json root;
    // A surface with nothing of its own gives {"surfaceStyle": null}. The reader still sees the
    // key and resets the target to the defaults.
    root["surfaceStyle"] = std::move(style);
    return root;
}

// Replaces the whole style instead of merging: a key that is missing or of the wrong type removes
// the value from the surface. Numbers out of range are clamped, not refused.
void surfaceStyleFromJson(Structure& s, entt::entity e, const nlohmann::json& root)
{
    if (!s.surfaceManager.isSurface(e))
        return;
    // Stands in for a style that is not an object, so the lookups below need no special case. It
    // is static because `style` is a reference and needs something that outlives this expression.
    static const nlohmann::json kNoMembers = nlohmann::json::object();
    // The root can be any JSON value, such as a number or an array; find is used only on an
    // object.
    const auto found = root.is_object() ? root.find("surfaceStyle") : root.end();
    // Having the key is enough, whatever its type. Without it the surface keeps its style and its
    // lighting, and only the update request near the end is made.
    const bool hasStyle = root.is_object() && found != root.end();
    const nlohmann::json& style = hasStyle && found->is_object() ? *found : kNoMembers;
    // A JSON integer or floating-point number, clamped in double; booleans, strings, arrays,
    // objects and null count as missing.
    const auto number = [&](const char* key, double low, double high, double& out) {
        // On false `out` stays untouched, so callers read it only after true. With limits 0 and 1,
        // a 1.7 gives 1.0, an integer 1 gives 1.0, and the string "0.5" gives false.
        const auto it = style.find(key);
        if (it == style.end() || !it->is_number())
            return false;
        out = std::clamp(it->get<double>(), low, high);
        return true;
    };
    // On unless the style says otherwise, matching the writer, which adds the key only for a
    // surface with lighting off.
    bool lighting = true;
    if (const auto it = style.find("lighting"); it != style.end() && it->is_boolean())
        lighting = it->get<bool>();
    {
        // One exclusive hold spans all the values, so no reader meets a half-pasted style.
        std::unique_lock hold(s.lock);
        // Tested again although isSurface has passed: the entity may have been removed before this
        // lock was taken. Returning here also skips the lighting below.
        if (!liveSurface(s, e))
            return;
        SurfaceEntity surface(&s, e);
        entt::registry& r = s.registry;
        if (hasStyle) {
            // Shared by the number() calls below and overwritten by each that succeeds. For the
            // mode the fraction is cut off after clamping: 7 becomes 1, 0.9 becomes 0.
            double v = 0.0;
            // Limited to the two modes there are (0 Default, 1 Inverse).
            surface.setMode(number("mode", 0.0, 1.0, v) ? static_cast<std::int32_t>(v) : 0);
            // The same limits as the iso-value slider. The other branch removes the value, so an
            // old iso-value doesn't outlive a style that has none.
            if (number("isoValue", 0.001, 10.0, v))
                SurfaceEntity::setIsoValue(r, e, static_cast<float>(v));
            else
                r.remove<Scene::IsoValueComponent>(e);
            if (number("opacity", 0.0, 1.0, v))
                SurfaceEntity::setOpacity(r, e, static_cast<float>(v));
            else
                r.remove<Scene::OpacityComponent>(e);
            // Removed before either colour is set. A style with one colour thus can't leave the
            // old other one behind, and a style with none ends without the component.
            r.remove<Scene::SurfaceColorComponent>(e);
            ColorRgb color;
            if (const auto it = style.find("positiveColor"); it != style.end() && colorFromJson(*it, color))
                surface.setPositiveColor(color);
            // Judged separately from the positive colour, so one unreadable entry doesn't stop the
            // other from being used.
            if (const auto it = style.find("negativeColor"); it != style.end() && colorFromJson(*it, color))
                surface.setNegativeColor(color);
            if (number("lineWidth", 0.0, 0.5, v))
                r.emplace_or_replace<Scene::LineWidthComponent>(e, static_cast<float>(v));
            else
                r.remove<Scene::LineWidthComponent>(e);
            // Removed first for the same reason as the surface colours: a missing or unreadable
            // entry must leave no old line colour.
            r.remove<Scene::LineColorComponent>(e);
            ColorRgba line;
            if (const auto it = style.find("lineColor"); it != style.end() && colorRgbaFromJson(*it, line))
                r.emplace_or_replace<Scene::LineColorComponent>(e, line);
        }
        surface.requestUpdate(1);   // replaces any pending bits
    }
    // Placed after the locked block, as the lighting test in surfaceStyleToJson is.
    if (hasStyle)
        EntityHandle(&s, e).setLighting(lighting);
}

// False for anything but a surface, otherwise the outcome of writing to the clipboard.
bool copySurfaceStyle(const PropertyContext& context, Structure& s, entt::entity e)
{
    if (!s.surfaceManager.isSurface(e))
        return false;
    return writeClipboardStyle(context, surfaceStyleToJson(s, e));
}

// True means that the clipboard held readable JSON, not that it held a surface style; the row uses
// the result to mark itself as edited.
bool pasteSurfaceStyle(const PropertyContext& context, Structure& s, entt::entity e)
{
    if (!s.surfaceManager.isSurface(e))
        return false;
    const nlohmann::json value = readClipboardJson(context);
    // A discarded value is how the JSON library reports text that it couldn't parse.
    if (value.is_discarded())
        return false;
    surfaceStyleFromJson(s, e, value);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Row drawings
// ---------------------------------------------------------------------------------------------

namespace {

// The text is taken by value because InputText wants a writable buffer, even for a read-only
// field. The size passed includes the terminating zero, so an empty text works too.
void readOnlyText(const char* id, std::string text)
{
    ImGui::InputText(id, text.data(), text.size() + 1, ImGuiInputTextFlags_ReadOnly);
}

// What is left of the line after keeping room for one icon button. It depends on the cursor, so
// behind a checkbox it must be called after SameLine to get the narrower rest.
float valueWidth() { return ImGui::GetContentRegionAvail().x - iconButtonWidth(); }

void drawValueRange(Structure& s, Entity e)
{
    // Shows 0 and 0 both for a surface without stored limits and for one that is gone. The values
    // are copied out first, so no lock is held while drawing.
    const auto range = readSurface(s, e, std::array<double, 2>{}, [&](const SurfaceEntity&) {
        const auto* minMax = s.registry.try_get<Scene::SurfaceMinMaxValueComponent>(e);
        return minMax != nullptr ? std::array<double, 2>{minMax->min, minMax->max} : std::array<double, 2>{};
    });
    // Two fields and the gap between them fill one normal item: with a width of 200 and a spacing
    // of 8 each field gets 96.
    ImGui::SetNextItemWidth(0.5f * (ImGui::CalcItemWidth() - ImGui::GetStyle().ItemSpacing.x));
    readOnlyText("##objMinValue", fmt::format("{:g}", range[0]));
    hoverTooltip("Minimum Value");
    ImGui::SameLine();
    // Set again because the width applies to the next item only.
    ImGui::SetNextItemWidth(0.5f * (ImGui::CalcItemWidth() - ImGui::GetStyle().ItemSpacing.x));
    readOnlyText("##objMaxValue", fmt::format("{:g}", range[1]));
    hoverTooltip("Maximum Value");
}

void drawRepeat(TypedPropertyRow<OptionalValue<RepeatValue>>* row, Structure& s, Entity e)
{
    struct Current {
        std::array<std::int8_t, 8> repeat = kOneCell;
        bool present = false;
    };
    // Ranges and presence are read under one lock, so they belong together. They stay as they were
    // at the start of the frame, even after the checkbox below has written its change.
    const Current current = readSurface(s, e, Current{}, [&](const SurfaceEntity& surface) {
        return Current{surface.getRepeat(), s.registry.all_of<Scene::RepeatComponent>(e)};
    });
    bool present = current.present;
    // Written at once, so ticking gives the one-cell ranges, which the fields show from the next
    // frame on.
    if (ImGui::Checkbox("##hasRepeating", &present)) {
        enableSurfaceRepeat(s, e, present);
        markChanged(row);
    }
    hoverTooltip("Enables/Disables a repeating pattern for the surface.");
    ImGui::SameLine();
    // Remembered so that the y and z lines start below the x fields and not below the checkbox.
    const float x = ImGui::GetCursorPosX();
    // Half of the rest after the gap, and at least 5 so that a very narrow panel never gives a
    // zero or negative width: 208 with a spacing of 8 gives 100 each.
    const float width = std::max(5.0f, (valueWidth() - ImGui::GetStyle().ItemSpacing.x) * 0.5f);
    static constexpr const char* kIds[6] = {"##xMin", "##xMax", "##yMin", "##yMax", "##zMin", "##zMax"};
    // Widened from 8 bits, because InputInt edits a full int. Typed values may leave the allowed
    // range here; they are limited when stored, so a 25 shows as 10 in the next frame.
    std::array<std::int32_t, 6> ranges{};
    for (int i = 0; i < 6; ++i)
        ranges[static_cast<std::size_t>(i)] = current.repeat[static_cast<std::size_t>(i)];
    bool changed = false;
    ImGui::BeginDisabled(!current.present);
    // Even positions are the lows, odd ones the highs, so each axis gets a line of its own with
    // its two fields side by side.
    for (int i = 0; i < 6; ++i) {
        if (i % 2 == 1)
            ImGui::SameLine();
        else if (i > 0)
            ImGui::SetCursorPosX(x);
        ImGui::SetNextItemWidth(width);
        // The call stands on the right of |= so that it runs for each field; with a
        // short-circuiting || the fields after a changed one would not be drawn in that frame.
        changed |= ImGui::InputInt(kIds[i], &ranges[static_cast<std::size_t>(i)], 1, 2);
    }
    ImGui::EndDisabled();
    // All six ranges are written together, including the unchanged ones. The presence test keeps
    // this from giving a repeat to a surface that had none.
    if (changed && current.present) {
        setSurfaceRepeatRanges(s, e, ranges);
        markChanged(row);
    }
}

void drawMode(TypedPropertyRow<std::int32_t>* row, Structure& s, Entity e)
{
    struct Mode {
        const char* label;
        const char* tooltip;
    };
    static constexpr Mode kModes[2] = {
        {"Default", "Default surface generation"},
        {"Inverse", "Inverts surface normals (useful for voids and 3D model export)"},
    };
    // Read once per frame; the entries below are compared with this copy, even after one of them
    // was clicked.
    const std::int32_t mode = readSurface(s, e, 0, [](const SurfaceEntity& surface) { return surface.getMode(); });
    ImGui::SetNextItemWidth(valueWidth());
    // Anything but 1 shows as Default, which also keeps the index inside the table.
    if (ImGui::BeginCombo("##surfaceMode", kModes[mode == 1 ? 1 : 0].label)) {
        for (std::int32_t i = 0; i < 2; ++i) {
            // Clicking the entry that is already chosen counts as a choice too: the mode is stored
            // again and a Rebuild requested.
            if (ImGui::Selectable(kModes[i].label, i == mode)) {
                setSurfaceMode(s, e, i);
                markChanged(row);
            }
            hoverTooltip(kModes[i].tooltip);
            // Applies to the entry just drawn, and lets keyboard navigation start at the current
            // mode when the list opens.
            if (i == mode)
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    hoverTooltip("Sets the mode for the surface generation.");
}

// Binds the kind of value into the callbacks. It is captured by value because the row keeps them
// long after this call has returned.
std::unique_ptr<PropertyRow> optionalRow(const OptionalSliderSpec& spec, SurfaceOptional which)
{
    return makeOptionalSliderRow(
        spec,
        {[which](Structure& s, Entity e) { return readSurfaceOptional(s, e, which); },
         [which](Structure& s, Entity e, bool on) { enableSurfaceOptional(s, e, which, on); },
         [which](Structure& s, Entity e, float v) { writeSurfaceOptional(s, e, which, v); },
         [which](Structure& s, Entity e, const OptionalValue<float>& v) { restoreSurfaceOptional(s, e, which, v); }},
        [which](Structure& s) {
            // Only the line width needs the re-sort on commit. Iso-value and opacity have already
            // set their update bits with each change.
            if (which == SurfaceOptional::LineWidth)
                requestPoolResort(s);
        });
}

// Each control edits the copy `next`, and a single write at the end stores it, so no lock is held
// while widgets are drawn.
void drawColors(TypedPropertyRow<OptionalValue<RgbPair>>* row, Structure& s, Entity e)
{
    const OptionalValue<RgbPair> current = readSurfaceColors(s, e);
    OptionalValue<RgbPair> next = current;
    bool changed = false;
    if (ImGui::Checkbox("##hasColors", &next.present))
        changed = true;
    hoverTooltip("Enables/Disables customs colors for this surface.");
    ImGui::SameLine();
    // Follows the state before this frame's click, so the controls become usable one frame after
    // ticking. The presets button lies inside this block as well.
    ImGui::BeginDisabled(!current.present);
    const ImGuiColorEditFlags flags =
        ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoSidePreview;
    float positive[3] = {current.value[0].r, current.value[0].g, current.value[0].b};
    float negative[3] = {current.value[1].r, current.value[1].g, current.value[1].b};
    if (ImGui::ColorEdit3("##posColor", positive, flags)) {
        next.value[0] = ColorRgb{positive[0], positive[1], positive[2]};
        changed = true;
    }
    hoverTooltip("Color for positive values");
    ImGui::SameLine();
    if (ImGui::ColorEdit3("##negColor", negative, flags)) {
        next.value[1] = ColorRgb{negative[0], negative[1], negative[2]};
        changed = true;
    }
    hoverTooltip("Color for negative values");
    ImGui::SameLine();
    if (ImGui::Button("\xEF\x81\xBE##AxesStyleSwapButton")) {   // U+F07E
        // Works on `next`, so it changes the pair that will be stored, not only what is shown.
        std::swap(next.value[0], next.value[1]);
        changed = true;
    }
    hoverTooltip("Swap colors");
    ImGui::SameLine();
    // The upper left corner of the presets button, taken before the button is drawn and moves the
    // cursor on. The popup opens there.
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    if (ImGui::Button("\xEF\x87\xBC##SurfacePresetsButton"))   // U+F1FC
        ImGui::OpenPopup("###SurfacePresetsPopup");
    hoverTooltip("Presets");
    // Closed before the popup, so the menu isn't part of the disabled block.
    ImGui::EndDisabled();
    // Used only in the frame in which the popup appears; later frames leave its position alone.
    ImGui::SetNextWindowPos(corner, ImGuiCond_Appearing);
    // Stands outside the button's branch because an open popup has to be drawn again in each
    // frame, not only in the one with the click.
    if (ImGui::BeginPopup("###SurfacePresetsPopup")) {
        // Marked with the surface's opacity in effect, as the Styles tab marks with the default's.
        const float opacity = readSurfaceOptional(s, e, SurfaceOptional::Opacity).value;
        const ColorRgb& p = current.value[0];
        const ColorRgb& n = current.value[1];
        surfaceColorPresetsMenu(
            rendererSettings(),
            [&](const SurfacePreset& preset) {
                // The preset's alpha is dropped, as the surface's colours have none; opacity is a
                // separate value with its own row.
                next.value = {ColorRgb{preset.positiveColor.r, preset.positiveColor.g, preset.positiveColor.b},
                              ColorRgb{preset.negativeColor.r, preset.negativeColor.g, preset.negativeColor.b}};
                next.present = true;
                changed = true;
            },
            ColorRgba{p.r, p.g, p.b, opacity}, ColorRgba{n.r, n.g, n.b, opacity});
        ImGui::EndPopup();
    }
    if (!changed)
        return;
    if (next.present && !current.present)
        next.value = current.value;   // checking stores the defaults in effect
    // With the box unticked this removes the component, otherwise it stores both colours, even if
    // only one was edited.
    restoreSurfaceColors(s, e, next);
    markChanged(row);
}

void drawLineColor(TypedPropertyRow<OptionalValue<ColorRgba>>* row, Structure& s, Entity e)
{
    // As with the surface colours, the getter supplies a colour even without a component, and
    // `present` alone tells whether it is the surface's own.
    const auto current = readSurface(s, e, OptionalValue<ColorRgba>{}, [&](const SurfaceEntity& surface) {
        return OptionalValue<ColorRgba>{surface.getLineColor(), s.registry.all_of<Scene::LineColorComponent>(e)};
    });
    bool present = current.present;
    bool changed = false;
    ColorRgba color = current.value;
    if (ImGui::Checkbox("##hasLColor", &present))
        changed = true;
    hoverTooltip("Enables/Disables a custom line color for the bounding box.");
    ImGui::SameLine();
    ImGui::BeginDisabled(!current.present);
    float rgba[4] = {color.r, color.g, color.b, color.a};
    if (ImGui::ColorEdit4("##lineColor", rgba,
                          ImGuiColorEditFlags_AlphaBar | ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoSidePreview)) {
        color = ColorRgba{rgba[0], rgba[1], rgba[2], rgba[3]};
        changed = current.present;
    }
    ImGui::EndDisabled();
    hoverTooltip("Sets the line color of the bounding box.");
    if (!changed)
        return;
    // No update bits are set here: the line colour takes effect through the re-sort that the row
    // requests on commit. The callback ignores its surface and uses writeSurface just for the lock
    // and the live test.
    writeSurface(s, e, [&](SurfaceEntity&) {
        if (present)
            s.registry.emplace_or_replace<Scene::LineColorComponent>(e, color);   // checking keeps the colour in effect
        else
            s.registry.remove<Scene::LineColorComponent>(e);
    });
    markChanged(row);
}

// Fits a plain drawing function into a property row. The row type is FloatRow, but its value is
// never filled or shown; `draw` reads the model by itself each time.
std::unique_ptr<PropertyRow> readOnlyRow(const char* label, const char* objectId, const char* description,
                                         const char* inputId, std::function<void(Structure&, Entity)> draw)
{
    using Base = TypedPropertyRow<float>;
    // Fills the places for taking the snapshot, committing and restoring, since a row that can't
    // change needs none of them.
    const auto none = [](Base*, Structure&, Entity) {};
    auto row = std::make_unique<FloatRow>(
        label, objectId, none, [draw = std::move(draw)](Base*, Structure& s, Entity e) { draw(s, e); }, none, none,
        description, inputId);
    row->readOnly = true;
    return row;
}

// A row of three numbers that works straight on the model: drawing reads the vector anew each time
// and writes it back as soon as a field changes. `write` must therefore do everything a change
// needs, matrix and update request included, because the commit callback is empty.
template <typename Fn>
std::unique_ptr<PropertyRow> vectorRow(const char* label, const char* objectId, const char* description,
                                       const char* inputId, const char* widgetId, std::array<const char*, 3> tips,
                                       Fn&& read, void (*write)(Structure&, Entity, const std::array<double, 3>&))
{
    using Base = TypedPropertyRow<Vec3dValue>;
    // `read` is copied into the two callbacks. That is needed because the constructor passes local
    // lambdas, which are gone when the row is used.
    return std::make_unique<DVec3Row>(
        label, objectId, [read](Base* row, Structure& s, Entity e) { row->snapshot = read(s, e); },
        [read, write, widgetId, tips](Base* row, Structure& s, Entity e) {
            Vec3dValue v = read(s, e);
            if (inputVector3d(widgetId, v.data(), "%.3f", 0, valueWidth(), tips[0], tips[1], tips[2])) {
                write(s, e, v);
                markChanged(row);
            }
        },
        [](Base*, Structure&, Entity) {},
        [write](Base* row, Structure& s, Entity e) {
            // Goes through the same writer as an edit, so the matrix and the request follow the
            // restored vector too.
            write(s, e, row->snapshot);
            row->edited = true;
        },
        description, inputId);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The tab
// ---------------------------------------------------------------------------------------------

SurfacePanelEntityTab::SurfacePanelEntityTab(const PropertyContext& context)
    : EntityTab("Properties", 14, "SurfacePanelEntityTab"), context(context)
{
    listTitle = "List of Surfaces";
    hasList = true;

    addSection("General");
    addRow(makeNameRow());
    addRow(makeNoteRow());

    addSection("Grid");
    // Gives 0 for each direction if the surface is gone, so Dimension then shows three zeros and
    // Grid Points 0. Both rows hold their own copy of this lambda.
    const auto gridSize = [](Structure& s, Entity e) {
        return readSurface(s, e, std::array<std::uint32_t, 3>{},
                           [](const SurfaceEntity& surface) { return surface.getGridSize(); });
    };
    addRow(readOnlyRow("Dimension", "objDimension", "The dimension of the grid data.", "inputDimension",
                       [gridSize](Structure& s, Entity e) {
                           const auto n = gridSize(s, e);
                           // The escaped bytes are the multiplication sign in UTF-8, as in "100 ×
                           // 100 × 50".
                           readOnlyText("##objDimension", fmt::format("{:d} \xC3\x97 {:d} \xC3\x97 {:d}", n[0], n[1], n[2]));
                       }));
    addRow(readOnlyRow("Grid Points", "objGP", "The total number of grid points.", "inputGP",
                       [gridSize](Structure& s, Entity e) {
                           const auto n = gridSize(s, e);
                           const std::uint32_t points = n[0] * n[1] * n[2];   // shown as unsigned 32-bit
                           readOnlyText("##objPoints", fmt::format("{:d}", points));
                       }));
    addRow(readOnlyRow("Value Range", "objValueRange", "The value range of the voxel data (read-only).",
                       "inputValRange", drawValueRange));
    // This and `shift` supply the value for drawing as well as for the snapshot of their rows,
    // with zeros for a surface that is gone.
    const auto origin = [](Structure& s, Entity e) {
        return readSurface(s, e, Vec3dValue{}, [](const SurfaceEntity& surface) { return surface.getOrigin(); });
    };
    const auto shift = [](Structure& s, Entity e) {
        return readSurface(s, e, Vec3dValue{}, [](const SurfaceEntity& surface) { return surface.getSpatialShift(); });
    };
    addRow(vectorRow("Position", "objPosition", "The spatial origin of the surface.", "inputPosition", "vecPosition",
                     {"The spatial origin (X component) of the surface.", "The spatial origin (Y component) of the surface.",
                      "The spatial origin (Z component) of the surface."},
                     origin, setSurfaceOrigin));
    addRow(vectorRow("Spatial Shift", "objSpatialShift", "The spatial shift of the surface.", "inputSpatialShift",
                     "vecShift",
                     {"The spatial x shift of the surface.", "The spatial y shift of the surface.",
                      "The spatial z shift of the surface."},
                     shift, setSurfaceShift));
    using RepeatBase = TypedPropertyRow<OptionalValue<RepeatValue>>;
    addRow(std::make_unique<RepeatRow>(
        "Repeat", "objRepeating",
        [](RepeatBase* row, Structure& s, Entity e) {
            // Only the six ranges go into the snapshot. The spare bytes aren't needed, as
            // setSurfaceRepeatRanges takes them from the surface when restoring.
            row->snapshot = readSurface(s, e, OptionalValue<RepeatValue>{}, [&](const SurfaceEntity& surface) {
                const auto repeat = surface.getRepeat();
                OptionalValue<RepeatValue> v{{}, s.registry.all_of<Scene::RepeatComponent>(e)};
                for (std::size_t i = 0; i < 6; ++i)
                    v.value.range[i] = repeat[i];
                return v;
            });
        },
        drawRepeat, [](RepeatBase*, Structure& s, Entity) { requestPoolResort(s); },
        [](RepeatBase* row, Structure& s, Entity e) {
            // The switch has to come before the ranges, because enabling resets them to one cell.
            // A snapshot of -1 to 2 first becomes 0 to 1 here and gets its own ranges back from
            // the next call.
            enableSurfaceRepeat(s, e, row->snapshot.present);
            // Without a repeat in the snapshot the call above has already removed it, and writing
            // ranges now would bring it back.
            if (row->snapshot.present)
                setSurfaceRepeatRanges(s, e, row->snapshot.value.range);
            row->edited = true;
        },
        "Repeats the surfaces.", "inputRepeating"));

    addSection("Style");
    using IntBase = TypedPropertyRow<std::int32_t>;
    addRow(std::make_unique<IntRow>(
        "Mode", "objMode",
        [](IntBase* row, Structure& s, Entity e) {
            row->snapshot = readSurface(s, e, 0, [](const SurfaceEntity& surface) { return surface.getMode(); });
        },
        drawMode, [](IntBase*, Structure&, Entity) {},
        [](IntBase* row, Structure& s, Entity e) {
            setSurfaceMode(s, e, row->snapshot);
            row->edited = true;
        },
        "Sets the mode for the surface generation.", "inputMode"));
    // The limits 0.001 and 10 are repeated in surfaceStyleFromJson; change both together, or a
    // pasted value may lie outside the slider.
    addRow(optionalRow({"Iso-Value", "objIsoValue", "Sets the iso-value for this surface.", "inputIsoValue",
                        "##hasIsoValue", "Enables/Disables a custom iso-value for this surface.", "##isoValue", 0.001f,
                        10.0f, "%.3f", true},
                       SurfaceOptional::IsoValue));
    addRow(optionalRow({"Opacity", "objOpacityValue", "Sets the opacity/transparency for this surface.",
                        "inputOpacityValue", "##hasOpacity",
                        "Enables/Disables a custom opacity/transparency for this surface.", "##opacity", 0.0f, 1.0f,
                        "%.3f", false},
                       SurfaceOptional::Opacity));
    using ColorsBase = TypedPropertyRow<OptionalValue<RgbPair>>;
    addRow(std::make_unique<OptionalRgbPairRow>(
        "Colors", "objPosColors",
        [](ColorsBase* row, Structure& s, Entity e) { row->snapshot = readSurfaceColors(s, e); }, drawColors,
        [](ColorsBase*, Structure&, Entity) {},
        [](ColorsBase* row, Structure& s, Entity e) {
            // Restores presence along with the colours, so a surface that had no colours of its
            // own loses the component again.
            restoreSurfaceColors(s, e, row->snapshot);
            row->edited = true;
        },
        "Sets colors of the positive and negative surface values.", "inputColors"));
    using LineBase = TypedPropertyRow<OptionalValue<ColorRgba>>;
    addRow(std::make_unique<OptionalColorRow>(
        "BB Color", "objBBColor",
        [](LineBase* row, Structure& s, Entity e) {
            row->snapshot = readSurface(s, e, OptionalValue<ColorRgba>{}, [&](const SurfaceEntity& surface) {
                return OptionalValue<ColorRgba>{surface.getLineColor(), s.registry.all_of<Scene::LineColorComponent>(e)};
            });
        },
        drawLineColor, [](LineBase*, Structure& s, Entity) { requestPoolResort(s); },
        [](LineBase* row, Structure& s, Entity e) {
            // Mirrors the write in drawLineColor, including the removal if the snapshot had no
            // colour of its own.
            writeSurface(s, e, [&](SurfaceEntity&) {
                if (row->snapshot.present)
                    s.registry.emplace_or_replace<Scene::LineColorComponent>(e, row->snapshot.value);
                else
                    s.registry.remove<Scene::LineColorComponent>(e);
            });
            row->edited = true;
        },
        "Sets the line color of the bounding box.", "inputBBColor"));
    // The width is shown in ångströms, with the unit's sign as UTF-8 bytes. The upper limit of 0.5
    // is also the one used for pasting.
    addRow(optionalRow({"BB Width", "objBBWidth", "Sets the line width of the bounding box.", "inputBBWidth",
                        "##hasBBWidth", "Enables/Disables a custom line width for the bounding box.", "##BBLineWidth",
                        0.0f, 0.5f, "%.2f \xC3\x85", false},
                       SurfaceOptional::LineWidth));
    // This row keeps no snapshot here: it has a copy, a paste and a commit callback. The callbacks
    // hold `this`, so they may run only while the tab exists.
    addRow(std::make_unique<CopyPasteRow>(
        "Style", "objSurfaceStyle",
        [this](CopyPasteRow*, Structure& s, Entity e) { (void)copySurfaceStyle(this->context, s, e); },
        [this](CopyPasteRow* row, Structure& s, Entity e) {
            // Only an accepted paste marks the row; an unreadable clipboard leaves both the
            // surface and the row as they were. `this->` is needed because the constructor's
            // parameter hides the member of the same name.
            if (pasteSurfaceStyle(this->context, s, e))
                row->edited = true;
        },
        [](CopyPasteRow*, Structure& s, Entity) { requestPoolResort(s); }, "Copies or pastes the surface style.",
        "inputSurfaceStyle"));
}

} // namespace Tolmerand::UI
