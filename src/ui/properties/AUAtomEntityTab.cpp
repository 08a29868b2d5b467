/*
 * Builds the rows of an atom tab, and the asymmetric-unit tab that shows them. A value row is made
 * of callbacks that take a snapshot of the atom's value, draw the widget, run when the edit is
 * applied, and write the snapshot back on a revert. The draw callback already changes the atom
 * itself; the tab kind decides whether applying also carries the value to the symmetry copies. The
 * callbacks store no atom but are handed the structure and the entity at each call, and the
 * snapshot reads give a default when that entity no longer exists.
 */
#include "ui/properties/AUAtomEntityTab.h"

#include <algorithm>                           // std::max
#include <imgui.h>                             // widgets, popups
#include <mutex>                               // std::unique_lock
#include <shared_mutex>                        // std::shared_lock
#include <vector>                              // style targets

#include "scene/PoolResortCommands.h"          // requestPoolResort
#include "scene/Structure.h"                   // Structure
#include "scene/atoms/AtomStyleJson.h"         // atomStyleToJson, atomStyleFromJson
#include "ui/core/Widgets.h"                        // hoverTooltip, iconButtonWidth
#include "imgui_ext/TextHeadings.h"         // drawText
#include "ui/properties/AtomRows.h"            // the atom rows' drawings and edits
#include "ui/properties/StyleRow.h"            // StyleRow
#include "ui/properties/PropertyContext.h"     // hasPeriodicCell
#include "ui/properties/TextRow.h"             // makeNameRow, makeNoteRow

