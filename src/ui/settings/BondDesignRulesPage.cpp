/*
 * Edits an ordered list of bond design rules as two copies, `saved` and `working`, with an index
 * into the working list for the selected rule. Drawing shows the list on the left and an editor on
 * the right that writes straight into the selected working rule. Reload copies the program's list
 * under its lock, and apply publishes a sorted copy and takes it over as both lists. An import
 * replaces the whole working list, which still has to be applied. Each operation that changes the
 * list also sets the selection, since an index is meaningful only for the list it was made for.
 */
#include "ui/settings/BondDesignRulesPage.h"

#include "base/Logging.h"              // logWarning, logCritical
#include "settings/atomic/ElementTable.h"   // elementSymbol
#include "ui/core/Widgets.h"                     // hoverTooltip
#include "imgui_ext/TextHeadings.h"      // drawText, drawDisabledText
#include "ui/settings/SettingsWidgets.h"    // inputString, settingsRowLabel

#include <fmt/format.h>        // labels
#include <imgui.h>             // ImGui
#include <nlohmann/json.hpp>   // nlohmann::json

#include <algorithm>  // std::clamp
#include <mutex>      // the rule list's lock

using nlohmann::json;
using Tolmerand::UI::drawText;
using Tolmerand::UI::hoverTooltip;

namespace {

struct BondTypeItem
{
    std::uint8_t code;
    const char* label;
};

// The order here is the order in the combo box, not that of the codes: 10 stands between 12 and
// 13.
constexpr BondTypeItem kBondTypes[] = {
    {0, "Custom"},          {1, "Single Bond"}, {2, "Double Bond"},    {3, "Triple Bond"},     {11, "Aromatic Bond"},
    {12, "Dative"},         {10, "Hydrogen Bond"}, {13, "Van der Waals"}, {14, "Metallophilic"},
};

// A code missing from the table reads as "Custom", the same label as code 0: 11 gives "Aromatic
// Bond", 9 gives "Custom".
const char* bondTypeLabel(std::uint8_t code)
{
    for (const BondTypeItem& item : kBondTypes)
        if (item.code == code)
            return item.label;
    return "Custom";
}

// The position is the stored style value, so the order must not change and a value must be brought
// into 0 to 2 before it is used as an index.
constexpr const char* kStyles[] = {"By Atoms", "Single Color", "Two Colors"};

// A check box that switches an optional member on (with `onValue`) and off.
template <class T>
bool overrideBox(const char* id, std::optional<T>& member, const T& onValue)
{
    bool set = member.has_value();
    if (!ImGui::Checkbox(id, &set))
        return false;
    // Clearing the box drops the value for good; ticking it again starts from `onValue`, not from
    // what was there before.
    if (set)
        member = onValue;
    else
        member.reset();
    return true;
}

// An integer field on an optional byte member, clamped; shows `placeholder` while unset.
void byteField(const char* id, std::optional<std::uint8_t>& member, int low, int high, int step, int fastStep)
{
    ImGui::BeginDisabled(!member);
    // An unset member shows the lower bound, greyed out, and stays unset.
    int value = member ? *member : low;
    ImGui::SetNextItemWidth(-FLT_MIN);
    // Clamped as an int before it is narrowed: with an upper bound of 255, 300 becomes 255,
    // whereas narrowing first would wrap it to 44.
    if (ImGui::InputInt(id, &value, step, fastStep) && member)
        member = static_cast<std::uint8_t>(std::clamp(value, low, high));
    ImGui::EndDisabled();
}

// Edits a copy of the four channels and writes it back only on a change. Callers use the result to
// carry the new colour over to a second one.
bool colorButton(const char* id, ColorRgba& color)
{
    float rgba[4] = {color.r, color.g, color.b, color.a};
    const bool changed = ImGui::ColorEdit4(id, rgba, ImGuiColorEditFlags_NoInputs);
    if (changed)
        color = {rgba[0], rgba[1], rgba[2], rgba[3]};
    return changed;
}

// Takes just the rule array out of the file form, so that comparing two lists does not involve the
// rest of the document. The array is copied out before the temporary document is destroyed.
json rulesArray(const std::vector<BondDesignRule>& list)
{
    return bondDesignRulesToJson(list)["bondDesigns"];
}

} // namespace

