// Index: model access · direction and length · optional values, type and colour · style targets
// and the clipboard · the rows' drawings · the tab's rows.
#include "ui/inspector/tabs/VectorEntityTab.h"

#include <algorithm>                             // std::max
#include <imgui.h>                               // widgets
#include <mutex>                                 // std::unique_lock
#include <shared_mutex>                          // std::shared_lock

#include "kernel/crystal/LinearAlgebra.h"        // vec3dNormalize
#include "scene/Components.h"                    // the style components
#include "scene/PoolResortCommands.h"            // requestPoolResort
#include "scene/Structure.h"                     // Structure
#include "scene/atoms/AtomEntity.h"              // AtomEntity::getElement
#include "history/UndoHistory.h"           // SnapshotKind
#include "scene/vectors/VectorEntity.h"          // VectorEntity, vectorStyleToJson, vectorStyleFromJson
#include "ui/core/Widgets.h"                          // inputVector3d, hoverTooltip, iconButtonWidth
#include "ui/inspector/tabs/StylePanelEntityTab.h" // kVectorTypes, styleChoicePosition
#include "ui/inspector/tabs/OptionalStyleValue.h" // OptionalStyleValues, makeOptionalSliderRow
#include "ui/properties/StyleRow.h"              // StyleRow
#include "ui/properties/TextRow.h"               // makeNameRow, makeNoteRow

