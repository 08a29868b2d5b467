// Index: element filter · the frame (structure, set, filter, formula, table) · recomputation ·
// the copied text.
#include "ui/tools/ImGuiLayerCHN.h"

#include <fmt/format.h>   // cells, the copy text
#include <imgui.h>

#include <array>         // per-element sums
#include <cmath>         // std::abs
#include <shared_mutex>  // std::shared_lock

#include "base/Notifications.h"            // addNotification
#include "documents/DocumentList.h"        // activeStructure, hasStructures
#include "chemistry/ChemicalFormula.h"         // chemicalFormula, sortElementRowsHill
#include "chemistry/MoleculeList.h"            // countElements
#include "scene/Structure.h"                   // Structure, its lists
#include "scene/atoms/AtomEntity.h"            // AtomEntity
#include "scene/contexts/StructureContexts.h"  // isValidPeriodicCell
#include "settings/atomic/ElementTable.h"      // elementSymbol
#include "ui/core/ImGuiLayer.h"                     // noStructureActiveMessage
#include "imgui_ext/DockLayout.h"           // beginDockable, endDockable
#include "ui/core/Widgets.h"                        // copyButton, hoverTooltip, pushMonospaceFont, verticalSpacing
#include "ui/tools/AnalysisWidgets.h"          // rightAlignedCellText

