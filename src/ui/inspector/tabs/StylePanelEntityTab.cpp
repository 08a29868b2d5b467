/*
 * Builds the tab that edits a structure's style defaults, from background and scale factors to
 * surfaces and vectors. The constructor assembles it from rows, most of them made by small
 * factories, and gives each row four callbacks: take a snapshot, draw the widget, apply at the
 * commit, and undo. Drawing writes the new value into the structure's SceneContext at once;
 * applyStyleChange does the follow-up work, from a redraw request to updating every atom. The
 * helpers that read and write the scene take the structure lock themselves, so they are called
 * with no lock held.
 */
#include "ui/inspector/tabs/StylePanelEntityTab.h"

#include <algorithm>                           // std::clamp, std::max, std::swap
#include <fmt/format.h>                        // preset labels
#include <imgui.h>                             // widgets
#include <mutex>                               // std::unique_lock
#include <shared_mutex>                        // std::shared_lock

#include "actions/commands/DisplayCommands.h"  // applyBackgroundPreset, setBackgroundGradient
#include "chemistry/BondManager.h"             // BondEntity
#include "scene/Components.h"                  // UpdateRequestComponent
#include "scene/PoolResortCommands.h"          // requestPoolResort
#include "scene/Structure.h"                   // Structure
#include "scene/atoms/AtomEntity.h"            // updateModelMatrix
#include "scene/contexts/SceneContext.h"       // Scene::SceneContext
#include "scene/contexts/StructureContexts.h"  // getSceneContext
#include "settings/RendererSettings.h"         // rendererSettings, the presets
#include "ui/core/SharedMenus.h"                    // surfaceColorPresetsMenu
#include "ui/core/Widgets.h"                        // hoverTooltip, iconButtonWidth
#include "ui/properties/TypedPropertyRow.h"    // the row classes

