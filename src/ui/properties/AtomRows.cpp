/*
 * Reads, changes and draws the values of one atom, copies them to its symmetry copies, and applies
 * its style to other atoms. A row's drawing reads the current value, shows the widget and hands a
 * change to a write function, which clamps or bounds it where needed; the row is then flagged. The
 * public read, write and copy functions lock the structure themselves, shared for reading and
 * exclusive for writing, so a caller must not hold the lock. The small helpers that take an
 * AtomEntity or a const Structure expect it to be held. Entities are checked again under the lock,
 * because one may have been destroyed since it was listed.
 */
#include "ui/properties/AtomRows.h"

#include <algorithm>                           // std::clamp
#include <cmath>                               // std::lround
#include <imgui.h>                             // widgets
#include <imgui_internal.h>                    // GetActiveID (the oxidation-state field being typed into)
#include <mutex>                               // std::unique_lock
#include <shared_mutex>                        // std::shared_lock

#include "actions/ActionContext.h"             // ActionContext::enqueue
#include "actions/events/AppEvents.h"          // BvsAtomUpdateEvent, InspectTarget
#include "kernel/crystal/PlausibleValues.h"     // boundedAtomRadius: the radius a document or file may hold
#include "scene/Structure.h"                   // Structure
#include "scene/atoms/AtomComponents.h"        // the optional components
#include "scene/atoms/AtomStyleJson.h"         // atomStyleToJson, atomStyleFromJson
#include "scene/contexts/StructureContexts.h"  // isValidPeriodicCell
#include "history/UndoHistory.h"         // SnapshotKind
#include "ui/core/Widgets.h"                        // hoverTooltip, iconButtonWidth
#include "ui/properties/PropertyContext.h"     // PropertyContext, notifyStyle, recordUndoStepIfIdle

namespace Tolmerand::UI {

// ---------------------------------------------------------------------------------------------
// Hybridization
// ---------------------------------------------------------------------------------------------

const char* const kHybridizationItems[10] = {"s",    "sp",    "sp\xC2\xB2", "sp\xC2\xB3", "dsp\xC2\xB2", "dsp\xC2\xB3",
                                             "d\xC2\xB2sp\xC2\xB3", "d\xC2\xB3sp\xC2\xB3", "Other", "Unspecified"};

// Turns a stored code into an index of kHybridizationItems. The codes skip 4, so the two do not
// run in parallel: code 3 is index 2, but code 7 is index 5, "dsp\xC2\xB3".
int hybridizationIndexOfCode(std::uint8_t code)
{
    switch (code) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 5: return 3;
    case 6: return 4;
    case 7: return 5;
    case 8: return 6;
    case 9: return 7;
    case 10: return 8;
    default: return 9;   // 0, 4 and every code above 10
    }
}

// The inverse of hybridizationIndexOfCode for the codes that have an entry of their own. Code 4 is
// shown as "Unspecified", and choosing that entry stores 0. An index outside 0..9 also gives 0.
std::uint8_t hybridizationCodeOfIndex(int index)
{
    static constexpr std::uint8_t kCodes[10] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 0};
    return index >= 0 && index < 10 ? kCodes[index] : 0;
}

// ---------------------------------------------------------------------------------------------
// Optional values
// ---------------------------------------------------------------------------------------------