namespace Tolmerand::UI {

namespace {

using Entity = entt::entity;

// Rows keep a value in its own type, while the functions in AtomRows work in double. A double
// holds int8_t, uint8_t and float exactly, so -3 becomes -3.0 and comes back as -3.
template <typename T>
OptionalValue<double> widen(const OptionalValue<T>& v)
{
    return {static_cast<double>(v.value), v.present};
}
// The cast checks no range, so the value must already fit T. Entered values do, because
// writeAtomOptional clamps them before storing.
template <typename T>
OptionalValue<T> narrow(const OptionalValue<double>& v)
{
    return {static_cast<T>(v.value), v.present};
}

// One optional-value row of class Row (snapshot OptionalValue<T>).
template <typename Row, typename T>
std::unique_ptr<PropertyRow> optionalRow(const char* label, const char* property, const char* description,
                                         AtomOptional which, bool copiesEdits, const PropertyContext& context)
{
    using Base = TypedPropertyRow<OptionalValue<T>>;
    // Both branches are wrapped in RowCallback because two lambdas have no common type for the
    // conditional operator. Without copying there is nothing left to apply, as the draw callback
    // has already written the atom.
    auto apply = copiesEdits ? typename Base::RowCallback([which](Base*, Structure& s, Entity e) {
        copyOptionalToSymmetryCopies(s, e, which);
    })
                                : typename Base::RowCallback([](Base*, Structure&, Entity) {});
    // The draw callback keeps a reference to the context, not a copy, so the context must outlive
    // the row.
    return std::make_unique<Row>(
        label, std::string("obj") + property,
        [which](Base* row, Structure& s, Entity e) { row->snapshot = narrow<T>(readAtomOptional(s, e, which)); },
        [which, copiesEdits, &context](Base* row, Structure& s, Entity e) {
            drawAtomOptionalRow(row, s, e, which, copiesEdits, &context);
        },
        std::move(apply),
        [which](Base* row, Structure& s, Entity e) {
            // The snapshot also holds whether the value was present, so a revert removes a value
            // that the atom did not have when the snapshot was taken.
            restoreAtomOptional(s, e, which, widen(row->snapshot));
            row->edited = true;
        },
        description, std::string("input") + property);
}

// Color, Style and Radius: in the asymmetric-unit and unit-cell tabs the copy to the copies
// comes before the re-sort.
template <typename Base>
typename Base::RowCallback lookApply(AtomLook which, bool copiesEdits)
{
    return [which, copiesEdits](Base*, Structure& s, Entity e) {
        if (copiesEdits)
            copyLookToSymmetryCopies(s, e, which);
        // Requested in the scene tab too, where nothing is copied but the atom itself has changed.
        requestPoolResort(s);
    };
}

ColorRgba readColor(Structure& s, Entity e)
{
    std::shared_lock hold(s.lock);
    return s.registry.valid(e) ? AtomEntity(&s, e).getColor() : ColorRgba{};
}

// The scene-atom and asymmetric-unit tabs copy and paste on any atom kind, the unit-cell tab only
// on a unit-cell atom.
bool styleTarget(Structure& s, Entity e, AtomTabKind kind)
{
    return kind == AtomTabKind::UnitCell ? s.atomManager.isUnitCellAtom(e) : s.isAnyAtom(e);
}

// Without a clipboard, or on an atom the tab does not handle, nothing is copied.
void copyAtomStyle(const PropertyContext& context, Structure& s, Entity e, AtomTabKind kind)
{
    if (styleTarget(s, e, kind) && context.clipboard != nullptr)
        copyStyle(context, s, atomStyleToJson(AtomEntity(&s, e)));
}

// The atom is tested before pasteStyle runs, so an atom the tab does not handle keeps its style.
// The row is marked only when pasteStyle reports success.
void pasteAtomStyle(const PropertyContext& context, StyleRow* row, Structure& s, Entity e, AtomTabKind kind)
{
    AtomEntity atom(&s, e);
    if (styleTarget(s, e, kind) &&
        pasteStyle(context, s, "atomStyle", [&](const nlohmann::json& v) { return atomStyleFromJson(atom, v); }))
        row->edited = true;
}

// Begins the popup, pushes the spacing and draws its heading; false when it is closed.
bool beginAtomStylePopup(const StyleRow& row)
{
    // Dear ImGui allows EndPopup only after a BeginPopup that returned true, so on false nothing
    // is pushed and the caller must skip endAtomStylePopup.
    if (!ImGui::BeginPopup(row.popupId.c_str()))
        return false;
    const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
    // Only the vertical gap is doubled: a spacing of (8, 4) becomes (8, 8).
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(spacing.x, 2.0f * spacing.y));
    drawText("Apply Atom Style to");
    return true;
}

void endAtomStylePopup()
{
    // The spacing was pushed inside the popup, so it is popped before the popup ends; Dear ImGui
    // expects its style stack to be balanced within each window.
    ImGui::PopStyleVar();
    ImGui::EndPopup();
}

// The popup of the tabs whose edits reach the symmetry copies. A click only fills the target list;
// the style is applied after the popup has been closed off.
void drawSiteAtomStylePopup(const PropertyContext& context, StyleRow* row, Structure& s, Entity e)
{
    std::vector<Entity> targets;
    if (beginAtomStylePopup(*row)) {
        if (ImGui::MenuItem("\xE2\x80\xA6 All Atoms"))
            targets = atomStyleTargetsAll(s, e, false);
        if (ImGui::MenuItem("\xE2\x80\xA6 Atoms of the Same Element"))
            targets = atomStyleTargetsAll(s, e, true);
        endAtomStylePopup();
    }
    // Runs in every frame. Unless an item was clicked the list is empty, and applyAtomStyle then
    // returns false without doing anything.
    if (applyAtomStyle(context, s, e, targets))
        row->edited = true;
}

void drawAtomStylePopup(const PropertyContext& context, StyleRow* row, Structure& s, Entity e)
{
    std::vector<Entity> targets;
    if (beginAtomStylePopup(*row)) {
        if (ImGui::MenuItem("\xE2\x80\xA6 All Atoms"))
            targets = sceneAtomStyleTargets(s, e, SceneAtomTargets::All);
        if (ImGui::MenuItem("\xE2\x80\xA6 All Atoms of the Same Element"))
            targets = sceneAtomStyleTargets(s, e, SceneAtomTargets::SameElement);
        if (ImGui::MenuItem("\xE2\x80\xA6 All Atoms with the Same Symmetry Operation"))
            targets = sceneAtomStyleTargets(s, e, SceneAtomTargets::SameSymmetryOperation);
        // The selection is looked up afresh in each frame the popup is open, so the item follows
        // it. A disabled item cannot be clicked, so its target list is never built.
        const bool anySelected = !s.entityLists.copyOf(&EntityLists::selectedAtoms).empty();
        if (ImGui::MenuItem("\xE2\x80\xA6 Selected Atoms", nullptr, false, anySelected))
            targets = sceneAtomStyleTargets(s, e, SceneAtomTargets::Selected);
        if (!anySelected)
            hoverTooltip("No Atom(s) selected.");
        // Both symmetry items need an atom with a site id and a structure with a periodic cell.
        // The inner block releases the shared lock before sceneAtomStyleTargets takes it again.
        bool periodic = false;
        {
            std::shared_lock hold(s.lock);
            periodic = s.registry.valid(e) && AtomEntity(&s, e).hasSiteId();
        }
        periodic = periodic && hasPeriodicCell(s);
        if (ImGui::MenuItem("\xE2\x80\xA6 Symmetry-Equivalent Copies", nullptr, false, periodic))
            targets = sceneAtomStyleTargets(s, e, SceneAtomTargets::SymmetryEquivalent);
        if (!periodic)
            hoverTooltip("No Periodicity.");
        if (ImGui::MenuItem("\xE2\x80\xA6 Symmetry-Identical Copies", nullptr, false, periodic))
            targets = sceneAtomStyleTargets(s, e, SceneAtomTargets::SymmetryIdentical);
        if (!periodic)
            hoverTooltip("No Periodicity.");
        endAtomStylePopup();
    }
    if (applyAtomStyle(context, s, e, targets))
        row->edited = true;
}

} // namespace