namespace Tolmerand::UI {

// Listed in the order of the combo box, which is not the order of the stored values: position 1 is
// the spherical gradient with value 5. What gets stored is the value, never the position.
const StyleChoice kBackgroundTypes[6] = {{"Single Color", 0},          {"Spherical Gradient", 5},
                                         {"Vertical Gradient", 1},     {"Vertical Gradient (Centered)", 3},
                                         {"Horizontal Gradient", 2},   {"Horizontal Gradient (Centered)", 4}};
// The same scheme for vectors: a stored 3 is found at position 1 and a stored 0 at position 4.
const StyleChoice kVectorTypes[6] = {{"Single-Headed", 1}, {"Single-Headed, Centered", 3}, {"Double-Headed", 2},
                                     {"Double-Headed, Centered", 4}, {"No Arrowhead", 0}, {"No Arrowhead, Centered", 5}};

// Turns a stored value into its position in one of the tables. A value the table does not hold
// yields 0, so the combo box shows the first entry while the stored value stays as it is.
int styleChoicePosition(const StyleChoice (&table)[6], std::int32_t value)
{
    for (int i = 0; i < 6; ++i)
        if (table[i].value == value)
            return i;
    return 0;
}

// Turns percent into a fraction from 0.01 to 0.999: 50 gives 0.5 and 100 gives 0.999. For a normal
// distribution an ellipsoid of probability 0 has no size and one of probability 1 has no bound, so
// both ends are kept out.
float probabilityFromPercent(float percent) { return std::clamp(percent / 100.0f, 0.01f, 0.999f); }

// Compares the squared distance over all four channels, so colours closer than 0.0001 count as
// equal. One step of an 8-bit channel is about 0.0039, or 0.000015 squared, and already counts as
// different.
bool sameColor(const ColorRgba& a, const ColorRgba& b)
{
    const float d[4] = {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3] < 1e-8f;
}

// Does the work a changed scene value entails. Where entities are walked, their list is copied
// before the exclusive lock is taken; an entity can be deleted in between, so each one is tested
// for validity before use. For atoms, bonds and labels an inner scope releases the lock before
// requestPoolResort is called.
void applyStyleChange(Structure& structure, StyleApply kind)
{
    // Takes a pointer to a member of EntityLists, so the cases differ only in the list they name.
    const auto listOf = [&](const EntityLists::List EntityLists::*list) { return structure.entityLists.copyOf(list); };
    switch (kind) {
    // Raises a flag in the scene context and touches no entity. The background and shading rows
    // need no more than this.
    case StyleApply::Redraw: {
        std::unique_lock hold(structure.lock);
        getSceneContext(structure).redrawRequested = 1;
        return;
    }
    // Reached from the atom scale and from the ellipsoid probability, since both call for new
    // model matrices on the atoms.
    case StyleApply::Atoms: {
        const EntityLists::List atoms = listOf(&EntityLists::allAtoms);
        {
            std::unique_lock hold(structure.lock);
            for (entt::entity e : atoms)
                if (structure.registry.valid(e))
                    AtomEntity(&structure, e).updateModelMatrix();
        }
        requestPoolResort(structure);
        return;
    }
    // The same walk as for atoms, with the geometry of each bond updated instead of a matrix.
    case StyleApply::Bonds: {
        const EntityLists::List bonds = listOf(&EntityLists::allBonds);
        {
            std::unique_lock hold(structure.lock);
            for (entt::entity e : bonds)
                if (structure.registry.valid(e))
                    BondEntity(&structure, e).updateGeometry();
        }
        requestPoolResort(structure);
        return;
    }
    case StyleApply::Labels: {
        const EntityLists::List labels = listOf(&EntityLists::allLabels);
        {
            std::unique_lock hold(structure.lock);
            for (entt::entity e : labels)
                if (structure.registry.valid(e))
                    EntityHandle(&structure, e).requestUpdate(1);   // replaces a pending request
        }
        requestPoolResort(structure);
        return;
    }
    // Used for values that need no update per entity, such as the box, line and vector defaults.
    case StyleApply::Resort: requestPoolResort(structure); return;
    case StyleApply::SurfacesRebuild:
    case StyleApply::SurfacesRefresh: {
        // A rebuild is bit 1 and a refresh bit 2, combined with what is already pending: a waiting
        // rebuild joined by a refresh becomes 3. Plain assignment would lose the rebuild. Surfaces
        // get only these flags here and no pool resort.
        const std::int32_t bit = kind == StyleApply::SurfacesRebuild ? 1 : 2;
        const EntityLists::List surfaces = listOf(&EntityLists::allSurfaces);
        std::unique_lock hold(structure.lock);
        for (entt::entity e : surfaces)
            if (e != entt::null && structure.registry.valid(e))
                structure.registry.get_or_emplace<Scene::UpdateRequestComponent>(e).flags |= bit;   // adds the bit
        return;
    }
    }
}

namespace {

using Entity = entt::entity;
using Scene::SceneContext;

// Copies one field out under the shared lock, so no reference into the scene context is used after
// the lock is released.
template <typename T>
T readScene(Structure& s, T SceneContext::*field)
{
    std::shared_lock hold(s.lock);
    return getSceneContext(s).*field;
}

// T is deduced from the member pointer and from the value, so both must have exactly the same type
// or the call does not compile. The lock covers one field; code that changes two colours together
// takes the lock itself.
template <typename T>
void writeScene(Structure& s, T SceneContext::*field, const T& value)
{
    std::unique_lock hold(s.lock);
    getSceneContext(s).*field = value;
}

// Edits by the user set both flags, while the undo callbacks set only edited.
template <typename Base>
void markChanged(Base* row)
{
    row->modified = true;
    row->edited = true;
}

// Fills the line up to the width of one icon button: with 200 available and a button of 24, the
// dummy is 176 wide. In a very narrow panel the width stops at zero instead of going negative.
void spacer()
{
    ImGui::SameLine();
    ImGui::Dummy(ImVec2(std::max(0.0f, ImGui::GetContentRegionAvail().x - iconButtonWidth()), 0.0f));
}

// Edits a copy and writes it back only after a change, so c otherwise keeps its exact value.
// Without alpha the picker leaves that channel out and the fourth component comes back as it went
// in.
bool swatch(const char* id, ColorRgba& c, bool alpha)
{
    float rgba[4] = {c.r, c.g, c.b, c.a};
    const ImGuiColorEditFlags flags = ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoSidePreview |
                                      (alpha ? ImGuiColorEditFlags_AlphaBar : ImGuiColorEditFlags_NoAlpha);
    if (!ImGui::ColorEdit4(id, rgba, flags))
        return false;
    c = ColorRgba{rgba[0], rgba[1], rgba[2], rgba[3]};
    return true;
}

// Describes one slider row. The texts are held as bare pointers, so they must outlive the row, as
// string literals do.
struct SliderSpec {
    const char* label;
    const char* objectId;
    const char* description;
    const char* inputId;
    // A member pointer, so that one factory can serve every float of the scene context.
    float SceneContext::*field;
    const char* sliderId;
    float low;
    float high;
    const char* format;
    bool logarithmic;
    // Holds stored values within low and high. This matters for typed input, because ImGui lets a
    // Ctrl+click entry leave the slider's range.
    bool clamp;
    // The follow-up work passed to applyStyleChange at the commit.
    StyleApply apply;
};

// Makes a row for one float of the scene. The callbacks hold the spec by value, because callers
// pass a temporary that is gone by the time the row is drawn.
std::unique_ptr<PropertyRow> sliderRow(const SliderSpec& spec)
{
    using Base = TypedPropertyRow<float>;
    // Shared by drawing and undo, so both obey the same limits. With a range of 0.1 to 2.0 and
    // clamp set, a typed 5 is stored as 2.0.
    const auto store = [spec](Structure& s, float v) {
        writeScene(s, spec.field, spec.clamp ? std::clamp(v, spec.low, spec.high) : v);
    };
    return std::make_unique<FloatRow>(
        spec.label, spec.objectId, [spec](Base* row, Structure& s, Entity) { row->snapshot = readScene(s, spec.field); },
        [spec, store](Base* row, Structure& s, Entity) {
            // Read anew in each draw, so a change made elsewhere shows without any notification to
            // the row.
            float v = readScene(s, spec.field);
            if (ImGui::SliderFloat(spec.sliderId, &v, spec.low, spec.high, spec.format,
                                   spec.logarithmic ? ImGuiSliderFlags_Logarithmic : 0)) {
                store(s, v);
                markChanged(row);
            }
            hoverTooltip(row->description);
        },
        [spec](Base*, Structure& s, Entity) { applyStyleChange(s, spec.apply); },
        [store](Base* row, Structure& s, Entity) {
            store(s, row->snapshot);
            row->edited = true;
        },
        spec.description, spec.inputId);
}

// Makes a row for one colour with alpha. As with the sliders, drawing stores the colour at once
// and the work named by apply waits for the commit.
std::unique_ptr<PropertyRow> colorRow(const char* label, const char* objectId, const char* description,
                                      const char* inputId, ColorRgba SceneContext::*field, const char* id, StyleApply apply)
{
    using Base = TypedPropertyRow<ColorRgba>;
    return std::make_unique<ColorRow>(
        label, objectId, [field](Base* row, Structure& s, Entity) { row->snapshot = readScene(s, field); },
        [field, id](Base* row, Structure& s, Entity) {
            ColorRgba c = readScene(s, field);
            if (swatch(id, c, true)) {
                writeScene(s, field, c);
                markChanged(row);
            }
            hoverTooltip(row->description);
            spacer();
        },
        [apply](Base*, Structure& s, Entity) { applyStyleChange(s, apply); },
        [field](Base* row, Structure& s, Entity) {
            writeScene(s, field, row->snapshot);
            row->edited = true;
        },
        description, inputId);
}

// Works on local copies of both colours and stores them together if a swatch or the swap button
// changed them. Type 0 is the single colour, for which the second swatch and the swap button are
// left out.
void drawBackgroundColors(TypedPropertyRow<ColorPair>* row, Structure& s)
{
    ColorRgba first = readScene(s, &SceneContext::backgroundFirstColor);
    ColorRgba second = readScene(s, &SceneContext::backgroundSecondColor);
    const std::uint8_t type = readScene(s, &SceneContext::backgroundType);
    const float inner = ImGui::GetStyle().ItemInnerSpacing.x;
    bool changed = false;
    if (swatch("##firstColor", first, false))
        changed = true;
    hoverTooltip("Adjusts the background color(s).");
    if (type != 0) {
        ImGui::SameLine(0.0f, inner);
        if (swatch("##secondColor", second, false))
            changed = true;
        hoverTooltip("Adjusts the background color(s).");
        ImGui::SameLine(0.0f, inner);
        const float h = ImGui::GetFrameHeight();
        if (ImGui::Button("\xEF\x81\xBE##BGStyleSwapButton", ImVec2(h, h))) {   // U+F07E
            std::swap(first, second);
            changed = true;
        }
        hoverTooltip("Swap colors");
    }
    ImGui::SameLine(0.0f, inner);
    // Taken before the button moves the cursor, so the popup opens with its corner on the
    // button's.
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    if (ImGui::Button("\xEF\x87\xBC###BGPresets"))   // U+F1FC
        ImGui::OpenPopup("###");
    hoverTooltip("Presets");
    spacer();
    // Stored before the popup is drawn. A preset chosen there goes through applyBackgroundPreset
    // and leaves first and second untouched, so storing them afterwards would put the earlier
    // colours back. Both go in under one lock, so no reader that takes the lock sees a mixed pair.
    if (changed) {
        std::unique_lock hold(s.lock);
        getSceneContext(s).backgroundFirstColor = first;
        getSceneContext(s).backgroundSecondColor = second;
    }
    ImGui::SetNextWindowPos(corner, ImGuiCond_Appearing);
    if (ImGui::BeginPopup("###")) {
        const auto& presets = rendererSettings().backgroundPresets;
        const float size = ImGui::GetFontSize();
        for (std::size_t i = 0; i < presets.size(); ++i) {
            const BackgroundPreset& preset = presets[i];
            ImDrawList* draw = ImGui::GetWindowDrawList();
            const ImVec2 p = ImGui::GetCursorScreenPos();
            // Samples are painted opaque, whatever alpha the preset carries.
            const auto fill = [](const ColorRgba& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, 1.0f)); };
            const float spacing = ImGui::GetStyle().ItemSpacing.x;
            // A single colour fills the width of both squares and the gap between them. With a
            // size of 13 and a spacing of 8 that is 34 in either case, so the names line up.
            if (preset.type == 0) {
                draw->AddRectFilled(p, ImVec2(p.x + 2.0f * size + spacing, p.y + size), fill(preset.firstColor));
            } else {
                draw->AddRectFilled(p, ImVec2(p.x + size, p.y + size), fill(preset.firstColor));
                draw->AddRectFilled(ImVec2(p.x + size + spacing, p.y), ImVec2(p.x + 2.0f * size + spacing, p.y + size),
                                    fill(preset.secondColor));
            }
            // Painting into the draw list does not move the cursor, so the dummy reserves the
            // sample's area.
            ImGui::Dummy(ImVec2(2.0f * size + spacing, size));
            ImGui::SameLine();
            const bool checked = sameColor(preset.firstColor, first) && sameColor(preset.secondColor, second);
            // The index in the hidden part of the label keeps the IDs of presets with equal names
            // apart.
            if (ImGui::MenuItem(fmt::format("{:s}##ColorEntry{:d}", preset.name, i).c_str(), nullptr, checked)) {
                applyBackgroundPreset(s, preset, static_cast<std::uint32_t>(i));
                changed = true;
            }
        }
        ImGui::EndPopup();
    }
    // Catches a preset as well as the swatches and the swap, so the row is marked once for
    // whichever happened.
    if (changed)
        markChanged(row);
}