namespace {

// A value is present exactly when its component is attached to the entity, so 0 and "not set" stay
// different. The entity must be valid and the lock held.
bool hasOptional(const Structure& s, entt::entity e, AtomOptional which)
{
    switch (which) {
    case AtomOptional::OxidationState: return s.registry.all_of<Scene::OxidationStateComponent>(e);
    case AtomOptional::Charge: return s.registry.all_of<Scene::TotalChargeComponent>(e);
    case AtomOptional::Occupancy: return s.registry.all_of<Scene::OccupancyComponent>(e);
    case AtomOptional::Hybridization: return s.registry.all_of<Scene::AtomHybridizationComponent>(e);
    case AtomOptional::Hydrogens: return s.registry.all_of<Scene::AttachedHydrogenComponent>(e);
    }
    return false;
}

// The number alone does not tell whether the value is set; callers pair it with hasOptional.
double optionalValue(const AtomEntity& atom, AtomOptional which)
{
    switch (which) {
    case AtomOptional::OxidationState: return atom.getOxidationState();
    case AtomOptional::Charge: return atom.getTotalCharge();
    case AtomOptional::Occupancy: return atom.getOccupancy();
    case AtomOptional::Hybridization: return atom.getHybridization();
    case AtomOptional::Hydrogens: return atom.getAttachedHydrogens();
    }
    return 0.0;
}

// Stores an already clamped value. The caller holds the lock exclusively.
void storeOptional(AtomEntity& atom, AtomOptional which, double value)
{
    switch (which) {
    case AtomOptional::OxidationState: atom.setOxidationState(static_cast<std::int8_t>(value)); break;
    case AtomOptional::Charge: atom.setTotalCharge(static_cast<float>(value)); break;
    case AtomOptional::Occupancy: atom.setOccupancy(static_cast<float>(value)); break;
    case AtomOptional::Hybridization: atom.setHybridization(static_cast<std::uint8_t>(value)); break;
    case AtomOptional::Hydrogens: atom.setAttachedHydrogens(static_cast<unsigned>(value)); break;
    }
}

// Removing the component is what makes the value absent; storing 0 would leave it present.
void removeOptional(AtomEntity& atom, AtomOptional which)
{
    entt::registry& r = atom.structure->registry;
    switch (which) {
    case AtomOptional::OxidationState: r.remove<Scene::OxidationStateComponent>(atom.entity); break;
    case AtomOptional::Charge: r.remove<Scene::TotalChargeComponent>(atom.entity); break;
    case AtomOptional::Occupancy: r.remove<Scene::OccupancyComponent>(atom.entity); break;
    case AtomOptional::Hybridization: r.remove<Scene::AtomHybridizationComponent>(atom.entity); break;
    case AtomOptional::Hydrogens: atom.clearAttachedHydrogens(); break;
    }
}

// Whole-number values are rounded first and then limited: 2.6 becomes 3, an oxidation state of 200
// becomes 127, an occupancy of 1.2 becomes 1. This has to come before storeOptional, whose casts
// to the small integer types are undefined for numbers out of range. The charge has no limits
// here.
double clampEntered(AtomOptional which, double entered)
{
    switch (which) {
    case AtomOptional::OxidationState: return std::clamp(std::round(entered), -128.0, 127.0);
    case AtomOptional::Charge: return entered;
    case AtomOptional::Occupancy: return std::clamp(entered, 0.0, 1.0);
    case AtomOptional::Hybridization: return std::clamp(std::round(entered), 0.0, 255.0);
    case AtomOptional::Hydrogens: return std::clamp(std::round(entered), 0.0, 255.0);
    }
    return entered;
}

// The answer holds only while the caller keeps the lock, since another thread could destroy the
// entity afterwards.
bool live(const Structure& s, entt::entity e) { return e != entt::null && s.registry.valid(e); }

} // namespace

// Value and presence are read under one lock, so they always belong together. An entity that no
// longer exists gives an empty result.
OptionalValue<double> readAtomOptional(Structure& structure, entt::entity atom, AtomOptional which)
{
    std::shared_lock hold(structure.lock);
    if (!live(structure, atom))
        return {};
    return {optionalValue(AtomEntity(&structure, atom), which), hasOptional(structure, atom, which)};
}

// Switching on starts from a default: full occupancy, 1.0, and 0 for the others, which for the
// hybridization means "Unspecified". Switching off drops the component with its number, so
// switching on again does not bring the old number back.
void enableAtomOptional(Structure& structure, entt::entity atom, AtomOptional which, bool on)
{
    std::unique_lock hold(structure.lock);
    if (!live(structure, atom))
        return;
    AtomEntity handle(&structure, atom);
    if (on)
        storeOptional(handle, which, which == AtomOptional::Occupancy ? 1.0 : 0.0);
    else
        removeOptional(handle, which);
}

// Storing also attaches a missing value, so callers that must not switch a value on have to check
// its presence first, as drawAtomOptionalRow does.
void writeAtomOptional(Structure& structure, entt::entity atom, AtomOptional which, double entered)
{
    std::unique_lock hold(structure.lock);
    if (!live(structure, atom))
        return;
    AtomEntity handle(&structure, atom);
    storeOptional(handle, which, clampEntered(which, entered));
}

// Used for a revert. The value was read from the atom earlier, so it is stored without clamping,
// and an absent one is removed again.
void restoreAtomOptional(Structure& structure, entt::entity atom, AtomOptional which, const OptionalValue<double>& value)
{
    std::unique_lock hold(structure.lock);
    if (!live(structure, atom))
        return;
    AtomEntity handle(&structure, atom);
    if (value.present)
        storeOptional(handle, which, value.value);
    else
        removeOptional(handle, which);
}

