/*
 * Draws the Inspector window: each frame it settles which structure to show, works out what the
 * target is and hands it to one property tab. The target is a weak structure pointer, a number and
 * a kind. Whoever changes it raises needsRefresh, and the next drawn section takes the new target
 * over once and lowers the flag. A tab's draw and commit run between editStep.beforeTab and
 * editStep.afterTab, and draw settles that step after the window has ended.
 */
#include "ui/inspector/ImGuiLayerInspector.h"

#include <cassert>        // the context's precondition
#include <shared_mutex>   // std::shared_lock
#include <string>         // operation labels
#include <vector>         // operation texts

#include <fmt/format.h>   // operation labels
#include <imgui.h>        // the window

#include "actions/ActionContext.h"             // ActionContext
#include "documents/DocumentList.h"        // activeStructure
#include "chemistry/BondManager.h"             // isBond
#include "kernel/crystal/SymmetryOperation.h"  // symmetryOperationToText
#include "scene/Components.h"                  // Scene::LightComponent
#include "scene/Structure.h"                   // Structure, the kind managers
#include "scene/contexts/StructureContexts.h"  // getUnitCellContext, isValidPeriodicCell
#include "scene/contexts/UnitCellContext.h"    // Scene::UnitCellContext
#include "ui/core/ImGuiLayer.h"                     // centeredText, noStructureActiveMessage
#include "imgui_ext/DockLayout.h"           // beginDockable, endDockable
#include "imgui_ext/TextHeadings.h"         // drawText

