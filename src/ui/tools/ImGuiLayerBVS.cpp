// Index: settings · ion order · inputs of the frame · drawing · recomputation.
#include "ui/tools/ImGuiLayerBVS.h"

#include <fmt/format.h>   // cells, entry labels
#include <imgui.h>

#include <algorithm>     // std::clamp
#include <cmath>         // std::exp, std::round
#include <mutex>         // std::unique_lock
#include <shared_mutex>  // std::shared_lock

#include "documents/DocumentList.h"        // activeStructure
#include "chemistry/BondManager.h"             // bondsOfAtom, BondEntity
#include "chemistry/BondRule.h"                // electronegativityTable
#include "chemistry/BondValenceEstimates.h"    // predictBondValenceR0, estimateBondValenceR0, bondValence
#include "scene/Structure.h"                   // Structure
#include "scene/atoms/AtomEntity.h"            // AtomEntity
#include "scene/contexts/StructureContexts.h"  // getSceneContext
#include "scene/polyhedra/PolyhedronEntity.h"  // getCenterAtom
#include "settings/SettingsAccessors.h"        // the settings group
#include "settings/atomic/BvsParameterRegistry.h"  // bvsParameterRegistry, bvsKey
#include "ui/core/Widgets.h"                        // hoverTooltip, pushMonospaceFont, rightAlignedTableHeaders
#include "ui/mainframe/Icons.h"                // the error and warning glyphs
#include "ui/tools/AnalysisWidgets.h"          // drawStructureWindow, atomSelector, rightAlignedCellText