// Gathers all changes in local values and stores them once at the end. This order differs from
// drawBackgroundColors because choosing a surface preset changes only the locals.
void drawSurfaceColors(TypedPropertyRow<RgbPair>* row, Structure& s)
{
    ColorRgb positive = readScene(s, &SceneContext::surfacePositiveColor);
    ColorRgb negative = readScene(s, &SceneContext::surfaceNegativeColor);
    // Needed only to compare with the presets' alpha; this row does not write it.
    const float opacity = readScene(s, &SceneContext::surfaceOpacity);
    bool changed = false;
    const ImGuiColorEditFlags flags =
        ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoSidePreview;
    float p[3] = {positive.r, positive.g, positive.b};
    float n[3] = {negative.r, negative.g, negative.b};
    if (ImGui::ColorEdit3("##posColor", p, flags))
        changed = true;
    hoverTooltip("Default color for positive values");
    ImGui::SameLine();
    if (ImGui::ColorEdit3("##negColor", n, flags))
        changed = true;
    hoverTooltip("Default color for negative values");
    ImGui::SameLine();
    if (ImGui::Button("\xEF\x81\xBE##AxesStyleSwapButton")) {
        std::swap(p, n);
        changed = true;
    }
    hoverTooltip("Swap colors");
    ImGui::SameLine();
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    if (ImGui::Button("\xEF\x87\xBC##SurfacePresetsButton"))
        ImGui::OpenPopup("###SurfacePresetsPopup");
    hoverTooltip("Presets");
    spacer();
    // Copied back before the popup is drawn, so the menu compares its presets with this frame's
    // colours. Doing it after the popup would overwrite a preset just chosen.
    positive = ColorRgb{p[0], p[1], p[2]};
    negative = ColorRgb{n[0], n[1], n[2]};
    ImGui::SetNextWindowPos(corner, ImGuiCond_Appearing);
    if (ImGui::BeginPopup("###SurfacePresetsPopup")) {
        // Marked when the default opacity matches the preset's alpha as well; choosing keeps the opacity.
        surfaceColorPresetsMenu(
            rendererSettings(),
            [&](const SurfacePreset& preset) {
                positive = ColorRgb{preset.positiveColor.r, preset.positiveColor.g, preset.positiveColor.b};
                negative = ColorRgb{preset.negativeColor.r, preset.negativeColor.g, preset.negativeColor.b};
                changed = true;
            },
            ColorRgba{positive.r, positive.g, positive.b, opacity}, ColorRgba{negative.r, negative.g, negative.b, opacity});
        ImGui::EndPopup();
    }
    // Covers the swatches, the swap and the presets alike, with both colours written under one
    // lock.
    if (changed) {
        std::unique_lock hold(s.lock);
        getSceneContext(s).surfacePositiveColor = positive;
        getSceneContext(s).surfaceNegativeColor = negative;
        markChanged(row);
    }
}