namespace Tolmerand::UI {

namespace {

constexpr const char* kUnknownTargetIcon = "\xEF\x81\x97";   // U+F057

// The target's number is an entity only for InspectKind::Entity; for the other kinds with a number
// it is an operation index or an element, and must not come through here.
entt::entity asEntity(std::uint32_t index) { return static_cast<entt::entity>(index); }

// The operation texts of the structure's setting, read under the shared lock.
std::vector<std::string> operationTexts(Structure& structure)
{
    std::vector<std::string> texts;
    // Held until the return, so the caller draws from its own copies without the lock. Without a
    // unit cell context the answer is an empty list.
    std::shared_lock hold(structure.lock);
    if (const Scene::UnitCellContext* cell = getUnitCellContext(structure)) {
        texts.reserve(cell->spaceGroupData.operations.size());
        for (const SymmetryOperation& op : cell->spaceGroupData.operations)
            texts.push_back(symmetryOperationToText(op));
    }
    return texts;
}

bool periodicCell(Structure& structure)
{
    std::shared_lock hold(structure.lock);
    return isValidPeriodicCell(structure);
}

bool isLight(Structure& structure, entt::entity entity)
{
    // An invalid entity is answered here, before the registry is asked for its components.
    if (!structure.isValidEntity(entity))
        return false;
    std::shared_lock hold(structure.lock);
    return structure.registry.all_of<Scene::LightComponent>(entity);
}

} // namespace

// The order of the tests decides: an entity that would pass two of them gets the earlier section.
// An invalid entity, such as the null one followActiveStructure puts in the target, leaves at the
// first test and shows the structure itself. isLight takes structure.lock on its own for its
// lookup.
EntitySection classifyEntity(Structure& s, entt::entity e)
{
    if (!s.isValidEntity(e))
        return EntitySection::Structure;
    if (s.atomManager.isAtom(e))
        return EntitySection::Atom;
    if (s.atomManager.isAsymmetricUnitAtom(e))
        return EntitySection::AsymmetricUnitAtom;
    if (s.atomManager.isUnitCellAtom(e))
        return EntitySection::UnitCellAtom;
    if (s.bondManager->isBond(e))
        return EntitySection::Bond;
    if (s.boxManager.isBox(e))
        return EntitySection::Box;
    if (s.lineManager.isLine(e))
        return EntitySection::Line;
    if (s.cameraManager.isCamera(e))
        return EntitySection::View;
    if (isLight(s, e))
        return EntitySection::Light;
    if (s.surfaceManager.isSurface(e))
        return EntitySection::Surface;
    if (s.axesManager.isAxes(e))
        return EntitySection::Axes;
    if (s.polyhedronManager.isPolyhedron(e))
        return EntitySection::Polyhedron;
    if (s.vectorManager.isVector(e))
        return EntitySection::Vector;
    if (s.labelManager.isLabel(e))
        return EntitySection::Label;
    return EntitySection::Unknown;
}

// Members are initialised in the order of their declaration, so context must stay declared above
// the tabs: they are built from this copy and not from the caller's ctx. Tabs missing from the
// list are default constructed.
ImGuiLayerInspector::ImGuiLayerInspector(ImGuiLayerStack* owner, const PropertyContext& ctx)
    : RegisteredLayer(owner, defaultDrawOrder(ImGuiLayerKind::Inspector)),
      context(ctx),
      auAtomTab(context),
      atomTab(context),
      bondTab(context),
      viewTab(context),
      labelTab(context),
      lineTab(context),
      polyhedronTab(context),
      structureTab(context),
      surfaceTab(context),
      symOpTab(context),
      unitCellTab(context),
      ucAtomTab(context),
      vectorTab(context)
{
    // followActiveStructure dereferences this pointer on each draw, so it has to be set before the
    // first frame.
    assert(context.actions != nullptr && "the Inspector follows the documents of its actions");
    visible = true;
}

void ImGuiLayerInspector::showHeading(const std::string& text)
{
    drawText(text);
    shownHeading = text;
}

void ImGuiLayerInspector::unknownTargetMessage(const char* text)
{
    // The two lines get opposite offsets, 1.5 font sizes apart: with a 16 pixel font the icon is
    // given -12 and the text 12.
    const float offset = 0.75f * ImGui::GetFontSize();
    centeredText(kUnknownTargetIcon, -offset);
    centeredText(text, offset);
    shownHeading = text;
}

// The new target is not compared with the old one, so inspecting the same object again also makes
// its tab read it afresh.
void ImGuiLayerInspector::retarget(const InspectTarget& newTarget)
{
    target = newTarget;
    needsRefresh = true;
}

// With structure A shown, A stays while A or nothing is active, and its target is kept; once B is
// active the target moves to B. If A has expired and nothing is active, the answer is null. The
// returned shared pointer keeps the structure alive while draw works on a plain reference to it.
std::shared_ptr<Structure> ImGuiLayerInspector::followActiveStructure()
{
    std::shared_ptr<Structure> shown = target.structure.lock();
    std::shared_ptr<Structure> active = context.actions->documents.activeStructure().lock();
    // A live target stays when nothing is active; an expired one gives way even to nothing.
    if (shown && (!active || active == shown))
        return shown;
    // A number from the old structure means nothing in the new one, so the target restarts at the
    // null entity, which shows the structure section.
    target = InspectTarget{active, entt::to_integral(entt::entity(entt::null)), InspectKind::Entity};
    needsRefresh = true;
    return active;
}

void ImGuiLayerInspector::draw()
{
    // Dear ImGui 1.86 has no separator-text padding; only the indent spacing is set.
    ImGui::PushStyleVar(ImGuiStyleVar_IndentSpacing, 0.0f);
    const std::shared_ptr<Structure> structure = followActiveStructure();
    bool open = true;
    shownHeading.clear();
    if (beginDockable("Inspector###Inspector", &open, ImGuiWindowFlags_AlwaysVerticalScrollbar)) {
        if (!structure) {
            noStructureActiveMessage();
            shownHeading = "No structure active";
        } else
            drawTarget(*structure);
    }
    endDockable();
    ImGui::PopStyleVar();
    // Runs also when the window was not drawn or no structure is shown. IsAnyItemActive is true
    // while a widget is still held, as in a slider drag, so the step learns whether an edit may
    // still be going on.
    editStep.settle(structure, ImGui::IsAnyItemActive());
    // The close button clears open. The layer only leaves a request, because it is still inside
    // its own draw.
    if (!open)
        closeRequested = true;
}

void ImGuiLayerInspector::drawTarget(Structure& structure)
{
    switch (target.kind) {
    case InspectKind::Entity: drawEntity(structure); return;
    case InspectKind::Styles: drawPanel(structure, styleTab, styleTab.title, true); return;
    case InspectKind::UnitCell: drawPanel(structure, unitCellTab, "Unit Cell Properties", false); return;
    case InspectKind::SymmetryOperation:
        // The number is taken over once per new target. A later choice in the list changes
        // selectedOperation but not the target, so copying the number each frame would undo that
        // choice. The flag is lowered here, so drawPanel finds nothing left to refresh.
        if (needsRefresh) {
            // Only the low 8 bits count: 259 would select operation 3.
            symOpTab.selectedOperation = target.index & 0xFFu;
            symOpTab.clearEntityListCache(0);
            needsRefresh = false;
        }
        drawOperationList(structure);
        drawPanel(structure, symOpTab, symOpTab.title, false);
        return;
    case InspectKind::AtomType:
        if (needsRefresh) {
            // Only the low 7 bits count, which keeps the element within 0 to 127: 134 would give
            // 6.
            atomTypeTab.currentElement = static_cast<std::uint8_t>(target.index & 0x7Fu);
            atomTypeTab.clearEntityListCache(0);
            needsRefresh = false;
        }
        drawAtomTypeList(atomTypeTab, structure);
        drawPanel(structure, atomTypeTab, atomTypeTab.title, false);
        return;
    }
    // Each case above returns, so only a kind without a case gets here.
    unknownTargetMessage("Inspector type not implemented yet");
}

void ImGuiLayerInspector::drawPanel(Structure& structure, EntityTab& tab, const std::string& title, bool refresh)
{
    // The flag is lowered even when refresh is false; otherwise it would stay up and reach the
    // next section as a request of its own.
    if (needsRefresh) {
        if (refresh)
            tab.refresh(structure, entt::null);
        needsRefresh = false;
    }
    showHeading(title);
    // Indent without an argument moves by the style's IndentSpacing, which draw has set to 0, so
    // the rows keep the heading's left edge.
    ImGui::Indent();
    editStep.beforeTab(structure);
    tab.draw(structure, entt::null);
    editStep.afterTab(target.structure.lock(), tab.commit(structure, entt::null));
    ImGui::Unindent();
}

void ImGuiLayerInspector::drawEntity(Structure& structure)
{
    // Named constants because drawEntitySection takes the header kind by address, where null means
    // no quick buttons.
    static constexpr HeaderKind kAtom = HeaderKind::Atom, kBond = HeaderKind::Bond, kBox = HeaderKind::Box,
                                kLine = HeaderKind::Line, kLight = HeaderKind::Light, kSurface = HeaderKind::Surface,
                                kAxes = HeaderKind::Axes, kPolyhedron = HeaderKind::Polyhedron,
                                kVector = HeaderKind::Vector, kLabel = HeaderKind::Label;
    // The kind is worked out anew each frame, so a target whose entity is no longer valid falls
    // back to the structure section without a retarget.
    switch (classifyEntity(structure, asEntity(target.index))) {
    case EntitySection::Structure: drawEntitySection(structure, structureTab, nullptr, nullptr); return;
    case EntitySection::Atom: drawEntitySection(structure, atomTab, &EntityLists::allAtoms, &kAtom); return;
    case EntitySection::AsymmetricUnitAtom:
        drawEntitySection(structure, auAtomTab, &EntityLists::allAsymmetricUnitAtoms, nullptr);
        return;
    case EntitySection::UnitCellAtom:
        drawEntitySection(structure, ucAtomTab, &EntityLists::allUnitCellAtoms, nullptr);
        return;
    case EntitySection::Bond: drawEntitySection(structure, bondTab, &EntityLists::allBonds, &kBond); return;
    case EntitySection::Box: drawEntitySection(structure, boxTab, &EntityLists::allBoxes, &kBox); return;
    case EntitySection::Line: drawEntitySection(structure, lineTab, &EntityLists::allLines, &kLine); return;
    case EntitySection::View: drawEntitySection(structure, viewTab, &EntityLists::allCameras, nullptr); return;
    case EntitySection::Light: drawEntitySection(structure, lightTab, &EntityLists::allLights, &kLight); return;
    case EntitySection::Surface:
        drawEntitySection(structure, surfaceTab, &EntityLists::allSurfaces, &kSurface);
        return;
    case EntitySection::Axes: drawEntitySection(structure, axesTab, &EntityLists::allAxes, &kAxes); return;
    case EntitySection::Polyhedron:
        drawEntitySection(structure, polyhedronTab, &EntityLists::allPolyhedra, &kPolyhedron);
        return;
    case EntitySection::Vector: drawEntitySection(structure, vectorTab, &EntityLists::allVectors, &kVector); return;
    case EntitySection::Label: drawEntitySection(structure, labelTab, &EntityLists::allLabels, &kLabel); return;
    case EntitySection::Unknown: break;
    }
    unknownTargetMessage("Object type not implemented yet");
}

// Shared by the entity sections. `list` is a pointer to a member that picks which of the
// structure's entity lists to offer; null leaves the list out, as for the structure itself.
void ImGuiLayerInspector::drawEntitySection(Structure& structure, EntityTab& tab,
                                            const EntityLists::List EntityLists::*list, const HeaderKind* header)
{
    if (needsRefresh) {
        tab.refresh(structure, asEntity(target.index));
        tab.clearEntityListCache(0);
        needsRefresh = false;
    }
    if (list != nullptr) {
        const EntityLists::List entities = structure.entityLists.copyOf(list);
        tab.drawList(structure, entities, [this](entt::entity chosen) {
            // The refresh step above has already run in this frame, so the flag raised here takes
            // effect at the next draw.
            target = InspectTarget{target.structure, entt::to_integral(chosen), InspectKind::Entity};
            needsRefresh = true;
        });
    }
    // Read again: a choice in the list applies to the rest of this frame.
    const entt::entity entity = asEntity(target.index);
    showHeading(tab.title);
    ImGui::Indent();
    editStep.beforeTab(structure);
    const bool toggled =
        header != nullptr && drawInspectorHeader(*header, structure, entity, HeaderLinks{context.actions, target.structure});
    tab.draw(structure, entity);
    // Called on its own line because inside the || below a toggled quick button would
    // short-circuit it, and the rows' edits would not be committed in that frame.
    const bool edited = tab.commit(structure, entity);
    editStep.afterTab(target.structure.lock(), toggled || edited);
    ImGui::Unindent();
}

// Runs before the operation's panel is drawn, so a choice made here already applies to the panel
// in the same frame.
void ImGuiLayerInspector::drawOperationList(Structure& structure)
{
    if (!symOpTab.hasList || symOpTab.listTitle.empty() || !periodicCell(structure))
        return;
    drawText(symOpTab.listTitle);
    ImGui::Indent();
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x);
    const std::vector<std::string> texts = operationTexts(structure);
    // An emptied cache is refilled here, for example 0 entries against 8 texts. selectedLabel is
    // set only during this refill, so whoever changes selectedOperation also has to clear the
    // cache.
    if (symOpTab.listCache.size() != texts.size()) {
        symOpTab.listCache.clear();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Dear ImGui hides what follows "##" but uses it for the id: "x,y,z##SymOp0" shows as
            // "x,y,z" and stays distinct from an equal text. The entry's number is the operation's
            // index, not an entity.
            ListEntry entry{fmt::format("{:s}##SymOp{:d}", texts[i], i), static_cast<std::uint32_t>(i)};
            if (i == symOpTab.selectedOperation)
                symOpTab.selectedLabel = entry.label;
            symOpTab.listCache.push_back(std::move(entry));
        }
    }
    const int clicked = drawListCombo(symOpTab.listTitle, symOpTab.selectedLabel, symOpTab.listCache);
    if (clicked >= 0) {
        // The entry is read before the cache is cleared, since clicked is a position in that
        // cache. A negative answer means no choice.
        symOpTab.selectedOperation = symOpTab.listCache[static_cast<std::size_t>(clicked)].entity & 0xFFu;
        symOpTab.clearEntityListCache(0);
    }
    ImGui::PopItemWidth();
    ImGui::Unindent();
}

} // namespace Tolmerand::UI