namespace Tolmerand::UI {

namespace {

// Computes the bond valence sum of one atom and shows a table row per bond, followed by the sum.
// In each frame draw() follows the active structure and checkInputs() compares the atom, its
// oxidation state and the out-of-date byte with what the results were made from, invalidating them
// on a difference. drawContent() then recomputes if bondIds is empty, after its own controls had
// their chance to invalidate, so a changed choice shows in the same frame. recompute() reads under
// the shared lock and clears the byte afterwards under the exclusive one.
constexpr const char* kGroup = "BVS";
// B is a divisor in the exponent, so the lower bound keeps it away from zero. The loaded setting
// and the typed value are both held to this range.
constexpr double kSmallestB = 0.01;
constexpr double kLargestB = 5.0;
constexpr std::uint8_t kHydrogen = 1;
constexpr std::int8_t kAnyValence = 9;   // the table's wildcard
// The index is the numeric value of BvsR0Method, which is also what the settings keep; reordering
// the labels alone would mislabel the methods.
constexpr const char* kMethodLabels[] = {"calc. (Brown 1985)", "calc. (O'Keeffe 1991)", "BVS Ref. Parameters"};

// B as the settings file keeps it: single precision, then 4 decimals.
double storedB(double b) { return std::round(static_cast<double>(static_cast<float>(b)) * 1e4) / 1e4; }

// The flag tells a missing oxidation state from an assigned state of zero; the value is 0 in both
// cases.
struct OxidationState {
    bool present = false;
    std::int8_t value = 0;
};

// Under the shared lock, which the caller holds.
OxidationState oxidationStateOf(Structure& s, entt::entity atom)
{
    // Validity is tested first because the registry may not be asked for the components of an
    // entity that no longer exists.
    if (!s.registry.valid(atom) || !s.registry.all_of<Scene::OxidationStateComponent>(atom))
        return {};
    return {true, AtomEntity(&s, atom).getOxidationState()};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------------------------

ImGuiLayerBVS::ImGuiLayerBVS(ImGuiLayerStack* owner, DocumentList& documents, SettingsStore* store)
    : RegisteredLayer(owner, defaultDrawOrder(ImGuiLayerKind::BVS)), documents_(documents), store_(store)
{
    if (store_ != nullptr) {
        // Clamped before the cast, because drawContent() uses the method as an index into the
        // three labels: a stored 9 becomes 2, and a missing entry gives 1.
        r0Method = static_cast<BvsR0Method>(std::clamp(getSettingInt(*store_, kGroup, "Method", 1), 0, 2));
        parameterB = std::clamp(getSettingDouble(*store_, kGroup, "B", static_cast<double>(0.37f)), kSmallestB, kLargestB);
    }
    visible = true;
}

void ImGuiLayerBVS::saveSettings() const
{
    if (store_ == nullptr)
        return;
    setSettingInt(*store_, kGroup, "Method", static_cast<std::int32_t>(r0Method));
    // The rounding removes the digits that single precision adds: 0.37 passes through 0.370000005
    // and is written as 0.37, while 0.12346 is written as 0.1235.
    setSettingDouble(*store_, kGroup, "B", storedB(parameterB));
}

void ImGuiLayerBVS::retarget(const std::weak_ptr<Structure>& target, entt::entity entity)
{
    structure = target;
    atom = entity;
    // Zero stands for "no state seen yet". If the new atom has the state +2, checkInputs() notices
    // the difference and stores it.
    cachedOxidationState = 0;
    invalidate();
}

// ---------------------------------------------------------------------------------------------
// Ion order
// ---------------------------------------------------------------------------------------------

BvsIonPair orderBvsIons(std::uint8_t centre, std::int8_t centreValence, std::uint8_t partner,
                        std::int8_t partnerValence)
{
    // The pair decides how the formulas and the parameter table are asked: the less
    // electronegative ion goes first, with hydrogen as an exception. Each valence moves together
    // with its element.
    const BvsIonPair centreFirst{centre, centreValence, partner, partnerValence};
    const BvsIonPair partnerFirst{partner, partnerValence, centre, centreValence};
    // Hydrogen is put second whatever its electronegativity. This test comes first, so a bond
    // between two hydrogens keeps the centre first.
    if (partner == kHydrogen)
        return centreFirst;
    if (centre == kHydrogen)
        return partnerFirst;
    // The mask keeps the index below 128. For an oxygen centre (8) and a sodium partner (11),
    // sodium is less electronegative, so the partner comes first; on a tie the centre does.
    return electronegativityTable[partner & 127u] < electronegativityTable[centre & 127u] ? partnerFirst : centreFirst;
}

// ---------------------------------------------------------------------------------------------
// Inputs of the frame: the structure, the atom (a polyhedron stands for its centre), its
// oxidation state and the structure's out-of-date byte.
// ---------------------------------------------------------------------------------------------

void ImGuiLayerBVS::checkInputs(Structure& shown)
{
    // An expired results structure locks to null and so differs as well; results are never carried
    // over to another structure.
    if (resultsStructure.lock().get() != &shown) {
        invalidate();
        resultsStructure = structure;
    }
    if (atom != entt::null) {
        if (shown.polyhedronManager.isPolyhedron(atom)) {
            const PolyhedronEntity polyhedron(&shown, atom);
            // A polyhedron without a parent is not replaced and goes on to the atom test below.
            if (polyhedron.getParent() != entt::null) {
                // The member itself is replaced, so the next frame starts from the centre atom and
                // this step does not invalidate again.
                atom = polyhedron.getCenterAtom();
                invalidate();
            }
        }
        // Catches an atom deleted since the last frame, before its id is used for component reads.
        if (!shown.atomManager.isAtom(atom)) {
            atom = entt::null;
            invalidate();
        }
    }
    if (atom == entt::null)
        return;
    // Needed by oxidationStateOf() and for reading the scene context, and held to the end of the
    // method.
    std::shared_lock hold(shown.lock);
    const OxidationState state = oxidationStateOf(shown, atom);
    // One branch is enough, as each ends in invalidate(). A change from +2 to +3 stores 3 here;
    // removing the state resets the stored value to 0 in the next branch.
    if (state.present && state.value != cachedOxidationState) {
        cachedOxidationState = state.value;
        invalidate();
    } else if (!state.present && cachedOxidationState != 0) {
        cachedOxidationState = 0;
        invalidate();
    } else if (getSceneContext(shown).bvsStale != 0) {
        // The byte stays set until recompute() has finished, so a change is not lost in frames
        // that do not draw the content.
        invalidate();
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

void ImGuiLayerBVS::draw()
{
    // The chosen atom is dropped along with its structure, because an entity id has no meaning in
    // another registry.
    if (follower_.follow(documents_, structure))
        retarget(structure, entt::null);
    // Holds the structure for the whole frame, as the content works on a plain reference to it.
    const std::shared_ptr<Structure> shown = structure.lock();
    if (shown) {
        // New bonds of the atom (a fill, an expanded sphere) change its sum.
        if (edits_.changed(*shown))
            invalidate();
        // Must come before drawing, so that the selector and the table work with an atom that
        // still exists.
        checkInputs(*shown);
    }
    drawStructureWindow(*this, "BVS###BVS", shown.get(), [this](Structure& s) { drawContent(s); });
}

void ImGuiLayerBVS::drawContent(Structure& shown)
{
    // The selector changes atom in place; invalidating here lets the recomputation below serve the
    // new choice in this frame.
    if (atomSelector(shown, "##BVSAtomList", atom, atomLabel))
        invalidate();

    const float half = ImGui::GetContentRegionAvail().x * 0.5f;
    constexpr const char* kMethodTip = "The used method for the reference bond length R0.";
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Reference for R0:");
    hoverTooltip(kMethodTip);
    ImGui::SameLine(half);
    ImGui::SetNextItemWidth(half);
    const auto method = static_cast<std::size_t>(r0Method);
    if (ImGui::BeginCombo("##BVSRef", kMethodLabels[method])) {
        for (std::size_t i = 0; i < std::size(kMethodLabels); ++i) {
            if (ImGui::Selectable(kMethodLabels[i], i == method)) {
                r0Method = static_cast<BvsR0Method>(i);
                saveSettings();
                invalidate();
            }
        }
        ImGui::EndCombo();
    }
    hoverTooltip(kMethodTip);

    constexpr const char* kBTip = "The used parameter B in the bond valence calculation (default = 0.370).";
    // With reference parameters, B comes from the matched table entry for each bond, so the common
    // value has no effect.
    ImGui::BeginDisabled(r0Method == BvsR0Method::Parameters);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Parameter B:");
    hoverTooltip(kBTip);
    ImGui::SameLine(half);
    ImGui::SetNextItemWidth(half);
    if (ImGui::InputDouble("###BVSParamB", &parameterB, 0.01, 0.1, "%.3f")) {
        // Clamped before it is saved or used: a typed 0 becomes 0.01 and a typed 9 becomes 5.
        parameterB = std::clamp(parameterB, kSmallestB, kLargestB);
        saveSettings();
        invalidate();
    }
    hoverTooltip(kBTip);
    ImGui::EndDisabled();

    // An empty bond list means the results are due. An atom without bonds leaves it empty, so the
    // recomputation repeats each frame, with no bonds to go through.
    if (bondIds.empty())
        recompute(shown);

    const ImGuiTableFlags flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_Reorderable | ImGuiTableFlags_Hideable
                                  | ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_ScrollY;
    // Leaves the height of one line below the table for the error and warning icons.
    const ImVec2 outer(0.0f, ImGui::GetContentRegionAvail().y - ImGui::GetFrameHeightWithSpacing());
    if (ImGui::BeginTable("BVSResults", 4, flags, outer)) {
        const ImGuiTableColumnFlags column = ImGuiTableColumnFlags_WidthStretch | ImGuiTableColumnFlags_NoHide;
        // A third of a narrow panel is narrower than "2.009 (1.814)", more so once the scroll bar
        // takes its share: the lengths column is kept as wide as its text.
        pushMonospaceFont();
        // Measured in the monospace font because the cells are drawn in it; the font is popped
        // again before the headers.
        const float lengthsWidth = ImGui::CalcTextSize("0.000 (0.000)").x;
        ImGui::PopFont();
        ImGui::TableSetupColumn("Bond##bvsBond", column, 1.0f / 3.0f);
        ImGui::TableSetupColumn("R (R0) / \u00C5##bvsR", ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoHide,
            lengthsWidth);
        ImGui::TableSetupColumn("B##bvsB", column, 1.0f / 6.0f);
        ImGui::TableSetupColumn("S##bvsS", column, 1.0f / 6.0f);
        rightAlignedTableHeaders(4, ImGui::GetStyle().CellPadding.x);
        // Without bonds the sum would be the only row, and the table stays empty instead. Six
        // bonds give seven rows.
        if (rows.size() > 1) {
            pushMonospaceFont();
            for (const BvsRow& row : rows) {
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                ImGui::TextUnformatted(row.label.c_str());
                ImGui::TableSetColumnIndex(1);
                // Zero means "leave the cell empty" in the number columns. The sum row has zero
                // lengths and B, so it shows its label and S alone.
                if (row.r != 0.0f) {
                    rightAlignedCellText(fmt::format("{:.3f} ({:.3f})", row.r, row.r0));
                    hoverTooltip("The bond length and reference length (in \u00C5) for the given bond.");
                }
                ImGui::TableSetColumnIndex(2);
                if (row.b != 0.0f) {
                    rightAlignedCellText(fmt::format("{:.3f}", row.b));
                    hoverTooltip("The used B parameter for the bond valence.");
                }
                ImGui::TableSetColumnIndex(3);
                if (row.s != 0.0f) {
                    rightAlignedCellText(fmt::format("{:.2f}", row.s));
                    hoverTooltip("The calculated bond valence for the given bond.");
                }
            }
            ImGui::PopFont();
        }
        ImGui::EndTable();
    }

    // Independent of the warnings below; SameLine() lets one of them stand beside this icon.
    if (r0Method == BvsR0Method::Parameters && bvsParameterRegistry().size() == 0) {
        ImGui::TextUnformatted(Icon::kTimesCircle);
        hoverTooltip("Error: No reference parameters loaded.\nPlease go to Settings to import a BVS parameter file.");
        ImGui::SameLine();
    }
    // Reported in preference to missing parameters, because an absent state enters the lookup keys
    // as 0 and can itself be why no entry is found.
    if (missingOxidationStates) {
        ImGui::TextUnformatted(Icon::kWarning);
        hoverTooltip("Warning: Missing oxidation states.\nThe selected BVS method requires an assigned oxidation "
                     "state for all atoms.");
    } else if (missingParameters) {
        ImGui::TextUnformatted(Icon::kWarning);
        hoverTooltip("Warning: Missing bond parameters.\nThe reference dataset lacks parameters for some bond types.");
    }
}

// ---------------------------------------------------------------------------------------------
// Recomputation
// ---------------------------------------------------------------------------------------------

void ImGuiLayerBVS::recompute(Structure& shown)
{
    // Cleared before the early return, so that without an atom neither old rows nor old warnings
    // remain.
    rows.clear();
    missingOxidationStates = false;
    missingParameters = false;
    if (atom == entt::null || !shown.atomManager.isAtom(atom))
        return;
    bondIds = shown.bondManager->bondsOfAtom(atom);

    // Tags first: getTag takes the structure lock itself.
    std::vector<std::string> tags;
    tags.reserve(bondIds.size());
    for (const entt::entity bond : bondIds)
        tags.push_back(EntityHandle(&shown, bond).getTag());

    const BvsParameterRegistry& table = bvsParameterRegistry();
    // Adds the unrounded values, so the total can differ from the sum of the displayed ones: three
    // bonds of 0.333 read 0.33 each and 1.00 together.
    double sum = 0.0;
    {
        std::shared_lock hold(shown.lock);
        const std::uint8_t zc = AtomEntity(&shown, atom).getElement();
        const OxidationState centre = oxidationStateOf(shown, atom);
        // The O'Keeffe estimate takes the two elements alone, so it needs no oxidation states.
        if (!centre.present && r0Method != BvsR0Method::OKeeffe)
            missingOxidationStates = true;
        for (std::size_t i = 0; i < bondIds.size(); ++i) {
            const BondEntity bond(&shown, bondIds[i]);
            const float r = bond.getLength();
            const entt::entity partner = bond.getAtomA() == atom ? bond.getAtomB() : bond.getAtomA();
            // A bond end without an atom gets element 0, so no component is read through a null
            // entity.
            const std::uint8_t zp = partner == entt::null ? std::uint8_t{0} : AtomEntity(&shown, partner).getElement();
            // Starts with the common B; the reference-parameter branch replaces it.
            BvsRow row{tags[i], r, 0.0f, static_cast<float>(parameterB), 0.0f};
            double s = 0.0;
            if (r0Method == BvsR0Method::OKeeffe) {
                const double r0 = estimateBondValenceR0(zc, zp);
                // Without a positive R0 the valence stays 0. With R0 = 1.8, R = 2.0 and B = 0.37
                // it is exp(-0.2 / 0.37), about 0.58; at R = R0 it is 1.
                if (r0 > 0.0 && parameterB > 0.0)
                    s = std::exp((r0 - static_cast<double>(r)) / parameterB);
                row.r0 = static_cast<float>(r0);
            } else {
                const OxidationState other = partner == entt::null ? OxidationState{} : oxidationStateOf(shown, partner);
                // Raises the warning without skipping the bond, which is computed with the state
                // 0.
                if (!other.present)
                    missingOxidationStates = true;
                const BvsIonPair ions = orderBvsIons(zc, centre.value, zp, other.value);
                if (r0Method == BvsR0Method::Brown) {
                    const double r0 = ions.firstElement <= 118
                                          ? predictBondValenceR0(ions.firstElement, ions.firstValence, ions.secondElement)
                                          : 0.0;
                    s = bondValence(ions.firstElement, ions.firstValence, ions.secondElement, r, r0, parameterB);
                    row.r0 = static_cast<float>(r0);
                } else {
                    // Ordered from the exact pair to the most general, and the first hit wins. For
                    // Na +1 and O -2 the valences tried are (1, -2), (9, -2), (1, 9) and (9, 9).
                    const std::uint32_t keys[] = {
                        bvsKey(ions.firstElement, ions.firstValence, ions.secondElement, ions.secondValence),
                        bvsKey(ions.firstElement, kAnyValence, ions.secondElement, ions.secondValence),
                        bvsKey(ions.firstElement, ions.firstValence, ions.secondElement, kAnyValence),
                        bvsKey(ions.firstElement, kAnyValence, ions.secondElement, kAnyValence),
                    };
                    std::optional<BvsParameter> found;
                    for (const std::uint32_t key : keys)
                        if ((found = table.find(key)))
                            break;
                    if (found) {
                        s = bondValence(ions.firstElement, ions.firstValence, ions.secondElement, r, found->r0, found->b);
                        row.r0 = found->r0;
                        row.b = found->b;
                    } else {
                        // The row keeps its length and shows an R0 of 0.000, with B and S empty;
                        // it adds nothing to the sum.
                        missingParameters = true;
                        row.b = 0.0f;
                    }
                }
            }
            row.s = static_cast<float>(s);
            sum += s;
            rows.push_back(std::move(row));
        }
    }
    rows.push_back(BvsRow{"Sum", 0.0f, 0.0f, 0.0f, static_cast<float>(sum)});
    // Writing needs the exclusive lock. The block above has already released the shared one, since
    // asking for exclusive access while holding it would deadlock.
    std::unique_lock hold(shown.lock);
    getSceneContext(shown).bvsStale = 0;
}

}  // namespace Tolmerand::UI
