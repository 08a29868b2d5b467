// Index: shape names and symmetries · settings · the frame · table · popups · footer · the
// idealised polyhedron.
#include "ui/tools/ImGuiLayerCShM.h"

#include <fmt/format.h>   // cells, tags
#include <imgui.h>

#include <algorithm>     // std::max
#include <array>         // the tables
#include <mutex>         // std::unique_lock
#include <shared_mutex>  // std::shared_lock

#include "actions/ActionContext.h"              // ActionContext
#include "actions/events/DisplayEvents.h"       // SortPoolsEvent
#include "actions/events/ObjectCreationEvents.h"  // AddPolyhedronEvent
#include "actions/events/ResultEvents.h"        // RecordUndoStepEvent
#include "documents/DocumentList.h"         // activeStructure
#include "chemistry/ChemicalFormula.h"          // chemicalFormula
#include "scene/Structure.h"                    // Structure
#include "scene/atoms/AtomEntity.h"             // AtomEntity
#include "scene/contexts/StructureContexts.h"   // getSceneContext
#include "scene/polyhedra/ConvexHull.h"         // buildPolyhedronHull
#include "settings/SettingsAccessors.h"         // the settings group
#include "ui/core/Widgets.h"                         // hoverTooltip, pushMonospaceFont, settingsButton
#include "imgui_ext/ExtraWidgets.h"          // SeparatorText
#include "imgui_ext/TableRowHover.h"         // TableRowHover
#include "ui/tools/AnalysisWidgets.h"           // drawStructureWindow, atomSelector, resultsButtons