namespace Tolmerand::UI {

namespace {

// Works out the elemental analysis of a set of atoms: count, mass and mass share for each element,
// and the sum formula. In each frame the window follows the active structure, copies the chosen
// atom list and adds up its mass; a change of structure, choice or mass makes recompute refill
// rows, formula and totalMass. These results always cover the whole set. The element filter is
// applied only when the table lines or the copied text are built, so percentages refer to the
// total mass whatever is listed.
constexpr std::uint8_t kHydrogen = 1;
constexpr std::uint8_t kCarbon = 6;
constexpr std::uint8_t kNitrogen = 7;
constexpr std::uint8_t kSulfur = 16;
constexpr std::size_t kElementSlots = 120;   // 0 … 119, larger numbers share the last
// Slots 118 and 119 are filled like the others but get no row.
constexpr std::uint8_t kLastListedElement = 117;
// The mass an attached hydrogen moves from its atom to hydrogen, in single precision.
constexpr double kHydrogenMass = static_cast<double>(1.00794f);

// The position of a label is the value of its ChnAtomSet or ChnElementFilter, since choiceCombo
// casts the index to the enum.
constexpr const char* kSetLabels[] = {"Displayed Atoms", "Selected Atoms", "Asymmetric Unit", "Unit Cell"};
constexpr const char* kFilterLabels[] = {"CHN only", "CHNS only", "All Elements"};

// Indexed by ChnAtomSet, so the order must be that of kSetLabels.
constexpr EntityLists::List EntityLists::*kSetLists[] = {&EntityLists::visibleAtoms, &EntityLists::selectedAtoms,
                                                         &EntityLists::allAsymmetricUnitAtoms,
                                                         &EntityLists::allUnitCellAtoms};

// Takes the shared lock itself, so the calling thread must not already hold it, and the pointer
// must not be null.
bool periodic(const std::shared_ptr<Structure>& s)
{
    std::shared_lock hold(s->lock);
    return isValidPeriodicCell(*s);
}

// A combo over the full width with its tooltip; true when the choice changed.
template <class Choice, std::size_t N>
bool choiceCombo(const char* id, const char* const (&labels)[N], Choice& choice, const char* tooltip)
{
    bool changed = false;
    const auto current = static_cast<std::size_t>(choice);
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    // A value beyond the labels gives an empty preview instead of a read past the array.
    if (ImGui::BeginCombo(id, current < N ? labels[current] : "")) {
        for (std::size_t i = 0; i < N; ++i) {
            // Picking the entry that is already chosen does not count as a change and so causes no
            // recomputation.
            if (ImGui::Selectable(labels[i], i == current) && i != current) {
                choice = static_cast<Choice>(i);
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    // The tooltip belongs to the last submitted item, so it comes directly after the combo.
    hoverTooltip(tooltip);
    verticalSpacing();
    return changed;
}

}  // namespace

std::vector<ChnTableLine> chnTableLines(const std::vector<ChnRow>& rows, ChnElementFilter filter, double totalMass)
{
    std::vector<ChnTableLine> lines;
    // Written as a negation so that NaN is caught along with zero and negative totals; it also
    // guards the division below.
    if (!(totalMass > 0.0))
        return lines;
    // Starts with the mass of the whole set, while count and percent grow only with the listed
    // rows. With a filter that hides elements the Sum line can thus show the full mass but less
    // than 100 %.
    ChnTableLine sum{"Sum", 0, 0.0, totalMass};
    for (const ChnRow& row : rows) {
        if (isElementFilteredOut(filter, row.element))
            continue;
        // A row of 12 g/mol in a set of 16 g/mol gives 12 / 16 * 100 = 75 %, whether or not the
        // rest is listed.
        lines.push_back({std::string(elementSymbol(row.element)), row.count, row.mass / totalMass * 100.0, row.mass});
        sum.count += row.count;
        sum.percent += lines.back().percent;
    }
    // The Sum row's mass is the whole set's, its count and share those of the listed rows.
    if (rows.size() > 1)
        lines.push_back(sum);
    return lines;
}

bool isElementFilteredOut(ChnElementFilter filter, std::uint8_t element)
{
    // Sulfur is the one element that separates the two narrow filters; a value other than these
    // two hides nothing.
    const bool chn = element == kHydrogen || element == kCarbon || element == kNitrogen;
    switch (filter) {
    case ChnElementFilter::ChnOnly: return !chn;
    case ChnElementFilter::ChnsOnly: return !chn && element != kSulfur;
    default: return false;
    }
}

ImGuiLayerCHN::ImGuiLayerCHN(ImGuiLayerStack* owner, DocumentList& documents)
    : RegisteredLayer(owner, defaultDrawOrder(ImGuiLayerKind::CHN)), documents_(documents)
{
    visible = true;
}

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

void ImGuiLayerCHN::followActiveStructure()
{
    // Covers the first frame and a followed structure that has gone. Only here is the atom set
    // chosen anew: the unit cell for a periodic structure, the displayed atoms otherwise.
    if (structure.expired()) {
        structure = documents_.activeStructure();
        if (const std::shared_ptr<Structure> s = structure.lock())
            atomSet = periodic(s) ? ChnAtomSet::UnitCell : ChnAtomSet::Displayed;
        needsUpdate = true;
    }
    const std::shared_ptr<Structure> active = documents_.activeStructure().lock();
    // A switch between living structures keeps the chosen set where it can. The comparison with
    // Selected relies on the cell-based sets having the higher enum values.
    if (active != structure.lock()) {
        structure = active;
        // Cell-based sets of a new structure without a cell fall back to the displayed atoms.
        if (active && atomSet > ChnAtomSet::Selected && !periodic(active))
            atomSet = ChnAtomSet::Displayed;
        needsUpdate = true;
    }
}

void ImGuiLayerCHN::draw()
{
    if (openRequested) {
        // Acts on the next window begun, so it must precede beginDockable; the flag is cleared so
        // that the window takes the focus only once per request.
        ImGui::SetNextWindowFocus();
        openRequested = false;
    }
    bool open = true;
    if (beginDockable("CHN###CHN", &open))
        drawContent();
    // Called whether or not the content was drawn, so that begin and end stay paired.
    endDockable();
    if (!open)
        closeRequested = true;
}

void ImGuiLayerCHN::drawContent()
{
    followActiveStructure();
    if (!documents_.hasStructures()) {
        noStructureActiveMessage();
        return;
    }
    // The combo is the right side of |=, so it is drawn even when an update is already pending.
    needsUpdate |= choiceCombo("##CHNModeIdx", kSetLabels, atomSet, "Selected Mode");
    needsUpdate |= choiceCombo("##CHNFilterIdx", kFilterLabels, elementFilter, "Filtered Elements");

    const std::shared_ptr<Structure> shown = structure.lock();
    if (!shown)
        return;
    const auto set = static_cast<std::size_t>(atomSet);
    // Works on a copy of the list, so the mass and the recomputation see the same atoms. A set
    // value outside the table falls back to the displayed atoms.
    const std::vector<entt::entity> atoms =
        shown->entityLists.copyOf(kSetLists[set < std::size(kSetLists) ? set : 0]);
    // The mass is added up in each frame because it serves as the change test: a different
    // element, occupancy or set of atoms shows up as a different total without any notice to this
    // window.
    double mass = 0.0;
    {
        std::shared_lock hold(shown->lock);
        for (const entt::entity e : atoms) {
            const AtomEntity a(shown.get(), e);
            // Atoms with element number 0 do not count towards the total; recompute collects them
            // in slot 0, which is never listed.
            if (a.getElement() != 0)
                mass += static_cast<double>(a.getWeightedMass());
        }
    }
    // totalMass is the value of the last recomputation; the tolerance compares the two sums
    // without demanding exact equality.
    if (std::abs(mass - totalMass) >= 1e-8)
        needsUpdate = true;
    if (needsUpdate) {
        recompute(*shown, atoms, mass);
        needsUpdate = false;
    }

    ImGui::BeginDisabled();
    ImGui::SetNextItemWidth(std::max(40.0f, ImGui::GetContentRegionAvail().x - copyButtonWidth()));
    // InputText takes a writable buffer, so it gets a copy and the member stays untouched. The
    // size includes the terminating zero.
    std::string shownFormula = formula;
    ImGui::InputText("##CHNSumFormula", shownFormula.data(), shownFormula.size() + 1, ImGuiInputTextFlags_ReadOnly);
    ImGui::EndDisabled();
    hoverTooltip("Sum Formula");
    ImGui::SameLine();
    copyButton([this] { copyAnalysis(); }, "copySumFormula", totalMass > 0.0,
               "Copies the CHN analysis as text to the clipboard.");
    verticalSpacing();

    const ImGuiTableFlags flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_Reorderable | ImGuiTableFlags_Hideable
                                  | ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_ScrollY;
    if (!ImGui::BeginTable("CHNResults", 4, flags))
        return;
    ImGui::TableSetupColumn("Element##CHNType", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("Count##CHNCount", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("m (%)##CHNMassRel", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("m (g/mol)##CHNMassAbs", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableHeadersRow();
    // Pushed after the header row, so the titles keep the normal font; the matching PopFont comes
    // before EndTable.
    pushMonospaceFont();
    // The lines are built from rows in each frame, so a new filter shows at once.
    for (const ChnTableLine& line : chnTableLines(rows, elementFilter, totalMass)) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::TextUnformatted(line.label.c_str());
        ImGui::TableSetColumnIndex(1);
        rightAlignedCellText(fmt::format("{:d}", line.count));
        ImGui::TableSetColumnIndex(2);
        rightAlignedCellText(fmt::format("{:.2f}", line.percent));
        ImGui::TableSetColumnIndex(3);
        rightAlignedCellText(fmt::format("{:.3f}", line.mass));
    }
    ImGui::PopFont();
    ImGui::EndTable();
}

// ---------------------------------------------------------------------------------------------
// Recomputation
// ---------------------------------------------------------------------------------------------

void ImGuiLayerCHN::recompute(Structure& shown, const std::vector<entt::entity>& atoms, double mass)
{
    // Stored so that the next frame's comparison finds no difference; otherwise the results would
    // be recomputed in each frame.
    totalMass = mass;
    std::array<std::int64_t, kElementSlots> counts{};
    std::array<double, kElementSlots> masses{};
    {
        std::shared_lock hold(shown.lock);
        for (const entt::entity e : atoms) {
            const AtomEntity a(&shown, e);
            // Limits the index to the array: an element number of 200 lands in slot 119.
            const std::size_t z = std::min<std::size_t>(a.getElement(), kElementSlots - 1);
            // Counts are whole atoms whatever their occupancy; only the masses are weighted.
            counts[z] += 1;
            masses[z] += static_cast<double>(a.getWeightedMass());
            const std::uint8_t n = a.getAttachedHydrogens();
            if (n == 0)
                continue;
            // The atom's mass includes its hydrogens: move their share to hydrogen.
            counts[kHydrogen] += n;
            const auto* occupancy = shown.registry.try_get<Scene::OccupancyComponent>(e);
            // An atom without an occupancy component counts as fully occupied. Three hydrogens on
            // a carbon with occupancy 0.5 give w = 1.5, so 1.51191 g/mol moves from carbon to
            // hydrogen while the hydrogen count rises by 3. The total stays the same.
            const double w = occupancy != nullptr ? n * static_cast<double>(occupancy->occupancy) : n;
            masses[z] -= kHydrogenMass * w;
            masses[kHydrogen] += kHydrogenMass * w;
        }
    }
    rows.clear();
    // Starts at 1 and so leaves out slot 0; elements without a positive mass get no row.
    for (std::uint8_t z = 1; z <= kLastListedElement; ++z)
        if (masses[z] > 0.0)
            rows.push_back(ChnRow{masses[z], counts[z], z});
    // Hill order puts carbon first and hydrogen second when carbon is present, and the other
    // elements alphabetically.
    sortElementRowsHill(rows, [](const ChnRow& r) { return r.element; });

    std::vector<std::uint32_t> ids;
    ids.reserve(atoms.size());
    for (const entt::entity e : atoms)
        ids.push_back(entt::to_integral(e));
    // The formula is made from the full atom list, not from rows, so the element filter does not
    // shorten it.
    formula = chemicalFormula(countElements(ids, shown), " ");
}

// ---------------------------------------------------------------------------------------------
// The copied text
// ---------------------------------------------------------------------------------------------

std::string ImGuiLayerCHN::analysisText() const
{
    // An empty text tells copyAnalysis that there is nothing to copy.
    if (!(totalMass > 0.0) || rows.empty())
        return {};
    std::string list;
    for (const ChnRow& row : rows) {
        if (isElementFilteredOut(elementFilter, row.element))
            continue;
        // Tests the text rather than the row index, so that a filtered-out first element leaves no
        // leading comma.
        if (!list.empty())
            list += ", ";
        // Benzene gives "C 92.26, H 7.74": two decimals, and shares of the whole mass as in the
        // table.
        list += fmt::format("{:s} {:.2f}", elementSymbol(row.element), row.mass / totalMass * 100.0);
    }
    return fmt::format("Anal. calcd. (%) for {:s} ({:.2f} g/mol): {:s}.", formula, totalMass, list);
}

void ImGuiLayerCHN::copyAnalysis() const
{
    const std::string text = analysisText();
    // The context test must come before GetIO, which needs a current context. An empty text, a
    // missing context and a missing clipboard function all end in the error notice below.
    if (!text.empty() && ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().SetClipboardTextFn != nullptr) {
        ImGui::SetClipboardText(text.c_str());
        addNotification(Toast{"", "CHN analysis successfully copied to clipboard.", 2000, ToastType::Success, {}, 0, {}, true});
        return;
    }
    addNotification(Toast{"", "Failed to copy CHN analysis to clipboard.", 0, ToastType::Error, {}, kToastSticky, {}, true});
}

}  // namespace Tolmerand::UI
