/*
 * Builds the rows that show and edit one bond, and copies a bond's style to other bonds. The rows
 * go through readBond and writeBond, which take the structure lock for a single access and leave
 * entities without a bond type component alone. Most edits are committed by a pool re-sort; the
 * style row also records an undo step. Its popup gathers targets with bondStyleTargets and hands
 * them to applyBondStyle, which passes the style on as JSON.
 */
#include "ui/properties/BondEntityTab.h"

#include <algorithm>                        // std::clamp, std::max
#include <fmt/format.h>                     // the length text
#include <imgui.h>                          // widgets
#include <mutex>                            // std::unique_lock
#include <shared_mutex>                     // std::shared_lock

#include "chemistry/BondManager.h"          // BondManager::isBond, BondEntity
#include "chemistry/BondStyleJson.h"        // bondStyleToJson, bondStyleFromJson
#include "scene/PoolResortCommands.h"       // requestPoolResort
#include "scene/Structure.h"                // Structure
#include "scene/atoms/AtomEntity.h"         // element of the bond's atoms
#include "scene/bonds/BondComponents.h"     // BondTypeComponent
#include "history/UndoHistory.h"      // SnapshotKind
#include "ui/core/Widgets.h"                     // hoverTooltip, iconButtonWidth
#include "imgui_ext/TextHeadings.h"      // drawText
#include "ui/properties/StyleRow.h"         // StyleRow
#include "ui/properties/TextRow.h"          // makeNameRow, makeNoteRow, makeReadOnlyTextRow
#include "ui/properties/TypedPropertyRow.h" // ByteRow, BondColorRow, FloatRow

namespace Tolmerand::UI {

// The order is shared with bondTypeIndexOfCode and with kCodes in bondTypeCodeOfIndex; a new or
// moved entry has to change in all three.
const char* const kBondTypeItems[9] = {"Custom",        "Single Bond",   "Double Bond",
                                       "Triple Bond",   "Aromatic Bond", "Dative",
                                       "Hydrogen Bond", "Van der Waals", "Metallophilic"};

// Stored codes do not follow the order of the combo: code 10 is entry 6, "Hydrogen Bond", while
// code 11 is entry 4, "Aromatic Bond".
int bondTypeIndexOfCode(std::uint8_t code)
{
    switch (code) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 10: return 6;
    case 11: return 4;
    case 12: return 5;
    case 13: return 7;
    case 14: return 8;
    default: return 0;   // custom, quadruple, quintuple, none and every unnamed code
    }
}

// The inverse for entries 1 to 8 only. Every code without an entry is shown as 0, and choosing
// entry 0 stores code 0, so a bond of code 4 does not get its 4 back this way. An index outside
// 0…8 also gives 0.
std::uint8_t bondTypeCodeOfIndex(int index)
{
    static constexpr std::uint8_t kCodes[9] = {0, 1, 2, 3, 11, 12, 10, 13, 14};
    return index >= 0 && index < 9 ? kCodes[index] : 0;
}