// ---------------------------------------------------------------------------------------------
// Symmetry copies
// ---------------------------------------------------------------------------------------------

namespace {

// The copies of an asymmetric-unit atom: every unit-cell atom, then every scene atom, of its site
// id. The copies of a unit-cell atom: the scene atoms of its atom id that also carry its site id,
// which must not be 0 (a scene atom made later by createAtom may reuse the atom id with site id 0
// and is no copy). The lists are copied under the structure mutex; the caller holds no lock.
template <typename Fn>
void forEachSymmetryCopy(Structure& structure, entt::entity source, Fn&& fn)
{
    // An entity that is neither an asymmetric-unit nor a unit-cell atom has no copies here, so
    // calling this for a scene atom changes nothing.
    const bool asymmetricUnit = structure.atomManager.isAsymmetricUnitAtom(source);
    if (!asymmetricUnit && !structure.atomManager.isUnitCellAtom(source))
        return;
    // For a unit-cell atom the cell list stays empty, so its edit does not spread to the other
    // unit-cell atoms of the site.
    const EntityLists::List cell =
        asymmetricUnit ? structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms) : EntityLists::List{};
    const EntityLists::List scene = structure.entityLists.copyOf(&EntityLists::allAtoms);
    std::unique_lock hold(structure.lock);
    // The source was looked up before the lock was taken, so it is checked again here.
    if (!live(structure, source))
        return;
    const AtomEntity from(&structure, source);
    const std::uint32_t site = from.getSiteId();
    const std::uint32_t atomId = from.getAtomId();
    if (!asymmetricUnit && site == 0)
        return;
    for (const EntityLists::List* list : {&cell, &scene})
        for (entt::entity e : *list) {
            // The lists were copied before the lock, so an entity in them may be gone by now.
            if (e == source || !live(structure, e))
                continue;
            AtomEntity copy(&structure, e);
            // For a unit-cell atom with atom id 12 and site id 3, a scene atom (12, 3) matches,
            // while (12, 0) and (40, 3) do not. For an asymmetric-unit atom of site 3, (40, 3)
            // matches as well. fn runs with the exclusive lock held, so it must not call a
            // function that locks the structure.
            if (copy.getSiteId() == site && (asymmetricUnit || copy.getAtomId() == atomId))
                fn(from, copy);
        }
}

} // namespace

void copyOptionalToSymmetryCopies(Structure& structure, entt::entity source, AtomOptional which)
{
    // Absence is copied too: when the source has no such value, the copies lose theirs.
    // hasOptional reads the registry directly because the lock is already held.
    forEachSymmetryCopy(structure, source, [&](const AtomEntity& from, AtomEntity& copy) {
        if (hasOptional(structure, from.entity, which))
            storeOptional(copy, which, optionalValue(from, which));
        else
            removeOptional(copy, which);
    });
}