// Makes a row for two fields of the same type that are shown, applied and undone together. Callers
// name both template arguments: Row appears in no parameter, and if T were left to deduction, a
// lambda could not be passed for the std::function.
template <typename Row, typename T>
std::unique_ptr<PropertyRow> pairRow(const char* label, const char* objectId, const char* description, const char* inputId,
                                     T SceneContext::*a, T SceneContext::*b,
                                     std::function<void(TypedPropertyRow<std::array<T, 2>>*, Structure&)> draw,
                                     StyleApply apply)
{
    using Base = TypedPropertyRow<std::array<T, 2>>;
    return std::make_unique<Row>(
        label, objectId, [a, b](Base* row, Structure& s, Entity) { row->snapshot = {readScene(s, a), readScene(s, b)}; },
        [draw](Base* row, Structure& s, Entity) { draw(row, s); },
        [apply](Base*, Structure& s, Entity) { applyStyleChange(s, apply); },
        [a, b](Base* row, Structure& s, Entity) {
            // Takes the lock directly instead of calling writeScene twice, so both values return
            // in one step.
            std::unique_lock hold(s.lock);
            getSceneContext(s).*a = row->snapshot[0];
            getSceneContext(s).*b = row->snapshot[1];
            row->edited = true;
        },
        description, inputId);
}

} // namespace