namespace {

using Entity = entt::entity;

// Reads the registry, so the caller must hold the structure lock. The order matters: all_of
// expects an entity that valid has already accepted.
bool liveBond(const Structure& s, Entity e)
{
    return e != entt::null && s.registry.valid(e) && s.registry.all_of<Scene::BondTypeComponent>(e);
}

// Reads under the shared lock; `fallback` for an entity that is no bond.
template <typename T, typename Fn>
T readBond(Structure& s, Entity e, T fallback, Fn&& fn)
{
    // The hold lasts while fn runs, so fn must not call readBond or writeBond itself.
    std::shared_lock hold(s.lock);
    return liveBond(s, e) ? fn(BondEntity(&s, e)) : fallback;
}

// Writes under the exclusive lock.
template <typename Fn>
void writeBond(Structure& s, Entity e, Fn&& fn)
{
    // An entity that is no bond is skipped silently. The callers mark their row as edited either
    // way.
    std::unique_lock hold(s.lock);
    if (liveBond(s, e)) {
        BondEntity bond(&s, e);
        fn(bond);
    }
}

// Expects the exclusive lock and an existing component, since get does not check for it; writeBond
// provides both. The code is stored as given, including codes the combo cannot show.
void setTypeByte(BondEntity& bond, std::uint8_t code)
{
    bond.structure->registry.get<Scene::BondTypeComponent>(bond.entity).type = code;
}

void setFragments(BondEntity& bond, std::uint8_t fragments)
{
    bond.structure->registry.get<Scene::BondTypeComponent>(bond.entity).fragments = fragments;
}

// Returns true only when the user changed the colour in this frame; otherwise color keeps its
// value.
bool colorSwatch(const char* id, ColorRgba& color)
{
    float rgba[4] = {color.r, color.g, color.b, color.a};
    if (!ImGui::ColorEdit4(id, rgba,
                           ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoSidePreview |
                               ImGuiColorEditFlags_AlphaBar))
        return false;
    color = ColorRgba{rgba[0], rgba[1], rgba[2], rgba[3]};
    return true;
}

void drawBondColor(TypedPropertyRow<BondColorValue>* row, Structure& s, Entity e)
{
    // Colours and mode are read in one hold, so they belong together. They stay fixed for the rest
    // of this draw.
    const BondColorValue current = readBond(s, e, BondColorValue{}, [](const BondEntity& b) {
        return BondColorValue{b.getFirstColor(), b.getSecondColor(), b.getStyle()};
    });
    const ImGuiStyle& style = ImGui::GetStyle();
    const float h = ImGui::GetFontSize() + 2.0f * style.FramePadding.y;
    const float inner = style.ItemInnerSpacing.x;
    // The combo leaves room for two square swatches, their gaps and the icon button. With a font
    // size of 16, vertical padding of 4 and a gap of 4, h is 24, so of 300 with a button of 20 the
    // combo gets 300 - 2 * 28 - 20 = 224.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 2.0f * (h + inner) - iconButtonWidth());
    static const char* const kModes[3] = {"By Atoms", "Single Color", "Two Colors"};
    // A negative mode counts as 0. One above 2 is labelled "Two Colors" and gets both swatches,
    // but no entry is marked.
    const int mode = std::max(0, current.mode);
    if (ImGui::BeginCombo("##bondColorType", kModes[std::min(mode, 2)])) {
        for (int i = 0; i < 3; ++i) {
            if (ImGui::Selectable(kModes[i], i == mode)) {
                // The style is read back after setting it, so the colour rule follows what was
                // stored. In single colour mode the first colour is copied over the second, which
                // is then lost; switching to two colours later starts with equal ones.
                writeBond(s, e, [i](BondEntity& b) {
                    b.setStyle(i);
                    if (b.getStyle() == 1)
                        b.setColors(b.getFirstColor(), b.getFirstColor());
                });
                row->modified = true;
                row->edited = true;
            }
            if (i == mode)
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine(0.0f, inner);
    // mode dates from before the combo, so a mode chosen in this frame changes the swatches on the
    // next draw. The Dummy takes the space of both swatches and the gap between them, which keeps
    // the row's layout the same in each mode.
    if (mode == 0) {
        ImGui::Dummy(ImVec2(2.0f * h + inner, 0.0f));
        return;
    }
    ColorRgba first = current.first;
    if (colorSwatch("##firstColor", first)) {
        // In single colour mode both halves get the new colour. Otherwise the second is read
        // inside the hold, so a value changed since the start of this draw is not overwritten with
        // an old one.
        writeBond(s, e, [&](BondEntity& b) { b.setColors(first, mode == 1 ? first : b.getSecondColor()); });
        row->modified = true;
        row->edited = true;
    }
    ImGui::SameLine(0.0f, inner);
    if (mode == 1) {
        ImGui::Dummy(ImVec2(h, 0.0f));
        return;
    }
    ColorRgba second = current.second;
    if (colorSwatch("##secondColor", second)) {
        writeBond(s, e, [&](BondEntity& b) { b.setColors(b.getFirstColor(), second); });
        row->modified = true;
        row->edited = true;
    }
}

void copyBondStyleRow(const PropertyContext& context, Structure& s, Entity e)
{
    // The bond test comes first, so the style is read only from a real bond, and without a
    // clipboard nothing is serialised.
    if (s.bondManager->isBond(e) && context.clipboard != nullptr)
        copyStyle(context, s, bondStyleToJson(BondEntity(&s, e)));
}

void pasteBondStyleRow(const PropertyContext& context, StyleRow* row, Structure& s, Entity e)
{
    BondEntity bond(&s, e);
    // Short-circuiting keeps the paste from running on anything but a bond, and the row counts as
    // edited only when pasteStyle reports success.
    if (s.bondManager->isBond(e) &&
        pasteStyle(context, s, "bondStyle", [&](const nlohmann::json& v) { return bondStyleFromJson(bond, v); }))
        row->edited = true;
}

void drawBondStylePopup(const PropertyContext& context, StyleRow* row, Structure& s, Entity e)
{
    // The popup only collects targets; they are applied after EndPopup. In a frame without a click
    // the vector stays empty and applyBondStyle does nothing.
    std::vector<Entity> targets;
    if (ImGui::BeginPopup(row->popupId.c_str())) {
        const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(spacing.x, 2.0f * spacing.y));
        drawText("Apply Bond Style to");
        if (ImGui::MenuItem("\xE2\x80\xA6 All Bonds"))
            targets = bondStyleTargets(s, e, 0);
        if (ImGui::MenuItem("\xE2\x80\xA6 Bonds of the Same Type"))
            targets = bondStyleTargets(s, e, 1);
        const bool anySelected = !s.entityLists.copyOf(&EntityLists::selectedBonds).empty();
        if (ImGui::MenuItem("\xE2\x80\xA6 Selected Bonds", nullptr, false, anySelected))
            targets = bondStyleTargets(s, e, 2);
        if (!anySelected)
            hoverTooltip("No Bond(s) selected.");
        ImGui::PopStyleVar();
        ImGui::EndPopup();
    }
    if (applyBondStyle(context, s, e, targets))
        row->edited = true;
}

} // namespace

// which selects the bonds: 0 all, 1 those joining the same pair of elements, 2 the selected ones.
// The result is empty when the source is no bond.
std::vector<entt::entity> bondStyleTargets(Structure& structure, entt::entity source, int which)
{
    // Copied before the shared hold begins, so bonds can vanish in between; the liveBond test in
    // the loop drops them.
    const EntityLists::List list =
        structure.entityLists.copyOf(which == 2 ? &EntityLists::selectedBonds : &EntityLists::allBonds);
    std::vector<entt::entity> targets;
    std::shared_lock hold(structure.lock);
    if (!liveBond(structure, source))
        return targets;
    // "Same type" in the popup means the same two elements, not the same bond type code. The pair
    // is sorted so that direction does not matter: C–O and O–C both give (6, 8). An atom that no
    // longer exists counts as element 0.
    const auto elementsOf = [&](Entity bond) {
        const BondEntity b(&structure, bond);
        const Entity a = b.getAtomA();
        const Entity c = b.getAtomB();
        const auto element = [&](Entity atom) {
            return atom != entt::null && structure.registry.valid(atom) ? AtomEntity(&structure, atom).getElement()
                                                                       : std::uint8_t{0};
        };
        const std::uint8_t x = element(a);
        const std::uint8_t y = element(c);
        return std::pair<std::uint8_t, std::uint8_t>(std::min(x, y), std::max(x, y));   // values, not references
    };
    const auto pair = elementsOf(source);
    for (Entity e : list) {
        if (e == source || !liveBond(structure, e))
            continue;
        if (which != 1 || elementsOf(e) == pair)
            targets.push_back(e);
    }
    return targets;
}

bool applyBondStyle(const PropertyContext& context, Structure& structure, entt::entity source,
                    const std::vector<entt::entity>& targets)
{
    if (targets.empty())
        return false;
    // The source is serialised once, ahead of the loop, so every target receives the same style.
    const nlohmann::json style = bondStyleToJson(BondEntity(&structure, source));
    if (holdsStyle(style, "bondStyle"))
        for (Entity e : targets) {
            BondEntity bond(&structure, e);
            bondStyleFromJson(bond, style);
        }
    notifyStyle(context, structure, "Style applied");
    // Comes after the loop, so that one step covers all targets and not one step per bond.
    recordUndoStepIfIdle(structure, SnapshotKind::WholeStructure);
    return true;
}

void recordBondStyleChange(Structure& structure)
{
    // Uses the narrower BondProperties snapshot, unlike applyBondStyle, which can touch many bonds
    // and records the whole structure.
    recordUndoStepIfIdle(structure, SnapshotKind::BondProperties);
    requestPoolResort(structure);
}

BondEntityTab::BondEntityTab(const PropertyContext& ctx)
    : EntityTab("Properties", 6, "BondEntityTab"), context(ctx)
{
    listTitle = "List of Bonds";
    hasList = true;
    // The auto* parameter lets this one commit callback serve the byte, colour and float rows,
    // whose row types differ.
    const auto resort = [](auto*, Structure& s, Entity) { requestPoolResort(s); };

    addSection("General");
    addRow(makeNameRow());
    addRow(makeNoteRow());

    addSection("Properties");
    addRow(makeReadOnlyTextRow("Length", "objLength", "The length of the bond.", "inputLength", "##objLength",
                               [](Structure& s, Entity e) {
                                   const float length = readBond(s, e, 0.0f, [](const BondEntity& b) { return b.getLength(); });
                                   return fmt::format("{:.3f} \xC3\x85", length);
                               }));
    using ByteBase = TypedPropertyRow<std::uint8_t>;
    // The snapshot holds the raw code and not the combo index, so a revert also brings back codes
    // that are merely shown as "Custom", such as 4.
    addRow(std::make_unique<ByteRow>(
        "Type", "objBondType",
        [](ByteBase* row, Structure& s, Entity e) {
            row->snapshot = readBond(s, e, std::uint8_t{0}, [](const BondEntity& b) { return b.getType(); });
        },
        [](ByteBase* row, Structure& s, Entity e) {
            const int shown = bondTypeIndexOfCode(readBond(s, e, std::uint8_t{0}, [](const BondEntity& b) { return b.getType(); }));
            if (ImGui::BeginCombo("##bondType", kBondTypeItems[shown])) {
                for (int i = 0; i < 9; ++i) {
                    if (ImGui::Selectable(kBondTypeItems[i], i == shown)) {
                        writeBond(s, e, [i](BondEntity& b) { setTypeByte(b, bondTypeCodeOfIndex(i)); });
                        row->modified = true;
                        row->edited = true;
                    }
                    if (i == shown)
                        ImGui::SetItemDefaultFocus();
                }
                ImGui::EndCombo();
            }
            hoverTooltip("The type of the interaction.");
        },
        resort,
        [](ByteBase* row, Structure& s, Entity e) {
            writeBond(s, e, [code = row->snapshot](BondEntity& b) { setTypeByte(b, code); });
            row->edited = true;
        },
        "The type of the interaction.", "inputBondType"));

    addSection("Style");
    using ColorBase = TypedPropertyRow<BondColorValue>;
    addRow(std::make_unique<BondColorRow>(
        "Color", "objColor",
        [](ColorBase* row, Structure& s, Entity e) {
            // The mode comes straight from the style component, with 0 when there is none, whereas
            // the drawing asks getStyle.
            row->snapshot = readBond(s, e, BondColorValue{}, [&](const BondEntity& b) {
                const auto* style = s.registry.try_get<Scene::UnionStyleComponent>(e);
                return BondColorValue{b.getFirstColor(), b.getSecondColor(), style ? style->style : 0};
            });
        },
        drawBondColor, resort,
        [](ColorBase* row, Structure& s, Entity e) {
            writeBond(s, e, [&v = row->snapshot](BondEntity& b) {
                // The mode is restored first and both colours after it, so the saved pair is what
                // the last call passes on.
                b.setStyle(v.mode);
                b.setColors(v.first, v.second);
            });
            row->edited = true;
        },
        "The displayed color of the bond.", "inputColor"));
    addRow(std::make_unique<ByteRow>(
        "Fragments", "objFragments",
        [](ByteBase* row, Structure& s, Entity e) {
            row->snapshot = readBond(s, e, std::uint8_t{1}, [&](const BondEntity&) {
                return s.registry.get<Scene::BondTypeComponent>(e).fragments;
            });
        },
        [](ByteBase* row, Structure& s, Entity e) {
            // Widened to int because InputInt edits an int and the stored value is a byte.
            int fragments = readBond(s, e, 1, [&](const BondEntity&) {
                return static_cast<int>(s.registry.get<Scene::BondTypeComponent>(e).fragments);
            });
            if (ImGui::InputInt("###fragments", &fragments, 1, 5)) {
                // Clamping has to come before the narrowing cast: 300 becomes 255, where a bare
                // cast would give 300 - 256 = 44. An entered 0 or -3 becomes 1.
                writeBond(s, e, [fragments](BondEntity& b) { setFragments(b, static_cast<std::uint8_t>(std::clamp(fragments, 1, 255))); });
                row->modified = true;
                row->edited = true;
            }
        },
        resort,
        [](ByteBase* row, Structure& s, Entity e) {
            writeBond(s, e, [n = row->snapshot](BondEntity& b) { setFragments(b, n); });
            row->edited = true;
        },
        "The number of fragments of the bond.", "inputFragments"));
    using FloatBase = TypedPropertyRow<float>;
    addRow(std::make_unique<FloatRow>(
        "Radius", "objRadius",
        [](FloatBase* row, Structure& s, Entity e) {
            row->snapshot = readBond(s, e, 0.0f, [](const BondEntity& b) { return b.getRadius(); });
        },
        [](FloatBase* row, Structure& s, Entity e) {
            float radius = readBond(s, e, 0.0f, [](const BondEntity& b) { return b.getRadius(); });
            if (ImGui::InputFloat("###radius", &radius, 0.01f, 0.1f, "%.2f \xC3\x85")) {
                // Typed values are limited to 0…5 before the setter is called, so 7 is passed on
                // as 5. The revert passes the snapshot without this limit, so a larger radius that
                // came from elsewhere is not cut down to 5 here.
                writeBond(s, e, [radius](BondEntity& b) { b.setRadius(std::clamp(radius, 0.0f, 5.0f)); });
                row->modified = true;
                row->edited = true;
            }
        },
        resort,
        [](FloatBase* row, Structure& s, Entity e) {
            writeBond(s, e, [r = row->snapshot](BondEntity& b) { b.setRadius(r); });
            row->edited = true;
        },
        "The displayed radius of the bond.", "inputRadius"));
    // The callbacks are, in order, copy, paste, popup and commit. The first three capture this to
    // reach the tab's context, so the row must not outlive the tab.
    addRow(std::make_unique<StyleRow>(
        "Bond", "Copies or pastes the bond style.",
        [this](StyleRow*, Structure& s, Entity e) { copyBondStyleRow(context, s, e); },
        [this](StyleRow* row, Structure& s, Entity e) { pasteBondStyleRow(context, row, s, e); },
        [this](StyleRow* row, Structure& s, Entity e) { drawBondStylePopup(context, row, s, e); },
        [](StyleRow*, Structure& s, Entity) { recordBondStyleChange(s); }));
}

} // namespace Tolmerand::UI