// Rows are added in the order they are to appear. The context is captured by reference in several
// rows, so callers must pass one that lives as long as the tab, not a temporary.
void buildAtomTabRows(EntityTab& tab, const PropertyContext& context, AtomTabKind kind)
{
    const bool copiesEdits = kind != AtomTabKind::Scene;   // edits reach the atom's copies
    tab.addSection("General");
    tab.addRow(makeNameRow());
    tab.addRow(makeNoteRow());

    tab.addSection("Properties");
    tab.addRow(optionalRow<OxidationStateRow, std::int8_t>("Ox. State", "OxState", "The oxidation state of the atom.",
                                                             AtomOptional::OxidationState, copiesEdits, context));
    tab.addRow(optionalRow<OptionalFloatRow, float>("Charge", "Charge", "The partial charge of the atom.",
                                                    AtomOptional::Charge, copiesEdits, context));
    tab.addRow(optionalRow<OptionalFloatRow, float>("SOF", "SOF", "The site occupancy factor of the atom.",
                                                    AtomOptional::Occupancy, copiesEdits, context));
    tab.addRow(optionalRow<HybridizationRow, std::uint8_t>("Hybridization", "Hybridization",
                                                           "The hybridization of the atom.", AtomOptional::Hybridization,
                                                           copiesEdits, context));
    // storeOptional passes this count on as unsigned, but entry is clamped to 0..255, so a uint8_t
    // snapshot can hold it.
    tab.addRow(optionalRow<HydrogenCountRow, std::uint8_t>(
        "Hydrogens", "Hydrogens",
        "The number of hydrogen atoms attached to the atom excluding any hydrogen atoms for which coordinates are given.",
        AtomOptional::Hydrogens, copiesEdits, context));

    tab.addSection("Style");
    using ColorBase = TypedPropertyRow<ColorRgba>;
    tab.addRow(std::make_unique<ColorRow>(
        "Color", "objColor", [](ColorBase* row, Structure& s, Entity e) { row->snapshot = readColor(s, e); },
        [](ColorBase* row, Structure& s, Entity e) {
            // The color is read from the atom in each frame, not from the snapshot, so the widget
            // also shows a change made elsewhere.
            ColorRgba color = readColor(s, e);
            float rgba[4] = {color.r, color.g, color.b, color.a};
            if (ImGui::ColorEdit4("##color", rgba,
                                  ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoSidePreview |
                                      ImGuiColorEditFlags_AlphaBar)) {
                writeAtomColor(s, e, ColorRgba{rgba[0], rgba[1], rgba[2], rgba[3]});
                row->modified = true;
                row->edited = true;
            }
            ImGui::SameLine();
            // Fills the rest of the line up to the width of the icon button: with 200 pixels left
            // and a button of 24 the filler is 176. The lower bound of 0 keeps a narrow panel from
            // giving a negative width.
            ImGui::Dummy(ImVec2(std::max(0.0f, ImGui::GetContentRegionAvail().x - iconButtonWidth()), 0.0f));
        },
        lookApply<ColorBase>(AtomLook::Color, copiesEdits),
        [](ColorBase* row, Structure& s, Entity e) {
            writeAtomColor(s, e, row->snapshot);
            row->edited = true;
        },
        "The displayed color of the atom.", "inputColor"));

    using IntBase = TypedPropertyRow<std::int32_t>;
    tab.addRow(std::make_unique<IntRow>(
        "Style", "objStyle",
        [](IntBase* row, Structure& s, Entity e) {
            std::shared_lock hold(s.lock);
            row->snapshot = s.registry.valid(e) ? AtomEntity(&s, e).getStyle() : 0;
        },
        [](IntBase* row, Structure& s, Entity e) { drawAtomStyleRow(row, s, e); },
        lookApply<IntBase>(AtomLook::Style, copiesEdits),
        [](IntBase* row, Structure& s, Entity e) {
            writeAtomStyle(s, e, row->snapshot);
            row->edited = true;
        },
        "The displayed style of the atom.", "inputStyle"));

    using FloatBase = TypedPropertyRow<float>;
    tab.addRow(std::make_unique<FloatRow>(
        "Radius", "objRadius",
        [](FloatBase* row, Structure& s, Entity e) {
            std::shared_lock hold(s.lock);
            row->snapshot = s.registry.valid(e) ? AtomEntity(&s, e).getRadius() : 0.0f;
        },
        [](FloatBase* row, Structure& s, Entity e) {
            // Radius and style are read under one lock, so they belong together. The block ends
            // the shared lock before writeAtomRadius asks for the exclusive one; holding both in
            // one thread would block it.
            float radius = 0.0f;
            int style = 0;
            {
                std::shared_lock hold(s.lock);
                if (s.registry.valid(e)) {
                    radius = AtomEntity(&s, e).getRadius();
                    style = AtomEntity(&s, e).getStyle();
                }
            }
            // 1 and 2 are the two ellipsoid entries in the list of drawAtomStyleRow; a change to
            // those numbers has to be made here as well.
            const bool ellipsoid = style == 1 || style == 2;
            ImGui::BeginDisabled(ellipsoid);
            if (ImGui::InputFloat("###radius", &radius, 0.01f, 0.1f, "%.2f \xC3\x85")) {
                // The entered radius passes through boundedAtomRadius on its way to the atom, so
                // the next frame may show a different number from the one typed.
                writeAtomRadius(s, e, radius);
                row->modified = true;
                row->edited = true;
            }
            ImGui::EndDisabled();
            hoverTooltip(ellipsoid ? "Atom radius is disabled for thermal ellipsoids." : "The displayed radius of the atom.");
        },
        lookApply<FloatBase>(AtomLook::Radius, copiesEdits),
        [](FloatBase* row, Structure& s, Entity e) {
            writeAtomRadius(s, e, row->snapshot);
            row->edited = true;
        },
        "The displayed radius of the atom.", "inputRadius"));

    tab.addRow(std::make_unique<StyleRow>(
        "Atom", "Copies or pastes the atom style.",
        [&context, kind](StyleRow*, Structure& s, Entity e) { copyAtomStyle(context, s, e, kind); },
        [&context, kind](StyleRow* row, Structure& s, Entity e) { pasteAtomStyle(context, row, s, e, kind); },
        copiesEdits ? StyleRow::RowCallback([&context](StyleRow* row, Structure& s, Entity e) {
            // The asymmetric-unit and unit-cell tabs share this shorter popup, which offers all
            // atoms or those of the same element.
            drawSiteAtomStylePopup(context, row, s, e);
        })
                       : StyleRow::RowCallback([&context](StyleRow* row, Structure& s, Entity e) {
                             // Only the scene tab offers targets chosen by selection, symmetry
                             // operation or site.
                             drawAtomStylePopup(context, row, s, e);
                         }),
        [](StyleRow*, Structure& s, Entity) { requestPoolResort(s); }));
}

AUAtomEntityTab::AUAtomEntityTab(const PropertyContext& context)
    : EntityTab("Properties", 2, "AUAtomEntityTab"), context(context)
{
    listTitle = "List of Atoms (Asymmetric Unit)";
    hasList = true;
    // The member is passed, not the constructor's parameter of the same name: the rows keep a
    // reference to it, and the parameter may be gone once the constructor returns.
    buildAtomTabRows(*this, this->context, AtomTabKind::AsymmetricUnit);
}

} // namespace Tolmerand::UI