// The rows hold no structure: each callback receives it as an argument. They ignore the entity
// argument, because these values belong to the scene as a whole.
StylePanelEntityTab::StylePanelEntityTab() : EntityTab("Styles", 15, "StylePanelEntityTab")
{
    using C = SceneContext;
    using IntBase = TypedPropertyRow<std::int32_t>;

    addSection("Background");
    addRow(std::make_unique<IntRow>(
        "Style", "objBackgroundStyle",
        [](IntBase* row, Structure& s, Entity) { row->snapshot = readScene(s, &C::backgroundType); },
        [](IntBase* row, Structure& s, Entity) {
            // The combo box works with positions, so the stored type is translated first: a stored
            // 5 selects position 1.
            const int shown = styleChoicePosition(kBackgroundTypes, readScene(s, &C::backgroundType));
            ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - iconButtonWidth());
            if (ImGui::BeginCombo("##gradientStyle", kBackgroundTypes[shown].name)) {
                for (int i = 0; i < 6; ++i) {
                    if (ImGui::Selectable(kBackgroundTypes[i].name, i == shown)) {
                        setBackgroundGradient(s, static_cast<std::uint8_t>(kBackgroundTypes[i].value));   // redraws at once
                        markChanged(row);
                    }
                    // Makes the current entry the one that has the focus when the list opens.
                    if (i == shown)
                        ImGui::SetItemDefaultFocus();
                }
                ImGui::EndCombo();
            }
            hoverTooltip(row->description);
        },
        [](IntBase*, Structure& s, Entity) { applyStyleChange(s, StyleApply::Redraw); },
        [](IntBase* row, Structure& s, Entity) {
            // Goes through the same command as a selection from the list, not through a plain
            // write to the field.
            setBackgroundGradient(s, static_cast<std::uint8_t>(row->snapshot));
            row->edited = true;
        },
        "Adjusts the background gradient style.", "inputGradientStyle"));
    addRow(pairRow<ColorPairRow, ColorRgba>("Color(s)", "objBGColors", "Adjusts the background color(s).",
                                            "inputGradientColors", &C::backgroundFirstColor, &C::backgroundSecondColor,
                                            drawBackgroundColors, StyleApply::Redraw));

    addSection("Scale Factors");
    // The scale rows share a linear slider from 0.1 to 2.0 that clamps typed values. They differ
    // in the field and in the work done at the commit.
    const auto scale = [](const char* label, const char* objectId, const char* description, const char* inputId,
                          float C::*field, const char* sliderId, StyleApply apply) {
        return sliderRow({label, objectId, description, inputId, field, sliderId, 0.1f, 2.0f, "%.2f", false, true, apply});
    };
    // Atoms, bonds and labels each need their entities updated after a change of scale; boxes,
    // lines and vectors make do with a pool resort.
    addRow(scale("Atoms", "objAtomScaling", "Adjusts the scale factor for atoms in the structure.", "inputAtomScaling",
                 &C::atomScale, "##atomScaling", StyleApply::Atoms));
    addRow(scale("Bonds", "objBondScaling", "Adjusts the scale factor for bonds in the structure.", "inputBondScaling",
                 &C::bondScale, "##bondScaling", StyleApply::Bonds));
    addRow(scale("Boxes", "objBoxScaling", "Adjusts the scale factor for boxes in the structure.", "inputBoxScaling",
                 &C::boxScale, "##boxScaling", StyleApply::Resort));
    addRow(scale("Labels", "objLabelScaling", "Adjusts the scale factor for labels in the structure.", "inputLabelScaling",
                 &C::labelScale, "##labelScaling", StyleApply::Labels));
    addRow(scale("Lines", "objLinesScaling", "Adjusts the scale factor for lines in the structure.", "inputLineScaling",
                 &C::lineScale, "##lineScaling", StyleApply::Resort));
    addRow(scale("Vectors", "objVectorScaling", "Adjusts the scale factor for vectors in the structure.",
                 "inputVectorScaling", &C::vectorScale, "##vectorScaling", StyleApply::Resort));

    addSection("Shading");
    // The shading values need only a redraw at the commit, as no entity is updated for them.
    addRow(sliderRow({"Radius", "objSSAORadius", "Distance within which nearby geometry can occlude a point.",
                      "inputSSAORadius", &C::ssaoRadius, "##thermalEllipsoidLW", 0.1f, 8.0f, "%.2f \xC3\x85", false, true,
                      StyleApply::Redraw}));
    addRow(sliderRow({"Intensity", "objSSAOIntensity", "Intensity of the ambient occlusion darkening (0 disables it).",
                      "inputSSAOIntensity", &C::ssaoIntensity, "##ssaoIntensity", 0.0f, 2.0f, "%.2f", false, true,
                      StyleApply::Redraw}));
    addRow(sliderRow({"Exponent", "objSSAOExp", "Occlusion falloff: higher values give sharper, more localized shadows.",
                      "inputSSAOExp", &C::ssaoExponent, "##ssaoExp", 0.1f, 2.0f, "%.2f", false, true, StyleApply::Redraw}));

    addSection("Ellipsoids");
    using FloatBase = TypedPropertyRow<float>;
    addRow(std::make_unique<FloatRow>(
        "Probability", "objThermalEllipsoids",
        [](FloatBase* row, Structure& s, Entity) { row->snapshot = readScene(s, &C::ellipsoidProbability); },
        [](FloatBase* row, Structure& s, Entity) {
            // Stored as a fraction but shown in percent: 0.5 appears as 50.0.
            float percent = readScene(s, &C::ellipsoidProbability) * 100.0f;
            if (ImGui::SliderFloat("##thermalEllipsoid", &percent, 1.0f, 99.9f, "%.1f %%")) {
                // The slider's ends, 1 and 99.9, map to 0.01 and 0.999. A typed 150 is brought
                // back to 0.999 by the conversion.
                writeScene(s, &C::ellipsoidProbability, probabilityFromPercent(percent));
                markChanged(row);
            }
            hoverTooltip(row->description);
        },
        [](FloatBase*, Structure& s, Entity) { applyStyleChange(s, StyleApply::Atoms); },
        [](FloatBase* row, Structure& s, Entity) {
            // The snapshot passes the same limits as an edit, so one of 1.0 would come back as
            // 0.999.
            writeScene(s, &C::ellipsoidProbability, std::clamp(row->snapshot, 0.01f, 0.999f));
            row->edited = true;
        },
        "Adjusts the probability of the thermal ellipsoids in the structure.", "inputThermalEllipsoid"));
    addRow(pairRow<ColorPairRow, ColorRgba>(
        "Line Color", "objLineColors", "The displayed line colors of the thermal ellipsoids (bright/dark mode).",
        "inputLineColors", &C::ellipsoidColorA, &C::ellipsoidColorB,
        [](TypedPropertyRow<ColorPair>* row, Structure& s) {
            ColorRgba a = readScene(s, &C::ellipsoidColorA);
            ColorRgba b = readScene(s, &C::ellipsoidColorB);
            bool changed = swatch("##lineColorA", a, true);
            hoverTooltip("The color of thermal ellipsoid for bright objects.");
            ImGui::SameLine();
            // The swatch stands to the left of the operator so that it is drawn in every frame.
            // The other way round, a change to the first colour would skip the second swatch for
            // that frame.
            changed = swatch("##lineColorB", b, true) || changed;
            hoverTooltip("The color of thermal ellipsoid for dark objects.");
            spacer();
            if (changed) {
                std::unique_lock hold(s.lock);
                getSceneContext(s).ellipsoidColorA = a;
                getSceneContext(s).ellipsoidColorB = b;
                markChanged(row);
            }
        },
        StyleApply::Resort));
    addRow(sliderRow({"Line Width", "objThermalEllipsoidLineWidth", "Adjusts the line width of the thermal ellipsoids.",
                      "inputThermalEllipsoidLW", &C::ellipsoidLineWidth, "##thermalEllipsoidLW", 0.0f, 0.15f,
                      "%.2f \xC3\x85", false, true, StyleApply::Resort}));

    addSection("Polyhedra");
    addRow(colorRow("Edge Color", "objPHLineColor", "The default edge color of the polyhedra.", "inputPHEdgeColor",
                    &C::polyhedronLineColor, "##phEdgeColor", StyleApply::Resort));
    addRow(sliderRow({"Edge Radius", "objPolyhedronEdgeRadius", "Adjusts the default edge radius of the polyhedra.",
                      "inputPHEdgeRadius", &C::polyhedronLineWidth, "##phEdgeRadius", 0.0f, 0.5f, "%.2f \xC3\x85", false,
                      true, StyleApply::Resort}));

    addSection("Boxes");
    addRow(colorRow("Edge Color", "objBoxColor", "The default edge color of boxes.", "inputBoxColor", &C::boxColor,
                    "##boxColor", StyleApply::Resort));
    addRow(sliderRow({"Edge Radius", "objBoxRadius", "Adjusts the default edge radius of boxes.", "inputBoxRadius",
                      &C::boxRadius, "##boxRadius", 0.0f, 0.5f, "%.2f \xC3\x85", false, true, StyleApply::Resort}));

    addSection("Surfaces");
    // On the logarithmic slider the middle of 0.001 to 10 is 0.1, which leaves room for small
    // values. Typed values are stored unclamped, and the commit asks every surface for a rebuild.
    addRow(sliderRow({"Iso-Value", "objIsoValue", "Sets the default iso-value for surfaces.", "inputIsoValue",
                      &C::surfaceIsoValue, "##isoValue", 0.001f, 10.0f, "%.3f", true, false, StyleApply::SurfacesRebuild}));
    // Opacity asks the surfaces only for a refresh, not for the rebuild that a new iso-value
    // needs. Typed values are not clamped here either.
    addRow(sliderRow({"Opacity", "objOpacity", "Sets the default opacity for surfaces.", "inputOpacity",
                      &C::surfaceOpacity, "##surfOpacity", 0.0f, 1.0f, "%.3f", false, false, StyleApply::SurfacesRefresh}));
    addRow(pairRow<RgbPairRow, ColorRgb>("Colors", "objSurfaceColors",
                                         "Sets the default colors of the positive and negative surface values.",
                                         "inputSurfaceColor", &C::surfacePositiveColor, &C::surfaceNegativeColor,
                                         drawSurfaceColors, StyleApply::SurfacesRefresh));
    addRow(colorRow("BB Color", "objSurfacesLineColor", "Sets the default edge color for surface bounding boxes.",
                    "inputSurfacesLineColor", &C::surfaceLineColor, "##surfacesLineColor", StyleApply::Resort));
    addRow(sliderRow({"BB Radius", "objSurfacesEdgeRadius", "Sets the default edge radius for surface bounding boxes.",
                      "inputSurfacesEdgeRadius", &C::surfaceLineWidth, "##surfacesEdgeRadius", 0.0f, 0.5f,
                      "%.2f \xC3\x85", false, true, StyleApply::Resort}));

    addSection("Vectors");
    addRow(std::make_unique<IntRow>(
        "Type", "objType", [](IntBase* row, Structure& s, Entity) { row->snapshot = readScene(s, &C::vectorStyle); },
        [](IntBase* row, Structure& s, Entity) {
            // Position and stored value differ here too: a stored 4, the centred double-headed
            // type, is shown at position 3.
            const int shown = styleChoicePosition(kVectorTypes, readScene(s, &C::vectorStyle));
            if (ImGui::BeginCombo("##vectorType", kVectorTypes[shown].name)) {
                for (int i = 0; i < 6; ++i) {
                    if (ImGui::Selectable(kVectorTypes[i].name, i == shown)) {
                        // Writes the field directly, without a command as for the background
                        // style; the pool resort follows at the commit.
                        writeScene(s, &C::vectorStyle, kVectorTypes[i].value);
                        markChanged(row);
                    }
                    if (i == shown)
                        ImGui::SetItemDefaultFocus();
                }
                ImGui::EndCombo();
            }
            hoverTooltip(row->description);
        },
        [](IntBase*, Structure& s, Entity) { applyStyleChange(s, StyleApply::Resort); },
        [](IntBase* row, Structure& s, Entity) {
            writeScene(s, &C::vectorStyle, row->snapshot);
            row->edited = true;
        },
        "Sets the default type for vectors.", "inputType"));
    addRow(colorRow("Color", "objVectorColor", "Sets the default color for vectors.", "inputVectorColor", &C::vectorColor,
                    "##vectorColor", StyleApply::Resort));
    addRow(sliderRow({"Radius", "objVectorsRadius", "Sets the default shaft radius for vectors.", "inputVectorShaftRadius",
                      &C::vectorRadius, "##vectorsRadius", 0.0f, 2.0f, "%.2f \xC3\x85", false, true, StyleApply::Resort}));
    // Logarithmic because the range covers three decades: the middle of 0.1 to 100 lies near 3.16,
    // where a linear slider would have about 50.
    addRow(sliderRow({"Length Scale", "objVectorLengthScaling", "Adjusts the length scale factor for vectors in the structure.",
                      "inputVectorLengthScaling", &C::vectorLengthScale, "##vectorLengthScaling", 0.1f, 100.0f, "%.2f",
                      true, true, StyleApply::Resort}));
    addRow(sliderRow({"Head Length", "objVectorHeadLengthScale", "Adjusts the head length scale for vectors in the structure.",
                      "inputVectorHeadLengthScale", &C::vectorHeadLength, "##vectorHeadLengthScale", 1.0f, 8.0f, "%.2f",
                      false, true, StyleApply::Resort}));
    addRow(sliderRow({"Head Width", "objVectorHeadWidthScale", "Adjusts the head width scale for vectors in the structure.",
                      "inputVectorHeadWidthScale", &C::vectorHeadWidth, "##vectorHeadWidthScale", 1.0f, 8.0f, "%.2f",
                      false, true, StyleApply::Resort}));
}

} // namespace Tolmerand::UI