namespace Tolmerand::UI {

namespace {

// Shows, for one centre atom, how well its surroundings match reference polyhedra, and turns a
// result row into a polyhedron. Each frame draw() follows the active structure, resets when the
// structure or its bonds changed, updates the donor set and only then draws selector, table,
// popups and footer. They all share `environment`: the table and the copied text read its results,
// while the selector and the settings popup put its coordinationNumber back to 0 after a change.
// Rows count from 1 throughout, so the hovered row, popupRow and addIdealizedPolyhedron agree on
// which result is meant.
constexpr const char* kGroup = "CShM";

// ---------------------------------------------------------------------------------------------
// Shape names and symmetries, by ReferenceShape index
// ---------------------------------------------------------------------------------------------

constexpr std::array<const char*, 89> kShapeTooltips = {
    "Custom", "Linear", "Divacant tetrahedron", "Tetravacant octahedron", "Vacant equilateral triangle",
    "Trigonal planar", "Pyramid / Vacant tetrahedron", "fac-Trivacant octahedron", "mer-Trivacant octahedron",
    "Square", "Tetrahedron", "Seesaw / cis-divacant octahedron", "Axially vacant trigonal bipyramid", "Pentagon",
    "Vacant octahedron / Johnson square pyramid (J1)", "Trigonal bipyramid", "Square pyramid",
    "Johnson trigonal bipyramid (J12)", "Hexagon", "Pentagonal pyramid", "Octahedron", "Trigonal prism",
    "Johnson pentagonal pyramid (J2)", "Heptagon", "Hexagonal pyramid", "Pentagonal bipyramid",
    "Capped octahedron", "Capped trigonal prism", "Johnson pentagonal bipyramid (J13)",
    "Elongated triangular pyramid (J7)", "Octagon", "Heptagonal pyramid", "Hexagonal bipyramid", "Cube",
    "Square antiprism", "Triangular dodecahedron", "Johnson gyrobifastigium (J26)",
    "Johnson elongated triangular bipyramid (J14)", "Johnson Biaugmented trigonal prism (J50)",
    "Biaugmented trigonal prism", "Snub disphenoid (J84)", "Triakis tetrahedron", "Elongated trigonal bipyramid",
    "Enneagon", "Octagonal pyramid", "Heptagonal bipyramid", "Johnson triangular cupola (J3)",
    "Capped cube (J8)", "Spherical-relaxed capped cube", "Capped square antiprism (J10)",
    "Spherical capped square antiprism", "Tricapped trigonal prism (J51)", "Spherical tricapped trigonal prism",
    "Tridiminished icosahedron (J63)", "Hula-hoop", "Muffin", "Decagon", "Enneagonal pyramid",
    "Octagonal bipyramid", "Pentagonal prism", "Pentagonal antiprism", "Bicapped cube (J15)",
    "Bicapped square antiprism (J17)", "Metabidiminished icosahedron (J62)",
    "Augmented tridiminished icosahedron (J64)", "Sphenocorona (J86)", "Staggered Dodecahedron",
    "Tetradecahedron", "Hexadecahedron", "Hendecagon", "Decagonal pyramid", "Enneagonal bipyramid",
    "Capped pentagonal prism (J9)", "Capped pentagonal antiprism (J11)", "Augmented pentagonal prism (J52)",
    "Augmented sphenocorona (J87)", "Dodecagon", "Hendecagonal pyramid", "Decagonal bipyramid",
    "Hexagonal prism", "Hexagonal antiprism", "Truncated tetrahedron", "Cuboctahedron",
    "Anticuboctahedron (J27)", "Icosahedron", "Johnson square cupola (J4)",
    "Johnson elongated pentagonal bipyramid (J16)", "Biaugmented pentagonal prism (J53)",
    "Sphenomegacorona (J88)",
};

// One point group with the ReferenceShape indices that have it. Each index from 0 to 88 stands in
// exactly one list of the table below; the lookup returns the first match, so an index entered
// twice would silently keep the earlier group.
struct SymmetryGroup {
    const char* name;
    std::initializer_list<std::uint8_t> shapes;
};

// The point groups of the reference coordinates: the elongated pentagonal bipyramid (86) is D5h,
// its axis fivefold, and the sphenomegacorona (88) C2v, as the point-group search finds them.
const SymmetryGroup kSymmetryGroups[] = {
    {"Custom", {0}},
    {"D\u221Eh", {1}},
    {"C2v", {2, 3, 4, 8, 11, 27, 38, 39, 54, 63, 65, 67, 74, 87, 88}},
    {"D3h", {5, 15, 17, 21, 37, 42, 51, 52, 83}},
    {"C3v", {6, 7, 12, 26, 29, 46, 53, 64}},
    {"D4h", {9, 61, 68}},
    {"Td", {10, 41, 81}},
    {"D5h", {13, 25, 28, 59, 86}},
    {"C4v", {14, 16, 47, 48, 49, 50, 85}},
    {"D6h", {18, 32, 79}},
    {"C5v", {19, 22, 72, 73}},
    {"Oh", {20, 33, 82}},
    {"D7h", {23, 45}},
    {"C6v", {24}},
    {"D8h", {30, 58}},
    {"C7v", {31}},
    {"D4d", {34, 62}},
    {"D2d", {35, 36, 40}},
    {"D9h", {43, 71}},
    {"C8v", {44}},
    {"Cs", {55, 75}},
    {"D10h", {56, 78}},
    {"C9v", {57}},
    {"D5d", {60}},
    {"D2", {66}},
    {"D11h", {69}},
    {"C10v", {70}},
    {"D12h", {76}},
    {"C11v", {77}},
    {"D6d", {80}},
    {"Ih", {84}},
};

// A menu text with the threshold in Å that it sets.
struct ThresholdPreset {
    const char* label;
    float value;
};
// The settings popup ticks the entry whose value equals the current threshold exactly, so a
// threshold set elsewhere to a value between these leaves all four entries without a tick.
constexpr ThresholdPreset kThresholds[] = {
    {"Coarse (1.0E-01)", 0.1f}, {"Low (1.0E-02)", 0.01f}, {"Medium (1.0E-03)", 0.001f}, {"High (1.0E-04)", 0.0001f},
};

}  // namespace

// Looks the name up by position, so a shape added to ReferenceShape needs its text at the same
// index of the table. Index 20 gives "Octahedron"; an index past the end gives an empty text
// instead of a read outside the array.
std::string_view referenceShapeTooltip(ReferenceShape shape)
{
    const auto i = static_cast<std::size_t>(shape);
    return i < kShapeTooltips.size() ? kShapeTooltips[i] : "";
}

// Searches the groups in turn for the shape's index: 20 is found in the list {20, 33, 82} and
// gives "Oh". An index in none of the lists, such as 89, falls through to the empty text.
std::string_view referenceShapeSymmetry(ReferenceShape shape)
{
    const auto i = static_cast<std::uint8_t>(shape);
    for (const SymmetryGroup& group : kSymmetryGroups)
        if (std::find(group.shapes.begin(), group.shapes.end(), i) != group.shapes.end())
            return group.name;
    return "";
}

// ---------------------------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------------------------

ImGuiLayerCShM::ImGuiLayerCShM(ImGuiLayerStack* owner, ActionContext& actions, SettingsStore* store)
    : RegisteredLayer(owner, defaultDrawOrder(ImGuiLayerKind::CShM))
    , environment(&chemicalFormula)
    , actions_(actions)
    , store_(store)
{
    visible = true;
    // Needs store_, which the initialiser list has already set.
    loadSettings();
}

// Without a store it returns early and the environment keeps the values it has. The defaults given
// here apply to a key the store doesn't hold. Group and key names must stay the same as in
// saveSettings, or a saved choice is not found again.
void ImGuiLayerCShM::loadSettings()
{
    if (store_ == nullptr)
        return;
    environment.showSymmetry = getSettingBool(*store_, kGroup, "ShowSymmetry", true);
    environment.weakInteractions = getSettingBool(*store_, kGroup, "WeakInteractions", false);
}

// Called by drawPopups after a choice in the settings popup. The threshold is not written, so
// choosing another one only stores the two flags again.
void ImGuiLayerCShM::saveSettings() const
{
    if (store_ == nullptr)
        return;
    setSettingBool(*store_, kGroup, "ShowSymmetry", environment.showSymmetry);
    setSettingBool(*store_, kGroup, "WeakInteractions", environment.weakInteractions);
}

// Used by draw() when the bonds or the structure of the results changed, and by retarget() after
// it has set the new target.
void ImGuiLayerCShM::reset()
{
    environment.reset();
    atomLabel = kNoAtomSelectedText;
}

// The target is set before the reset. draw() passes environment.structure itself as `target`, so
// the first line may assign the pointer to itself; that is harmless for a std::weak_ptr, and
// `target` is not read again after it.
void ImGuiLayerCShM::retarget(const std::weak_ptr<Structure>& target, entt::entity entity)
{
    environment.structure = target;
    environment.atom = entity;
    reset();
}

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

void ImGuiLayerCShM::draw()
{
    // An entity is only meaningful in the registry of its own structure, so a change of structure
    // drops the atom as well instead of carrying its number over.
    if (follower_.follow(actions_.documents, environment.structure))
        retarget(environment.structure, entt::null);
    // Held for the frame: the environment reads the registry through this pointer.
    const std::shared_ptr<Structure> shown = environment.structure.lock();
    // resultsStructure locks to null when it was never set or its structure is gone; that differs
    // from `shown` and so leads to a reset too.
    if (shown) {
        // Other bonds make another coordination environment.
        if (environment.resultsStructure.lock() != shown || edits_.changed(*shown))
            reset();
        // Comes after a possible reset and before the drawing, so that table and footer show the
        // environment as updated for this frame.
        environment.updateDonorSet(*shown);
    }
    // Gets null when there is no structure. The content callback takes a reference, so drawContent
    // can rely on having one.
    drawStructureWindow(*this, "CShM###CShM", shown.get(), [this](Structure& s) { drawContent(s); });
}

// The order matters: drawTable finds the hovered row, the click test uses it, and the popups
// follow. The settings button sits in the footer, after the popups, so the popup it opens is first
// drawn in the next frame.
void ImGuiLayerCShM::drawContent(Structure& shown)
{
    // With the number at 0 the table can't report "No reference data" for the coordination number
    // of the atom shown before.
    if (atomSelector(shown, "##CShMAtomList", environment.atom, atomLabel))
        environment.coordinationNumber = 0;
    drawTable();
    // The header is row 0 and never opens the popup.
    if (hoveredRow_ >= 1 && ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
        // Dear ImGui derives a popup's id from the id stack, so this call stays at the level where
        // drawPopups begins the popup, outside the table.
        ImGui::OpenPopup("##CShMPopup");
        // Copied, because hoveredRow_ starts again at 0 in each frame while the popup stays open
        // over many.
        popupRow = hoveredRow_;
    }
    drawPopups(shown);
    drawFooter();
}

// ---------------------------------------------------------------------------------------------
// Table
// ---------------------------------------------------------------------------------------------

void ImGuiLayerCShM::drawTable()
{
    // Stays 0 when the table isn't drawn or no row is under the mouse, and drawContent then opens
    // no popup.
    hoveredRow_ = 0;
    const bool symmetry = environment.showSymmetry;
    pushMonospaceFont();
    // The column count must match the columns set up below: four with the symmetry, three without
    // it.
    if (beginResultsTable("CShMResults", symmetry ? 4 : 3)) {
        // `fixed` is about hiding, not width: these columns stretch but can't be hidden. The
        // symmetry column goes without NoHide.
        const ImGuiTableColumnFlags fixed = ImGuiTableColumnFlags_WidthStretch | ImGuiTableColumnFlags_NoHide;
        ImGui::TableSetupColumn("Polyhedron##CShMPolyhedron", fixed);
        if (symmetry)
            ImGui::TableSetupColumn("Symmetry##CShMSymmetry", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("CShM##CShMValue", fixed);
        ImGui::TableSetupColumn("RMSD / \u00C5##RMSD", fixed);
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableHeadersRow();
        // Runs along with the results as index + 1; addIdealizedPolyhedron takes the 1 off again.
        int row = 1;
        for (const ShapeMeasureCalculator& result : environment.results) {
            ImGui::TableNextRow();
            ImGuiExt::TableRowHover hover;
            hover.beginRow();
            // Counts on instead of using fixed numbers, since the symmetry cell may be absent:
            // CShM and RMSD are columns 2 and 3 with it, 1 and 2 without.
            int column = 0;
            ImGui::TableSetColumnIndex(column++);
            ImGui::TextUnformatted(std::string(referenceShapeName(result.shape)).c_str());
            // Belongs to the shape name drawn just before, so nothing may be drawn between the
            // two.
            hoverTooltip(referenceShapeTooltip(result.shape));
            if (symmetry) {
                ImGui::TableSetColumnIndex(column++);
                rightAlignedCellText(referenceShapeSymmetry(result.shape));
            }
            ImGui::TableSetColumnIndex(column++);
            rightAlignedCellText(fmt::format("{:.3f}", result.shapeMeasure));
            ImGui::TableSetColumnIndex(column);
            rightAlignedCellText(fmt::format("{:.3f}", result.rmsd));
            if (hover.endRow())
                hoveredRow_ = row;
            ++row;
        }
        // A coordinationNumber of 0 means that nothing is evaluated, for instance right after a
        // change of atom; the table then stays empty without a message. Only a real number with no
        // results gets the text.
        if (environment.results.empty() && environment.coordinationNumber != 0) {
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            // Across the row: the message is wider than the first cell.
            const std::string message = fmt::format("No reference data for CN = {:d}.", environment.coordinationNumber);
            ImGui::GetWindowDrawList()->PushClipRectFullScreen();
            ImGui::TextUnformatted(message.c_str());
            ImGui::GetWindowDrawList()->PopClipRect();
        }
        ImGui::EndTable();
    }
    // Outside the condition, as the font was pushed whether or not the table began.
    ImGui::PopFont();
}

// ---------------------------------------------------------------------------------------------
// Popups
// ---------------------------------------------------------------------------------------------

void ImGuiLayerCShM::drawPopups(Structure& shown)
{
    // Atom and row are checked in every frame the popup is open: the atom may be deleted or the
    // results may shrink meanwhile, and the popup then closes itself.
    if (ImGui::BeginPopup("##CShMPopup")) {
        // With three results, rows 1 to 3 pass, while 0, 4 and the initial -1 fail. The lower
        // bound is tested first because -1 cast to an unsigned type would be a huge number.
        const bool rowExists = popupRow >= 1 && static_cast<std::size_t>(popupRow) <= environment.results.size();
        if (!shown.atomManager.isAtom(environment.atom) || !rowExists) {
            ImGui::CloseCurrentPopup();
        } else {
            // Only queues an event that carries the atom as a plain integer; the idealised variant
            // below builds its polyhedron at once.
            if (ImGui::MenuItem("Add Polyhedron\u2026"))
                actions_.enqueue<AddPolyhedronEvent>(
                    AddPolyhedronEvent{environment.structure, entt::to_integral(environment.atom), 0});
            // The result can be dropped: row and atom were checked just above, and a refusal
            // changes nothing.
            if (ImGui::MenuItem("Add Idealized Polyhedron\u2026"))
                (void)addIdealizedPolyhedron(shown, popupRow);
            hoverTooltip("Adds an idealized coordination polyhedron of that symmetry.");
        }
        ImGui::EndPopup();
    }
    if (ImGui::BeginPopup("##CShMSettings")) {
        // Collects a choice from any of the entries, so that saving and invalidating happen once,
        // after the last of them.
        bool chosen = false;
        // This form of MenuItem only shows the tick; the flag has to be flipped by hand.
        if (ImGui::MenuItem("Include Weak Interactions", nullptr, environment.weakInteractions)) {
            environment.weakInteractions = !environment.weakInteractions;
            chosen = true;
        }
        ImGui::Separator();
        if (ImGui::MenuItem("Show Symmetry", nullptr, environment.showSymmetry)) {
            environment.showSymmetry = !environment.showSymmetry;
            chosen = true;
        }
        ImGuiExt::SeparatorText("Symmetry Threshold (\u00C5)");
        for (const ThresholdPreset& preset : kThresholds) {
            if (ImGui::MenuItem(preset.label, nullptr, environment.symmetryThreshold == preset.value)) {
                environment.symmetryThreshold = preset.value;
                chosen = true;
            }
        }
        if (chosen) {
            saveSettings();
            // Set for every choice, also for Show Symmetry, which changes the columns only.
            environment.coordinationNumber = 0;
        }
        ImGui::EndPopup();
    }
}

// ---------------------------------------------------------------------------------------------
// Footer
// ---------------------------------------------------------------------------------------------

std::string ImGuiLayerCShM::resultsText() const
{
    // The description gets a line of its own only when there is one, so the text never starts with
    // a blank line.
    std::string text = environment.description.empty() ? std::string() : environment.description + "\n";
    // The symmetry is part of the text even when its column is switched off in the window. The
    // four headings must match the four fields of each line below.
    text += "Polyhedron\tSymmetry\tCShM\tRMSD / \u00C5\n";
    for (const ShapeMeasureCalculator& result : environment.results)
        text += fmt::format("{:s}\t{:s}\t{:.3f}\t{:.3f}\n", referenceShapeName(result.shape),
                            referenceShapeSymmetry(result.shape), result.shapeMeasure, result.rmsd);
    return text;
}

void ImGuiLayerCShM::drawFooter()
{
    // Measured before the first item takes its space, since the buttons are placed at half of this
    // width.
    const float width = ImGui::GetContentRegionAvail().x;
    // Lowers the text to the baseline of the framed buttons that share its line.
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(environment.description.c_str());
    hoverTooltip("Donor Set (Local Symmetry)");
    ImGui::SameLine(width * 0.5f);
    // The text is handed over as a function, so it need not be put together in every frame. An
    // empty result list is passed on as the flag before it.
    resultsButtons({"shape measures", "Shape measures", "Save Shape Measures", "CShM"}, !environment.results.empty(),
                   ImGui::GetContentRegionAvail().y, actions_, [this] { return resultsText(); });
    ImGui::SameLine();
    settingsButton([] { ImGui::OpenPopup("##CShMSettings"); }, "settingsStructureButton", "Shows the settings");
}

// ---------------------------------------------------------------------------------------------
// The idealised polyhedron
// ---------------------------------------------------------------------------------------------

bool ImGuiLayerCShM::addIdealizedPolyhedron(Structure& shown, int row)
{
    // Works on the atom and results held in `environment`, not on a copy taken when the popup
    // opened, and therefore checks both again.
    const entt::entity atom = environment.atom;
    // All checks come before createPolyhedron, so a refusal leaves no half-made polyhedron behind.
    if (row < 1 || static_cast<std::size_t>(row) > environment.results.size() || !shown.atomManager.isAtom(atom))
        return false;
    const ShapeMeasureCalculator& result = environment.results[static_cast<std::size_t>(row - 1)];
    // The ligands span the hull; the centre is the polyhedron's position, as for Add Polyhedron.
    std::vector<std::array<float, 3>> vertices;
    // Starts at 1 because point 0 is the centre. With no points, or the centre alone, the list of
    // vertices stays empty.
    for (std::size_t i = 1; i < result.idealizedPoints.size(); ++i) {
        const Vec3d& p = result.idealizedPoints[i];
        vertices.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
    }
    const std::string atomTag = EntityHandle(&shown, atom).getTag();
    PolyhedronEntity polyhedron = shown.polyhedronManager.createPolyhedron();
    polyhedron.setCenterAtom(atom);
    {
        // Exclusive for reading the centre atom and for position, colour and hull, so that other
        // holders of this lock don't see them half set. It ends with the inner block; a call that
        // takes the same lock itself must not be moved inside.
        std::unique_lock hold(shown.lock);
        const AtomEntity centre(&shown, atom);
        polyhedron.setPosition(centre.getCoordinateF());
        // A copy: halving its alpha makes the polyhedron translucent and leaves the atom's own
        // colour alone.
        ColorRgba colour = centre.getColor();
        colour.a = 0.5f;
        polyhedron.setColor(colour);
        buildPolyhedronHull(polyhedron, vertices);
        getSceneContext(shown).redrawRequested = 1;
    }
    // For an atom tagged "Cu1" the tag begins "Polyhedron Cu1 (idealized", followed by the short
    // name of the shape.
    polyhedron.setTag(fmt::format("Polyhedron {:s} (idealized {:s})", atomTag, referenceShapeName(result.shape)));
    // Recorded like any other edit, so that it can be undone.
    actions_.enqueue<SortPoolsEvent>(SortPoolsEvent{environment.structure});
    // Queued once the polyhedron is complete, tag included.
    actions_.enqueue<RecordUndoStepEvent>(RecordUndoStepEvent{.structure = environment.structure});
    return true;
}

}  // namespace Tolmerand::UI