std::string_view toString(BondDesignImportStatus status)
{
    switch (status) {
    case BondDesignImportStatus::Ok: return "";
    case BondDesignImportStatus::Empty: return "Import Bond Designs failed: provided file is empty.";
    case BondDesignImportStatus::InvalidJson: return "Import Bond Designs failed: invalid JSON syntax.";
    case BondDesignImportStatus::NotAnObject: return "Import Bond Designs failed: not a JSON object.";
    case BondDesignImportStatus::MissingDesigns: return "Import Bond Designs failed: JSON missing 'bondDesigns' array.";
    case BondDesignImportStatus::NothingAccepted: return "Import Bond Designs failed: no bond design rule found.";
    }
    return "";
}

// The starting colour of both bond halves whenever the editor switches custom colours on.
ColorRgba bondRuleOrange()
{
    return colorFromBytes(255, 140, 0);
}

// ---- page operations ---------------------------------------------------------------------------

bool BondDesignRulesPage::isModified() const
{
    // Differences the file form cannot show (radii within four decimals, colours within a
    // byte) do not count.
    return working.size() != saved.size() || rulesArray(working) != rulesArray(saved);
}

void BondDesignRulesPage::reload()
{
    // Keeps unsaved edits: the program's list is not read while the two copies differ.
    if (isModified())
        return;
    {
        // A shared lock lets other readers go on while it keeps writers out. Its scope ends right
        // after the copy, so the rest of the work on the page's own members does not hold it.
        std::shared_lock lock(bondDesignRulesMutex());
        saved = bondDesignRules();
    }
    // Selects the first rule, or -1 for none when the list is empty.
    savedSelection = saved.empty() ? -1 : 0;
    working = saved;
    selection = savedSelection;
}

// The selection is restored together with the list, because an index into the edited list may lie
// beyond the end of the saved one.
void BondDesignRulesPage::revert()
{
    working = saved;
    selection = savedSelection;
}

void BondDesignRulesPage::apply()
{
    // Without edits nothing is published and the settings file is not written; the order and the
    // selection on the page stay too.
    if (!isModified())
        return;
    std::vector<BondDesignRule> sorted = working;
    sortBondDesignRules(sorted);
    replaceBondDesignRules(sorted);  // the program's list, sorted, then "BondDesigns.json"
    // Sorting can move rules, so the old index could point at a different one; the selection is
    // cleared instead. The saved selection goes with it, or a later revert would bring back a
    // stale index.
    selection = -1;
    savedSelection = -1;
    // The move empties `sorted`, so the second copy has to be taken from `working`. With both
    // equal, the page counts as unmodified.
    working = std::move(sorted);
    saved = working;
}

void BondDesignRulesPage::addRule()
{
    BondDesignRule rule;
    // Numbered by the count before the insertion, so the third rule is "Rule 3". Names can repeat:
    // after removing the first of three rules, the next one added is "Rule 3" again.
    rule.name = fmt::format("Rule {:d}", working.size() + 1);
    working.push_back(std::move(rule));
    selection = static_cast<std::int32_t>(working.size()) - 1;
}

void BondDesignRulesPage::removeSelectedRule()
{
    if (selection < 0 || static_cast<std::size_t>(selection) >= working.size())
        return;
    working.erase(working.begin() + selection);
    // The index stays and so selects the rule that moved up. Only removing the last entry steps
    // back: index 2 of three becomes 1, and removing a sole rule leaves -1.
    if (static_cast<std::size_t>(selection) >= working.size())
        selection = static_cast<std::int32_t>(working.size()) - 1;
}

BondDesignImportStatus BondDesignRulesPage::importBondDesignFile(std::span<const char> bytes)
{
    BondDesignImportStatus status = BondDesignImportStatus::Ok;
    json root;
    // The tests run from the outside in, and the first that fails sets the status. Parsing runs
    // with exceptions off, so broken syntax shows up as a discarded value.
    if (bytes.empty()) {
        status = BondDesignImportStatus::Empty;
    } else {
        root = json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (root.is_discarded())
            status = BondDesignImportStatus::InvalidJson;
        else if (!root.is_object())
            status = BondDesignImportStatus::NotAnObject;
        else if (const auto it = root.find("bondDesigns"); it == root.end() || !it->is_array())
            status = BondDesignImportStatus::MissingDesigns;
    }
    std::vector<BondDesignRule> rules;
    if (status == BondDesignImportStatus::Ok) {
        // Decoding runs only on a document of the right shape. A list without one usable rule
        // counts as a failure, so it cannot wipe the rules on the page.
        rules = bondDesignRulesFromJson(root);
        if (rules.empty())
            status = BondDesignImportStatus::NothingAccepted;
    }
    // The one exit for all failures, placed before the working list and the selection are touched.
    if (status != BondDesignImportStatus::Ok) {
        logWarning(LogCategory::App, toString(status));
        return status;
    }
    // Replaces the working rules rather than adding to them. `saved` and its selection stay, so a
    // revert undoes the import.
    working = std::move(rules);
    selection = working.empty() ? -1 : 0;
    return status;
}