namespace Tolmerand::UI {

// ---------------------------------------------------------------------------------------------
// Model access
// ---------------------------------------------------------------------------------------------

namespace {

using Entity = entt::entity;

// The caller holds the structure lock. The order of the tests matters: EnTT allows component
// queries only on a valid entity, so null and destroyed entities must be ruled out first.
bool liveVector(const Structure& s, Entity e)
{
    return e != entt::null && s.registry.valid(e) && s.registry.all_of<Scene::VectorComponent>(e);
}

// Runs fn on the vector under the shared lock, or returns the fallback if the entity is no longer
// a vector, for example after a deletion while the Inspector still shows it. The lock is not
// recursive, so fn must not call anything that takes it again.
template <typename T, typename Fn>
T readVector(Structure& s, Entity e, T fallback, Fn&& fn)
{
    std::shared_lock hold(s.lock);
    return liveVector(s, e) ? fn(VectorEntity(&s, e)) : fallback;
}

// The writing counterpart of readVector, under the exclusive lock. A vector that no longer exists
// is skipped silently. Inside fn the registry may be changed directly, but readVector, writeVector
// and the functions built on them would deadlock.
template <typename Fn>
void writeVector(Structure& s, Entity e, Fn&& fn)
{
    std::unique_lock hold(s.lock);
    if (liveVector(s, e)) {
        VectorEntity vector(&s, e);
        fn(vector);
    }
}

// Called by the drawing callbacks after they have stored a new value. The restoring callbacks set
// only the edited flag, because putting the snapshot back is not a new modification. A template,
// since the rows have different value types.
template <typename Base>
void markChanged(Base* row)
{
    row->modified = true;
    row->edited = true;
}

// Measured from the current cursor position, so it has to be called after SameLine when a checkbox
// stands in front of the field. In a very narrow panel the result can be negative.
float valueWidth() { return ImGui::GetContentRegionAvail().x - iconButtonWidth(); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Direction and length
// ---------------------------------------------------------------------------------------------

void setVectorDirection(Structure& s, entt::entity e, const std::array<double, 3>& direction)
{
    // setDirection stores the length |d| itself: the length follows the magnitude typed.
    writeVector(s, e, [&](VectorEntity& vector) { vector.setDirection(direction); });
}

// Changes how long the vector is while keeping where it points.
void setVectorLength(Structure& s, entt::entity e, double length)
{
    writeVector(s, e, [&](VectorEntity& vector) {
        const std::array<double, 3> d = vector.getDirection();
        Vec3d unit{d[0], d[1], d[2]};
        vec3dNormalize(unit);
        // The order matters: setDirection also stores the magnitude it is given, here 1, so
        // setLength has to come last or the typed length would be lost. With direction (3, 0, 4)
        // and length 10, (0.6, 0, 0.8) is stored first and then the length 10.
        vector.setDirection({unit.x, unit.y, unit.z});
        vector.setLength(length);   // |length|: a negative entry keeps the direction
    });
}

// ---------------------------------------------------------------------------------------------
// Optional values, type and colour
// ---------------------------------------------------------------------------------------------

namespace {

// The optional values as OptionalStyleValues reaches them.
struct VectorOptionalKind {
    using Handle = VectorEntity;
    using Which = VectorOptional;

    static bool live(const Structure& s, Entity e) { return liveVector(s, e); }
    // The presence of the component is itself the on/off state of the value; there is no separate
    // flag that could disagree with it.
    static bool has(const Structure& s, Entity e, Which which)
    {
        switch (which) {
        case VectorOptional::Radius: return s.registry.all_of<Scene::WidthComponent>(e);
        case VectorOptional::LengthScale: return s.registry.all_of<Scene::LengthScaleComponent>(e);
        case VectorOptional::HeadLength: return s.registry.all_of<Scene::HeadLengthScaleComponent>(e);
        case VectorOptional::HeadWidth: return s.registry.all_of<Scene::HeadWidthScaleComponent>(e);
        }
        return false;
    }
    static float value(const VectorEntity& vector, Which which)
    {
        switch (which) {
        case VectorOptional::Radius: return vector.getWidth();
        case VectorOptional::LengthScale: return vector.getLengthScale();
        case VectorOptional::HeadLength: return vector.getHeadLengthScale();
        case VectorOptional::HeadWidth: return vector.getHeadWidthScale();
        }
        return 0.0f;
    }
    // Writes the component directly and creates it if needed, so storing a value also switches it
    // on. The value is stored as given, without a range check here.
    static void store(VectorEntity& vector, Which which, float value)
    {
        entt::registry& r = vector.structure->registry;
        const entt::entity e = vector.entity;
        switch (which) {
        case VectorOptional::Radius: r.emplace_or_replace<Scene::WidthComponent>(e).width = value; break;
        case VectorOptional::LengthScale: r.emplace_or_replace<Scene::LengthScaleComponent>(e).scale = value; break;
        case VectorOptional::HeadLength: r.emplace_or_replace<Scene::HeadLengthScaleComponent>(e).scale = value; break;
        case VectorOptional::HeadWidth: r.emplace_or_replace<Scene::HeadWidthScaleComponent>(e).scale = value; break;
        }
    }
    // Removing the component is what switches the value off. EnTT's remove accepts an entity
    // without the component, so switching off twice does no harm.
    static void remove(VectorEntity& vector, Which which)
    {
        entt::registry& r = vector.structure->registry;
        const entt::entity e = vector.entity;
        switch (which) {
        case VectorOptional::Radius: r.remove<Scene::WidthComponent>(e); break;
        case VectorOptional::LengthScale: r.remove<Scene::LengthScaleComponent>(e); break;
        case VectorOptional::HeadLength: r.remove<Scene::HeadLengthScaleComponent>(e); break;
        case VectorOptional::HeadWidth: r.remove<Scene::HeadWidthScaleComponent>(e); break;
        }
    }
    static void changed(VectorEntity&, Which) {}   // the rows' commit re-sorts
};
using VectorValues = OptionalStyleValues<VectorOptionalKind>;

} // namespace

// The four functions from here on are the public side of VectorValues. The slider rows built by
// optionalRow reach the model through them alone: read, switch, write, and restore from a
// snapshot.
OptionalValue<float> readVectorOptional(Structure& s, entt::entity e, VectorOptional which)
{
    return VectorValues::read(s, e, which);
}

void enableVectorOptional(Structure& s, entt::entity e, VectorOptional which, bool on)
{
    VectorValues::enable(s, e, which, on);
}

void writeVectorOptional(Structure& s, entt::entity e, VectorOptional which, float value)
{
    VectorValues::write(s, e, which, value);
}

// Takes the value together with its presence, so that a snapshot of a value that was off can be
// put back as off and not as a custom number.
void restoreVectorOptional(Structure& s, entt::entity e, VectorOptional which, const OptionalValue<float>& value)
{
    VectorValues::restore(s, e, which, value);
}

OptionalValue<std::int32_t> readVectorType(Structure& s, entt::entity e)
{
    return readVector(s, e, OptionalValue<std::int32_t>{}, [&](const VectorEntity& vector) {
        // The value is what getType reports, and the flag tells whether the vector has a type
        // component of its own. Both are read under one lock, so they belong together.
        return OptionalValue<std::int32_t>{vector.getType(), s.registry.all_of<Scene::UnionStyleComponent>(e)};
    });
}

// Serves the checkbox, the list and the row's restore alike: with present set the value becomes
// the vector's own type, and without it the component is removed and the value ignored.
void restoreVectorType(Structure& s, entt::entity e, const OptionalValue<std::int32_t>& type)
{
    writeVector(s, e, [&](VectorEntity& vector) {
        if (type.present)
            vector.setType(type.value);
        else
            s.registry.remove<Scene::UnionStyleComponent>(e);
    });
}

// Works as readVectorType does: the colour reported for the vector, and whether it has a colour
// component of its own.
OptionalValue<ColorRgba> readVectorColor(Structure& s, entt::entity e)
{
    return readVector(s, e, OptionalValue<ColorRgba>{}, [&](const VectorEntity& vector) {
        return OptionalValue<ColorRgba>{vector.getColor(), s.registry.all_of<Scene::ColorComponent>(e)};
    });
}

// A snapshot without a colour of its own removes the component again, so that undoing the first
// colour edit does not leave a custom colour behind.
void restoreVectorColor(Structure& s, entt::entity e, const OptionalValue<ColorRgba>& color)
{
    writeVector(s, e, [&](VectorEntity& vector) {
        if (color.present)
            vector.setColor(color.value);
        else
            s.registry.remove<Scene::ColorComponent>(e);
    });
}

// ---------------------------------------------------------------------------------------------
// Style targets and the clipboard
// ---------------------------------------------------------------------------------------------

namespace {

// The element of the atom a vector is attached to; -1 without one. The caller holds the lock.
int parentElement(Structure& s, Entity vector)
{
    const auto* parent = s.registry.try_get<Scene::ParentComponent>(vector);
    // The link may be null, point to a destroyed entity, or point to something that is not an
    // atom. Validity is tested before the component query, and each of these cases counts as
    // having no element.
    if (parent == nullptr || parent->parent == entt::null || !s.registry.valid(parent->parent) ||
        !s.registry.all_of<Scene::AtomDataComponent>(parent->parent))
        return -1;
    return AtomEntity(&s, parent->parent).getElement();
}

} // namespace

std::vector<entt::entity> vectorStyleTargets(Structure& s, entt::entity source, VectorTargets which)
{
    // The list is copied before the structure lock is taken, so an entry may be gone by the time
    // the loop reaches it; the liveVector test in the loop drops such entries.
    const EntityLists::List list = s.entityLists.copyOf(which == VectorTargets::Selected ? &EntityLists::selectedVectors
                                                                                         : &EntityLists::allVectors);
    std::vector<entt::entity> targets;
    std::shared_lock hold(s.lock);
    const int element = which == VectorTargets::SameElement && liveVector(s, source) ? parentElement(s, source) : -1;
    // Without this return, -1 would be compared like an element, and a source without an atom
    // would match every other vector without one.
    if (which == VectorTargets::SameElement && element < 0)
        return targets;
    for (entt::entity e : list) {
        // The source is left out because it already has the style, so a selection that holds only
        // the source gives an empty list.
        if (e == source || !liveVector(s, e))
            continue;
        if (which == VectorTargets::SameElement && parentElement(s, e) != element)
            continue;
        targets.push_back(e);
    }
    return targets;
}

// Gives the source's style to the targets by way of the same JSON form the clipboard uses, so
// applying and pasting carry the same set of values. The result tells whether the style was handed
// out, not whether each target accepted it.
bool applyVectorStyle(Structure& s, entt::entity source, const std::vector<entt::entity>& targets)
{
    // An empty list is the normal case, as the popup's drawing calls this every frame; testing it
    // first avoids building the JSON for nothing.
    if (targets.empty() || !s.vectorManager.isVector(source))
        return false;
    nlohmann::json style;
    vectorStyleToJson(style, VectorEntity(&s, source));
    for (entt::entity e : targets) {
        VectorEntity target(&s, e);
        (void)vectorStyleFromJson(target, style);
    }
    return true;
}

// Returns false for an entity that is not a vector, otherwise whatever the clipboard write
// reports. The structure is only read.
bool copyVectorStyle(const PropertyContext& context, Structure& s, entt::entity e)
{
    if (!s.vectorManager.isVector(e))
        return false;
    nlohmann::json style;
    vectorStyleToJson(style, VectorEntity(&s, e));
    return writeClipboardStyle(context, style);
}

bool pasteVectorStyle(const PropertyContext& context, Structure& s, entt::entity e)
{
    if (!s.vectorManager.isVector(e))
        return false;
    // Asks for a style stored under "vectorStyle"; a discarded JSON value means the clipboard held
    // nothing usable, and the vector is left as it is.
    const nlohmann::json value = readClipboardStyle(context, "vectorStyle");
    if (value.is_discarded())
        return false;
    VectorEntity vector(&s, e);
    // The row counts as edited only if this is true, so a refused paste does not mark a change.
    return vectorStyleFromJson(vector, value);
}

// ---------------------------------------------------------------------------------------------
// Row drawings
// ---------------------------------------------------------------------------------------------

namespace {

void drawType(TypedPropertyRow<OptionalValue<std::int32_t>>* row, Structure& s, Entity e)
{
    // Read once per frame; the checkbox and the list both work from this copy. A change made by
    // the checkbox shows in the list from the next frame.
    const OptionalValue<std::int32_t> current = readVectorType(s, e);
    bool present = current.present;
    if (ImGui::Checkbox("##hasType", &present)) {
        restoreVectorType(s, e, {current.value, present});   // on: the default in effect becomes its own
        markChanged(row);
    }
    hoverTooltip("Enables/Disables a custom vector type.");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(valueWidth());
    // Turns the stored type value into a position in kVectorTypes. The two need not be equal,
    // which is why the selection below writes the entry's value and not its index.
    const int shown = styleChoicePosition(kVectorTypes, current.value);
    if (ImGui::BeginCombo("##vectorType", kVectorTypes[shown].name)) {
        // The bound has to agree with the number of entries in kVectorTypes; adding a type there
        // means changing it here.
        for (int i = 0; i < 6; ++i) {
            // Chosen even while the box is off: the vector takes the type as its own.
            if (ImGui::Selectable(kVectorTypes[i].name, i == shown)) {
                restoreVectorType(s, e, {kVectorTypes[i].value, true});
                markChanged(row);
            }
            // Gives the current entry the focus when the list opens, so keyboard navigation starts
            // from it.
            if (i == shown)
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    hoverTooltip("Sets a custom vector type for this vector.");
}

void drawColor(TypedPropertyRow<OptionalValue<ColorRgba>>* row, Structure& s, Entity e)
{
    const OptionalValue<ColorRgba> current = readVectorColor(s, e);
    bool present = current.present;
    if (ImGui::Checkbox("##hasColor", &present)) {
        // Switching on stores the colour shown so far as the vector's own, so the tick alone does
        // not alter its look. Switching off removes the component.
        restoreVectorColor(s, e, {current.value, present});
        markChanged(row);
    }
    hoverTooltip("Enables/Disables a custom color for this vector.");
    ImGui::SameLine();
    // The picker is locked while the vector has no colour of its own. It goes by the state read at
    // the start of the frame, so after a tick it opens one frame later.
    ImGui::BeginDisabled(!current.present);
    float rgba[4] = {current.value.r, current.value.g, current.value.b, current.value.a};
    const bool changed = ImGui::ColorEdit4(
        "##color", rgba, ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_AlphaBar);
    ImGui::EndDisabled();
    hoverTooltip("Sets the color of the vector.");
    ImGui::SameLine();
    // An empty item that takes up the rest of the value column, because the colour button is
    // narrower than the fields of the other rows. The lower limit of 0 covers a panel too narrow
    // for a positive width.
    ImGui::Dummy(ImVec2(std::max(0.0f, valueWidth()), 0.0f));
    if (changed && current.present) {
        restoreVectorColor(s, e, {ColorRgba{rgba[0], rgba[1], rgba[2], rgba[3]}, true});
        markChanged(row);
    }
}

// Binds one VectorOptional to the callbacks of a slider row. It is captured by value, since the
// row outlives this call, and the last callback requests the re-sort of the pool.
std::unique_ptr<PropertyRow> optionalRow(const OptionalSliderSpec& spec, VectorOptional which)
{
    return makeOptionalSliderRow(
        spec,
        {[which](Structure& s, Entity e) { return readVectorOptional(s, e, which); },
         [which](Structure& s, Entity e, bool on) { enableVectorOptional(s, e, which, on); },
         [which](Structure& s, Entity e, float v) { writeVectorOptional(s, e, which, v); },
         [which](Structure& s, Entity e, const OptionalValue<float>& v) { restoreVectorOptional(s, e, which, v); }},
        [](Structure& s) { requestPoolResort(s); });
}

// The menu only collects the targets; the style is applied after the popup has been closed off. On
// a frame without a click the list stays empty and applyVectorStyle returns at once.
void drawApplyPopup(StyleRow* row, Structure& s, Entity e)
{
    std::vector<Entity> targets;   // empty every frame
    if (ImGui::BeginPopup(row->popupId.c_str())) {
        // Only asks whether there is a parent. If that parent is not an atom, the menu item is
        // enabled but vectorStyleTargets finds no element and returns nothing.
        const bool attached = EntityHandle(&s, e).getParent() != entt::null;
        const bool anySelected = !s.entityLists.copyOf(&EntityLists::selectedVectors).empty();
        if (ImGui::MenuItem("\xE2\x80\xA6 to All Vectors"))
            targets = vectorStyleTargets(s, e, VectorTargets::All);
        // "Same type" here means attached to an atom of the same element; the vector's own drawing
        // type plays no part.
        if (ImGui::MenuItem("\xE2\x80\xA6 to Vectors of the Same Type", nullptr, false, attached))
            targets = vectorStyleTargets(s, e, VectorTargets::SameElement);
        if (ImGui::MenuItem("\xE2\x80\xA6 to Selected Vectors", nullptr, false, anySelected))
            targets = vectorStyleTargets(s, e, VectorTargets::Selected);
        ImGui::EndPopup();
    }
    if (applyVectorStyle(s, e, targets))
        row->edited = true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The tab
// ---------------------------------------------------------------------------------------------

VectorEntityTab::VectorEntityTab(const PropertyContext& context)
    : EntityTab("Properties", 17, "VectorEntityTab"), context(context)
{
    listTitle = "List of Vectors";
    hasList = true;

    addSection("General");
    addRow(makeNameRow());
    addRow(makeNoteRow());

    addSection("Properties");
    using VecBase = TypedPropertyRow<Vec3dValue>;
    // The commit callback shared by the rows below. Its row parameter is generic because those
    // rows have different base types.
    const auto resort = [](auto*, Structure& s, Entity) { requestPoolResort(s); };
    // Shared by the snapshot and the drawing, so both see the position in the same way. Every live
    // vector must have a CoordinateComponent, as EnTT's get requires the component to exist.
    const auto position = [](Structure& s, Entity e) {
        return readVector(s, e, Vec3dValue{}, [&](const VectorEntity&) {
            const auto& c = s.registry.get<Scene::CoordinateComponent>(e);
            return Vec3dValue{c.x, c.y, c.z};
        });
    };
    const auto writePosition = [](Structure& s, Entity e, const Vec3dValue& p) {
        writeVector(s, e, [&](VectorEntity&) { s.registry.emplace_or_replace<Scene::CoordinateComponent>(e, p[0], p[1], p[2]); });
    };
    // The callbacks of an editable row come in a fixed order: take the snapshot, draw the field
    // and write edits at once, commit, and put the snapshot back. The rows that follow keep to the
    // same pattern.
    addRow(std::make_unique<DVec3Row>(
        "Position", "objPosition", [position](VecBase* row, Structure& s, Entity e) { row->snapshot = position(s, e); },
        [position, writePosition](VecBase* row, Structure& s, Entity e) {
            // Read anew every frame, so a change made elsewhere appears in the field without any
            // notification.
            Vec3dValue p = position(s, e);
            if (inputVector3d("vecPosition", p.data(), "%.3f", 0, valueWidth(), "The spatial X position of the vector.",
                              "The spatial Y position of the vector.", "The spatial Z position of the vector.")) {
                writePosition(s, e, p);
                markChanged(row);
            }
        },
        resort,
        [writePosition](VecBase* row, Structure& s, Entity e) {
            writePosition(s, e, row->snapshot);
            row->edited = true;
        },
        "The spatial position of the vector.", "inputPosition"));
    const auto direction = [](Structure& s, Entity e) {
        return readVector(s, e, Vec3dValue{}, [](const VectorEntity& v) { return v.getDirection(); });
    };
    addRow(std::make_unique<DVec3Row>(
        "Direction", "objDirection",
        [direction](VecBase* row, Structure& s, Entity e) { row->snapshot = direction(s, e); },
        [direction](VecBase* row, Structure& s, Entity e) {
            Vec3dValue d = direction(s, e);
            if (inputVector3d("vecDirection", d.data(), "%.3f", 0, valueWidth(),
                              "The x-component of the directional vector.", "The y-component of the directional vector.",
                              "The z-component of the directional vector.")) {
                // Typing a direction also sets the length to its magnitude: (0, 0, 3) gives a
                // vector of length 3. The Length row below changes the length alone.
                setVectorDirection(s, e, d);
                markChanged(row);
            }
        },
        resort,
        [](VecBase* row, Structure& s, Entity e) {
            setVectorDirection(s, e, row->snapshot);
            row->edited = true;
        },
        "The direction of the vector.", "inputDirection"));
    using FloatBase = TypedPropertyRow<float>;
    const auto length = [](Structure& s, Entity e) {
        return readVector(s, e, 0.0f, [](const VectorEntity& v) { return v.getLength(); });
    };
    addRow(std::make_unique<FloatRow>(
        "Length", "objLength", [length](FloatBase* row, Structure& s, Entity e) { row->snapshot = length(s, e); },
        [length](FloatBase* row, Structure& s, Entity e) {
            float v = length(s, e);
            ImGui::SetNextItemWidth(valueWidth());
            // The buttons step by 0.01, or by 0.1 with Ctrl held. The text after "###" alone forms
            // the ImGui ID.
            if (ImGui::InputFloat("###length", &v, 0.01f, 0.1f, "%.2f \xC3\x85")) {
                setVectorLength(s, e, v);
                markChanged(row);
            }
        },
        resort,
        [](FloatBase* row, Structure& s, Entity e) {
            writeVector(s, e, [&](VectorEntity& vector) { vector.setLength(row->snapshot); });
            row->edited = true;
        },
        "The displayed length of the vector.", "inputLength"));

    addSection("Style");
    using TypeBase = TypedPropertyRow<OptionalValue<std::int32_t>>;
    addRow(std::make_unique<OptionalIntRow>(
        "Type", "objType", [](TypeBase* row, Structure& s, Entity e) { row->snapshot = readVectorType(s, e); }, drawType,
        resort,
        [](TypeBase* row, Structure& s, Entity e) {
            // The snapshot includes whether the type was the vector's own, so restoring it can
            // also remove a component that the edit had created.
            restoreVectorType(s, e, row->snapshot);
            row->edited = true;
        },
        "Sets a custom vector type for this vector.", "inputType"));
    using ColorBase = TypedPropertyRow<OptionalValue<ColorRgba>>;
    addRow(std::make_unique<OptionalColorRow>(
        "Color", "objColor", [](ColorBase* row, Structure& s, Entity e) { row->snapshot = readVectorColor(s, e); },
        drawColor, resort,
        [](ColorBase* row, Structure& s, Entity e) {
            restoreVectorColor(s, e, row->snapshot);
            row->edited = true;
        },
        "Sets the color of the vector.", "inputColor"));
    // The numbers after the slider's ID are its limits: 0 to 2 Å for the radius, 0.1 to 100 for
    // the length scale and 1 to 8 for both head scales.
    addRow(optionalRow({"Radius", "objRadius", "Sets the shaft radius of this vector.", "inputRadius", "##hasRadius",
                        "Enables/Disables a custom shaft radius for this vector.", "##Radius", 0.0f, 2.0f,
                        "%.2f \xC3\x85", false},
                       VectorOptional::Radius));
    addRow(optionalRow({"Length Scale", "objLengthScale", "Adjusts the length scale for this vector.", "inputLengthScale",
                        "##hasLengthScale", "Enables/Disables a custom length scale for this vector.", "##LengthScale",
                        0.1f, 100.0f, "%.2f", true},
                       VectorOptional::LengthScale));
    addRow(optionalRow({"Head Length", "objHeadLength", "Adjusts the head length scale for this vector.",
                        "inputHeadLength", "##hasHeadLength", "Enables/Disables a custom head length scale for this vector.",
                        "##HeadLength", 1.0f, 8.0f, "%.2f", false},
                       VectorOptional::HeadLength));
    addRow(optionalRow({"Head Width", "objHeadWidth", "Adjusts the head width scale for this vector.", "inputHeadWidth",
                        "##hasHeadWidth", "Enables/Disables a custom head width scale for this vector.", "##HeadWidth",
                        1.0f, 8.0f, "%.2f", false},
                       VectorOptional::HeadWidth));
    // This row keeps no snapshot of its own; its callbacks copy, paste, draw the apply popup and
    // commit. The first two capture this to reach the tab's context, so the tab must not move
    // while the row exists.
    addRow(std::make_unique<StyleRow>(
        "Vector", "Copies or pastes the vector style.",
        [this](StyleRow*, Structure& s, Entity e) { (void)copyVectorStyle(this->context, s, e); },
        [this](StyleRow* row, Structure& s, Entity e) {
            if (pasteVectorStyle(this->context, s, e))
                row->edited = true;
        },
        drawApplyPopup,
        [](StyleRow*, Structure& s, Entity) {
            // Applying a style can change many vectors at once, so the undo step covers the whole
            // structure and not just the vector shown. The re-sort is requested after it.
            recordUndoStepIfIdle(s, SnapshotKind::WholeStructure);
            requestPoolResort(s);
        }));
}

} // namespace Tolmerand::UI