void copyLookToSymmetryCopies(Structure& structure, entt::entity source, AtomLook which)
{
    forEachSymmetryCopy(structure, source, [&](const AtomEntity& from, AtomEntity& copy) {
        switch (which) {
        case AtomLook::Color: copy.setColor(from.getColor()); break;
        case AtomLook::Style: copy.setStyle(static_cast<AtomStyle>(from.getStyle())); break;
        case AtomLook::Radius:
            // The source's radius is taken as it is stored, without bounding it again. As in
            // writeAtomRadius, the model matrix is updated after the radius is set.
            copy.setRadius(from.getRadius());
            copy.updateModelMatrix();
            break;
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Colour, style, radius
// ---------------------------------------------------------------------------------------------

void writeAtomStyle(Structure& structure, entt::entity atom, int style)
{
    // The number is cast without a range check; it has to be one of the styles listed in
    // drawAtomStyleRow or a value read from an atom before.
    std::unique_lock hold(structure.lock);
    if (live(structure, atom))
        AtomEntity(&structure, atom).setStyle(static_cast<AtomStyle>(style));
}

void writeAtomRadius(Structure& structure, entt::entity atom, float radius)
{
    std::unique_lock hold(structure.lock);
    if (!live(structure, atom))
        return;
    // The radius is bounded before it is stored, and the matrix is updated last, under the same
    // lock, so no reader sees the new radius with the old matrix.
    AtomEntity handle(&structure, atom);
    handle.setRadius(static_cast<float>(boundedAtomRadius(radius)));
    handle.updateModelMatrix();
}

void writeAtomColor(Structure& structure, entt::entity atom, const ColorRgba& color)
{
    std::unique_lock hold(structure.lock);
    if (live(structure, atom))
        AtomEntity(&structure, atom).setColor(color);
}

// The event is queued for the action system, not handled here. Without an action context nothing
// is posted.
void postBvsAtomUpdate(const PropertyContext& context, const InspectTarget& target)
{
    if (context.actions != nullptr)
        context.actions->enqueue<BvsAtomUpdateEvent>(BvsAtomUpdateEvent{target});
}

// ---------------------------------------------------------------------------------------------
// Row drawings
// ---------------------------------------------------------------------------------------------

namespace {

// The texts of one optional row: the check box's hidden ID and the tooltips of the check box and
// the value field.
struct OptionalRowText {
    const char* checkId;
    const char* checkTip;
    const char* valueTip;
};

// Indexed by the number of the AtomOptional value, so the entries must keep the order of that
// enum, and a new value needs an entry here.
constexpr OptionalRowText kOptionalTexts[5] = {
    {"##hasOxState", "Enables/Disables an oxidation state for the atom.", "The oxidation state of the atom."},
    {"##hasCharge", "Enables/Disables a partial charge for the atom.", "The partial charge of the atom."},
    {"##hasSOF", "Enables/Disables a site occupation factor for the atom.", "The site occupancy factor of the atom."},
    {"##hasHybridization", "Enables/Disables a hybridization for the atom.", "The hybridization of the atom."},
    {"##hasHydrogens", "Enables/Disables attached hydrogens for the atom.",
     "The number of hydrogen atoms attached to the atom excluding any hydrogen atoms for which coordinates are given."},
};

// A change always sets modified, but edited only on request: the optional rows of the scene tab
// pass false, those of the other tabs true.
void mark(PropertyRow* row, bool markEdited)
{
    row->modified = true;
    if (markEdited)
        row->edited = true;
}

// The value widget; true with `value` set when the user changed it.
bool drawOptionalValue(AtomOptional which, bool present, double& value)
{
    // The widgets work on a local copy and do not limit the number; writeAtomOptional does that
    // when the change is stored.
    switch (which) {
    case AtomOptional::OxidationState: {
        int v = static_cast<int>(value);
        // With a step, InputScalar puts a text field and two step buttons into an ID scope named
        // by its label, and the text field's own label is empty. The code below rebuilds that ID
        // in the same way, so the label pushed there must stay equal to the one given to
        // InputScalar.
        const int step = 1;
        // The sign is shown while the state is present. Dear ImGui 1.86 also reads typed text with
        // the display format, and "%+d" is no scanf conversion: while the field is being typed
        // into, "%d" (which accepts a sign) reads it.
        ImGui::PushID("###oxState");
        // Without keeping the ID alive: that would hide from the field's group that it is active.
        const bool typing = ImGui::GetActiveID() == ImGui::GetCurrentWindow()->GetIDNoKeepAlive("");
        ImGui::PopID();
        if (!ImGui::InputScalar("###oxState", ImGuiDataType_S32, &v, &step, nullptr, present && !typing ? "%+d" : "%d"))
            return false;
        value = v;
        return true;
    }
    case AtomOptional::Charge: {
        float v = static_cast<float>(value);
        if (!ImGui::InputFloat("###charge", &v, 0.001f, 0.1f, "%.3f"))
            return false;
        value = v;
        return true;
    }
    case AtomOptional::Occupancy: {
        float v = static_cast<float>(value);
        if (!ImGui::InputFloat("###SOF", &v, 0.001f, 0.1f, "%.3f"))
            return false;
        value = v;
        return true;
    }
    case AtomOptional::Hybridization: {
        // A code without an entry of its own, such as 4, is shown as "Unspecified" and stays
        // stored until the user picks an entry.
        const int shown = hybridizationIndexOfCode(static_cast<std::uint8_t>(value));
        bool changed = false;
        if (ImGui::BeginCombo("##hybridizationType", kHybridizationItems[shown])) {
            for (int i = 0; i < 10; ++i) {
                if (ImGui::Selectable(kHybridizationItems[i], i == shown)) {
                    // The code is handed back, not the index: picking entry 3 gives code 5.
                    value = hybridizationCodeOfIndex(i);
                    changed = true;
                }
                // Gives the current entry the focus when the list opens, so keyboard navigation
                // starts there.
                if (i == shown)
                    ImGui::SetItemDefaultFocus();
            }
            ImGui::EndCombo();
        }
        return changed;
    }
    case AtomOptional::Hydrogens: {
        int v = static_cast<int>(value);
        // The last argument of 0 means there is no faster step. A negative number can be typed,
        // but is stored as 0.
        if (!ImGui::InputInt("###hydrogens", &v, 1, 0))
            return false;
        value = v;
        return true;
    }
    }
    return false;
}

} // namespace

// The flags are set after the atom has been written, so whoever acts on them finds the new state.
void toggleAtomOptional(PropertyRow* row, Structure& structure, entt::entity atom, AtomOptional which, bool on,
                        bool markEdited)
{
    enableAtomOptional(structure, atom, which, on);
    mark(row, markEdited);
}

void enterAtomOptional(PropertyRow* row, Structure& structure, entt::entity atom, AtomOptional which, double entered,
                       bool markEdited, const PropertyContext* context)
{
    writeAtomOptional(structure, atom, which, entered);
    mark(row, markEdited);
    // Only a change made in the input posts, never the check box or a revert; the event names the
    // structure this tab edits, which need not be the active one.
    if (which == AtomOptional::OxidationState && context != nullptr)
        postBvsAtomUpdate(*context, InspectTarget{weakPointerOf(structure), static_cast<std::uint32_t>(atom)});
}

void drawAtomOptionalRow(PropertyRow* row, Structure& structure, entt::entity atom, AtomOptional which,
                         bool markEdited, const PropertyContext* context)
{
    // Each frame works from one reading of the value, taken before any widget is drawn.
    const OptionalRowText& text = kOptionalTexts[static_cast<int>(which)];
    const OptionalValue<double> current = readAtomOptional(structure, atom, which);
    bool present = current.present;
    // Checkbox flips only the local flag; toggleAtomOptional carries it to the atom. The rest of
    // this frame still uses the earlier reading, so the field becomes usable in the next frame.
    if (ImGui::Checkbox(text.checkId, &present))
        toggleAtomOptional(row, structure, atom, which, present, markEdited);
    hoverTooltip(text.checkTip);
    ImGui::SameLine();
    // Leaves room at the right end of the row for the icon button.
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - iconButtonWidth());
    ImGui::BeginDisabled(!current.present);
    double value = current.value;
    const bool changed = drawOptionalValue(which, current.present, value);
    ImGui::EndDisabled();
    ImGui::PopItemWidth();
    hoverTooltip(text.valueTip);
    // Asking for presence here keeps an absent value from being created through the field, since
    // storing would attach it.
    if (changed && current.present)
        enterAtomOptional(row, structure, atom, which, value, markEdited, context);
}

void drawAtomStyleRow(PropertyRow* row, Structure& structure, entt::entity atom)
{
    struct Entry {
        const char* name;
        int value;
    };
    static constexpr Entry kStyles[6] = {{"Sphere", 0},        {"Ellipsoid", 1}, {"Ellipsoid with Lines", 2},
                                         {"Space Filling", 3}, {"Covalent", 4},  {"Normalized", 5}};
    // The shared lock ends with the block below, before a click in the list makes writeAtomStyle
    // take the exclusive one.
    int style = 0;
    bool ellipsoids = false;
    {
        std::shared_lock hold(structure.lock);
        if (live(structure, atom)) {
            style = AtomEntity(&structure, atom).getStyle();
            ellipsoids = structure.registry.all_of<Scene::AtomDisplacementComponent>(atom);
        }
    }
    // The ellipsoid styles 1 and 2 are offered only when the atom has displacement data.
    const auto offered = [&](const Entry& entry) { return ellipsoids || (entry.value != 1 && entry.value != 2); };
    // "Sphere" stands in when the atom's style is not offered: an atom with style 2 but no
    // displacement data is shown as "Sphere", while its stored style stays 2 until an entry is
    // picked.
    const Entry* selected = &kStyles[0];
    for (const Entry& entry : kStyles)
        if (offered(entry) && entry.value == style) {
            selected = &entry;
            break;
        }
    if (ImGui::BeginCombo("##atomStyle", selected->name)) {
        for (const Entry& entry : kStyles) {
            if (!offered(entry))
                continue;
            // Comparing addresses is enough, because selected points into the same static array
            // that the loop walks by reference.
            if (ImGui::Selectable(entry.name, &entry == selected)) {
                writeAtomStyle(structure, atom, entry.value);
                row->modified = true;
                row->edited = true;
            }
            if (&entry == selected)
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    hoverTooltip("The displayed style of the atom.");
}

// ---------------------------------------------------------------------------------------------
// Style targets
// ---------------------------------------------------------------------------------------------

std::vector<entt::entity> atomStyleTargetsAll(Structure& structure, entt::entity source, bool sameElement)
{
    // The asymmetric-unit atoms are included only when the source is one itself; from a unit-cell
    // atom the style reaches unit-cell and scene atoms. The lists are copied before the lock is
    // taken, as copying them locks the structure too.
    const EntityLists::List au = structure.atomManager.isAsymmetricUnitAtom(source)
                                     ? structure.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms)
                                     : EntityLists::List{};
    const EntityLists::List cell = structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
    const EntityLists::List scene = structure.entityLists.copyOf(&EntityLists::allAtoms);
    std::vector<entt::entity> targets;
    std::shared_lock hold(structure.lock);
    const std::uint8_t element = live(structure, source) ? AtomEntity(&structure, source).getElement() : 0;
    for (const EntityLists::List* list : {&au, &cell, &scene})
        for (entt::entity e : *list) {
            if (e == source || !live(structure, e))
                continue;
            // The source is left out above, so an empty result can mean that no other atom
            // matches.
            if (!sameElement || AtomEntity(&structure, e).getElement() == element)
                targets.push_back(e);
        }
    return targets;
}

// Picks scene atoms by comparing each with the source. With a source of site 3 and operation 2,
// and the atoms (3, 2), (3, 5) and (4, 2): SymmetryEquivalent takes the first two,
// SameSymmetryOperation the first and the third, SymmetryIdentical only the first, and All takes
// all three.
std::vector<entt::entity> sceneAtomStyleTargets(Structure& structure, entt::entity source, SceneAtomTargets which)
{
    const EntityLists::List list = structure.entityLists.copyOf(
        which == SceneAtomTargets::Selected ? &EntityLists::selectedAtoms : &EntityLists::allAtoms);
    std::vector<entt::entity> targets;
    std::shared_lock hold(structure.lock);
    if (!live(structure, source))
        return targets;
    const AtomEntity from(&structure, source);
    for (entt::entity e : list) {
        if (e == source || !live(structure, e))
            continue;
        const AtomEntity atom(&structure, e);
        // All and Selected need no test, because the choice of the list has already decided them.
        bool take = true;
        switch (which) {
        case SceneAtomTargets::All:
        case SceneAtomTargets::Selected: break;
        case SceneAtomTargets::SameElement: take = atom.getElement() == from.getElement(); break;
        case SceneAtomTargets::SameSymmetryOperation:
            take = atom.getSymmetryOperationIndex() == from.getSymmetryOperationIndex();
            break;
        // Site ids are compared as they are; drawAtomStylePopup offers the two site choices only
        // for an atom that has a site id.
        case SceneAtomTargets::SymmetryEquivalent: take = atom.getSiteId() == from.getSiteId(); break;
        case SceneAtomTargets::SymmetryIdentical:
            take = atom.getSiteId() == from.getSiteId() &&
                   atom.getSymmetryOperationIndex() == from.getSymmetryOperationIndex();
            break;
        }
        if (take)
            targets.push_back(e);
    }
    return targets;
}

// Returns false on an empty list, so it can be called in every frame and leaves no message or undo
// step behind.
bool applyAtomStyle(const PropertyContext& context, Structure& structure, entt::entity source,
                    const std::vector<entt::entity>& targets)
{
    if (targets.empty())
        return false;
    // The source is turned into JSON once, before the loop, so every target gets the same style,
    // in the form that copy and paste use.
    const nlohmann::json style = atomStyleToJson(AtomEntity(&structure, source));
    if (holdsStyle(style, "atomStyle"))
        for (entt::entity e : targets) {
            AtomEntity target(&structure, e);
            atomStyleFromJson(target, style);
        }
    notifyStyle(context, structure, "Style applied");
    // Recorded once after the loop, not per atom, and for the whole structure, because the targets
    // can be spread over several lists.
    recordUndoStepIfIdle(structure, SnapshotKind::WholeStructure);
    return true;
}

} // namespace Tolmerand::UI