LoadFileDialogRequest BondDesignRulesPage::importRequest()
{
    LoadFileDialogRequest request;
    request.title = "Import Bond Designs...";
    request.nameFilters = {"Quorvin Bond Design File (*.qbdf)", "All files (*)"};
    // Holds a plain pointer to the page, which must therefore still exist when the dialog delivers
    // the file.
    request.onLoaded = [this](std::vector<char> bytes) {
        return importBondDesignFile(bytes) == BondDesignImportStatus::Ok;
    };
    request.notify = true;
    return request;
}

SaveFileDialogRequest BondDesignRulesPage::exportRequest() const
{
    SaveFileDialogRequest request;
    request.title = "Export Bond Designs...";
    request.nameFilters = {"Quorvin Bond Design File (*.qbdf)", "All files (*)"};
    // Writes the working rules in their present order, unapplied edits included, indented by four
    // spaces.
    request.bytes = textBytes(bondDesignRulesToJson(working).dump(4));
    request.notify = true;
    return request;
}

// ---- drawing -------------------------------------------------------------------------------

void drawElementCondition(const char* title, AtomCondition& condition, float labelX)
{
    // Both atoms use the same widget labels, so the title must differ between the two calls to
    // keep their IDs apart.
    ImGui::PushID(title);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(title);
    ImGui::Indent();

    settingsRowLabel("Element", labelX);
    // The type is given explicitly because the literal 1 is an int and would conflict with the
    // byte member when the template argument is deduced.
    overrideBox<std::uint8_t>("##chkElement", condition.element, 1);
    hoverTooltip("Filter by element type.");
    ImGui::SameLine();
    ImGui::BeginDisabled(!condition.element);
    ImGui::SetNextItemWidth(-FLT_MIN);
    // While no element is set, the disabled combo box shows element 1, the value that ticking the
    // box would set. The copy into a string supplies the terminating null that the combo box
    // needs.
    const std::string preview(elementSymbol(condition.element.value_or(1)));
    if (ImGui::BeginCombo("##atom", preview.c_str())) {
        for (unsigned z = 0; z <= 118; ++z) {
            const bool chosen = condition.element && *condition.element == z;
            // The text after "##" is not displayed but enters the ID, so entries stay distinct by
            // number whatever their symbols are.
            if (ImGui::Selectable(fmt::format("{:s}##el{:d}", elementSymbol(z), z).c_str(), chosen))
                condition.element = static_cast<std::uint8_t>(z);
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();

    settingsRowLabel("Group", labelX);
    overrideBox<std::uint8_t>("##chkGroup", condition.group, 1);
    hoverTooltip("Filter by PTE group.");
    ImGui::SameLine();
    byteField("##group", condition.group, 1, 18, 1, 1);

    settingsRowLabel("Period", labelX);
    overrideBox<std::uint8_t>("##chkPeriod", condition.period, 1);
    hoverTooltip("Filter by PTE period.");
    ImGui::SameLine();
    byteField("##period", condition.period, 1, 7, 1, 1);

    settingsRowLabel("Is Metal", labelX);
    // Two boxes give three states: unset does not filter, while false and true ask for a non-metal
    // or a metal. Ticking the first box therefore starts with "not a metal".
    overrideBox("##chkMetal", condition.metal, false);
    hoverTooltip("Filter by a metal.");
    ImGui::SameLine();
    ImGui::BeginDisabled(!condition.metal);
    bool metal = condition.metal.value_or(false);
    if (ImGui::Checkbox("##metal", &metal) && condition.metal)
        condition.metal = metal;
    ImGui::EndDisabled();

    ImGui::Unindent();
    ImGui::PopID();
}

// Works directly on an element of the working list, so nothing in here may add or remove rules
// while the reference is in use.
void BondDesignRulesPage::drawEditor(BondDesignRule& rule)
{
    // One column position for all the rows, the atom conditions included: at a width of 600 the
    // fields start at 180.
    const float labelX = 0.3f * ImGui::GetContentRegionAvail().x;
    ImGui::Spacing();
    drawText("Bond Design Rule");
    ImGui::Indent();
    settingsRowLabel("Name", labelX);
    ImGui::SetNextItemWidth(-FLT_MIN);
    (void)inputString("##name", rule.name);
    hoverTooltip("Enter a name for the selected rule.");
    settingsRowLabel("Priority", labelX);
    ImGui::SetNextItemWidth(-FLT_MIN);
    const std::uint32_t one = 1;
    // A new priority shows in the list text at once, but the rule keeps its place until apply
    // sorts the list.
    ImGui::InputScalar("##priority", ImGuiDataType_U32, &rule.priority, &one, &one, "%d");
    hoverTooltip("Lower values are evaluated first.");
    settingsRowLabel("Enabled", labelX);
    ImGui::Checkbox("##chkEnabled", &rule.enabled);
    hoverTooltip("Enable/Disable this rule.");
    ImGui::Unindent();

    ImGui::Spacing();
    drawText("Bond Style");
    ImGui::Indent();
    settingsRowLabel("Radius", labelX);
    overrideBox("##chkRadius", rule.radius, 0.07f);
    hoverTooltip("Overwrite bond radius.");
    ImGui::SameLine();
    ImGui::BeginDisabled(!rule.radius);
    // Shows the same 0.07 that ticking the box sets, so the number does not jump when the override
    // is switched on.
    float radius = rule.radius.value_or(0.07f);
    ImGui::SetNextItemWidth(-FLT_MIN);
    // Only negative values are cut off: 0.05 less a fast step of 0.1 ends at 0. There is no upper
    // limit.
    if (ImGui::InputFloat("##radius", &radius, 0.01f, 0.1f, "%.2f \xc3\x85") && rule.radius)
        rule.radius = std::max(radius, 0.0f);
    ImGui::EndDisabled();

    settingsRowLabel("Style", labelX);
    overrideBox("##chkStyle", rule.bondStyle, 0);
    ImGui::SameLine();
    ImGui::BeginDisabled(!rule.bondStyle);
    ImGui::SetNextItemWidth(-FLT_MIN);
    // The stored number is brought into the range of the label array before it is used as an
    // index; a value of 7 would show as "Two Colors".
    const std::int32_t style = std::clamp(rule.bondStyle.value_or(0), 0, 2);
    if (ImGui::BeginCombo("##bondColorType", kStyles[style])) {
        for (std::int32_t i = 0; i < 3; ++i) {
            if (ImGui::Selectable(kStyles[i], i == style) && rule.bondStyle) {
                rule.bondStyle = i;
                // "By Atoms" needs no colours of its own and drops them. The other two styles
                // create an orange pair only if there is none, so changing between them keeps the
                // colours already picked.
                if (i == 0)
                    rule.colors.reset();
                else if (!rule.colors)
                    rule.colors = std::pair{bondRuleOrange(), bondRuleOrange()};
            }
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();

    settingsRowLabel("Colors", labelX);
    bool colorsOn = rule.colors.has_value();
    if (ImGui::Checkbox("##chkColors", &colorsOn)) {
        if (colorsOn) {
            rule.colors = std::pair{bondRuleOrange(), bondRuleOrange()};
            // Custom colours need a style that uses them, so ticking this box also switches to
            // "Single Color", whatever was chosen before.
            rule.bondStyle = 1;
        } else {
            rule.colors.reset();
        }
    }
    hoverTooltip("Overwrite bond color(s).");
    if (rule.colors) {
        ImGui::SameLine();
        // Colours without a style count as a single colour.
        const bool single = !rule.bondStyle || *rule.bondStyle == 1;
        // In single mode a change is copied to the second colour, so both halves match although
        // only one button is shown. The button comes first in the condition because it must be
        // drawn in either mode.
        if (colorButton("##firstColor", rule.colors->first) && single)
            rule.colors->second = rule.colors->first;
        if (!single) {
            ImGui::SameLine();
            colorButton("##secondColor", rule.colors->second);
        }
    }

    settingsRowLabel("Fragments", labelX);
    overrideBox<std::uint8_t>("##chkFrag", rule.fragments, 1);
    hoverTooltip("Overwrite fragments.");
    ImGui::SameLine();
    // The fast step of 100 can overshoot the byte range: 200 plus 100 is held at 255.
    byteField("##fragments", rule.fragments, 1, 255, 1, 100);

    settingsRowLabel("Lighting", labelX);
    overrideBox("##chkLight", rule.lighting, true);
    hoverTooltip("Overwrite lighting.");
    ImGui::SameLine();
    ImGui::BeginDisabled(!rule.lighting);
    bool lit = rule.lighting.value_or(true);
    if (ImGui::Checkbox("##lighting", &lit) && rule.lighting)
        rule.lighting = lit;
    ImGui::EndDisabled();
    ImGui::Unindent();

    ImGui::Spacing();
    drawText("Conditions / Filters");
    hoverTooltip("Conditions are linked by AND operators.");
    ImGui::Indent();
    settingsRowLabel("Bond Type", labelX);
    overrideBox<std::uint8_t>("##chkBondType", rule.bondType, 1);
    hoverTooltip("Filter by bond type.");
    ImGui::SameLine();
    ImGui::BeginDisabled(!rule.bondType);
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ImGui::BeginCombo("##bondType", bondTypeLabel(rule.bondType.value_or(1)))) {
        // The entry matching the stored code is highlighted. Choosing one stores its code, not its
        // position in the list.
        for (const BondTypeItem& item : kBondTypes)
            if (ImGui::Selectable(item.label, rule.bondType && *rule.bondType == item.code) && rule.bondType)
                rule.bondType = item.code;
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    drawElementCondition("Atom A Condition(s)", rule.atomA, labelX);
    ImGui::Spacing();
    drawElementCondition("Atom B Condition(s)", rule.atomB, labelX);
    ImGui::Spacing();
    ImGui::Unindent();
}

void BondDesignRulesPage::draw()
{
    Tolmerand::UI::drawDisabledText("These settings apply automatically to newly opened structures.");
    ImGui::Spacing();
    drawText("Defined Bond Design Rules:");
    ImGui::Indent();
    // Measured once before either panel opens, so both get the same height and leave three frame
    // heights for the buttons below.
    const float height = ImGui::GetContentRegionAvail().y - 3.0f * ImGui::GetFrameHeight();
    ImGui::BeginChild("DesignListPanel", ImVec2(0.3f * ImGui::GetContentRegionAvail().x, height), true);
    if (ImGui::Button("\uf055", ImVec2(0.48f * ImGui::GetContentRegionAvail().x, 0.0f)))
        addRule();
    hoverTooltip("Adds a new bond design rule.");
    ImGui::SameLine();
    // With nothing selected, as after an apply, the button is greyed out. It is evaluated after
    // the add button, so a rule added in this frame already counts.
    ImGui::BeginDisabled(working.empty() || selection < 0);
    if (ImGui::Button("\uf056", ImVec2(-FLT_MIN, 0.0f)))
        removeSelectedRule();
    ImGui::EndDisabled();
    hoverTooltip("Removes the currently selected bond design rule.");
    ImGui::Separator();
    if (ImGui::BeginListBox("##EntriesList", ImVec2(-FLT_MIN, 0.0f))) {
        for (std::size_t i = 0; i < working.size(); ++i) {
            const BondDesignRule& rule = working[i];
            // The push here and the pop below test the same flag, which the loop does not change,
            // so the style stack stays balanced.
            if (!rule.enabled)
                ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
            // Two rules may share both name and priority, so the index keeps their entries apart.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(fmt::format("{:s} (#{:d})", rule.name, rule.priority).c_str(),
                                  static_cast<std::int32_t>(i) == selection))
                selection = static_cast<std::int32_t>(i);
            ImGui::PopID();
            if (!rule.enabled)
                ImGui::PopStyleColor();
        }
        ImGui::EndListBox();
    }
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("SettingsContent", ImVec2(0.0f, height), true);
    // Checked after the list panel has handled adding, removing and selecting, so the editor gets
    // a reference into the list as it now stands.
    if (selection >= 0 && static_cast<std::size_t>(selection) < working.size())
        drawEditor(working[static_cast<std::size_t>(selection)]);
    else
        Tolmerand::UI::drawDisabledText("Create or select a bond design rule to edit.");
    ImGui::EndChild();
    ImGui::Unindent();
    drawText("Import / Export:");
    ImGui::Indent();
    const float width = ImGui::GetContentRegionAvail().x * 0.5f - ImGui::GetStyle().ItemSpacing.x;
    // The click has no effect when the page was given no load service, but the button still
    // appears.
    if (ImGui::Button("\uf093 Import Bond Designs", ImVec2(width, 0.0f)) && services_.postLoad)
        services_.postLoad(importRequest());
    ImGui::SameLine();
    if (ImGui::Button("\uf019 Export Bond Designs", ImVec2(width, 0.0f)) && services_.postSave)
        services_.postSave(exportRequest());
    ImGui::Unindent();
}
