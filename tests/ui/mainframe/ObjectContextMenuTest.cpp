// The viewport's right-click menu, headless: its content for the background, an atom and a bond;
// the enabling rules by selection and cell; Fe's oxidation states; the styles an atom without
// displacement parameters is offered; the Fill Sphere radii clamped and kept; and the menu
// opening in the frame of the release on the entity the read-back of the frame before named.
#include "ui/mainframe/ObjectContextMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <shared_mutex>

#include "MenuLabels.h"
#include "ViewportFixture.h"
#include "actions/events/AppEvents.h"
#include "actions/events/BuildCommandsEvents.h"
#include "actions/events/ObjectCreationEvents.h"
#include "actions/events/ResultEvents.h"
#include "scene/labels/LabelEntity.h"
#include "chemistry/BondManager.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/contexts/StructureContexts.h"
#include "ui/viewport/InputController.h"
#include "ui/viewport/MouseButtonBinding.h"

using namespace Tolmerand::UI;
using dialog_test::Payloads;
using viewport_test::ViewportFrame;

namespace {

// Builds the viewport's context menu as a list of items and checks labels, flags and effects,
// mostly by calling an item's action directly instead of clicking it. An entity is first read into
// a target, from which the items are made; entt::null stands for the background. The list is a
// snapshot, so a test that changes the structure builds the menu again to see new marks. Some
// effects show at once, others after the fixture's deliver(). Only the opening test goes through
// mouse input and whole frames.
std::vector<MenuItem> menuFor(ViewportFrame& f, entt::entity e)
{
    return objectContextMenuItems(f.context, *f.window, f.structure, readContextMenuTarget(*f.structure, e));
}

// Returns a reference into the given list, so a list built in the same expression lasts only to
// the end of that statement. Tests that use the item for longer keep the list in a variable.
const MenuItem& item(const std::vector<MenuItem>& items, const char* label)
{
    const MenuItem* found = findMenuItem(items, label);
    if (found == nullptr) {
        // ASSERT_NE cannot be used in a function that returns a value, so a missing label is
        // recorded as a failure and an empty static item is returned. That keeps the reference
        // valid and lets the test go on.
        ADD_FAILURE() << "no item " << label;
        static const MenuItem none;
        return none;
    }
    return *found;
}

void tag(Structure& s, entt::entity e, const char* text) { EntityHandle(&s, e).setTag(text); }

} // namespace

TEST(ObjectContextMenu, BackgroundAtomAndBondEachGetTheirOwnItems)
{
    ViewportFrame f;
    const std::vector<entt::entity> atoms = f.addAtoms(2);
    tag(*f.structure, atoms[0], "C1");
    const entt::entity bond = f.structure->bondManager->createBond(atoms[0], atoms[1], 1, BondCreationMode::Create).entity;

    const std::vector<std::string> background = menuLabels(menuFor(f, entt::null));
    EXPECT_EQ(background.front(), "Background");
    for (const char* heading : {"Selections", "Mouse Action", "Add On-Screen Label…", "Presets…", "Type…"})
        EXPECT_NE(std::find(background.begin(), background.end(), heading), background.end()) << heading;

    const std::vector<std::string> atom = menuLabels(menuFor(f, atoms[0]));
    const std::vector<std::string> objectPart = {"Atom C1", "Inspect…", "Delete", "Selected", "Visible", "---", "Create Label",
                                                 "Create Polyhedron…", "Add Vector…"};
    // Guards the iterator arithmetic below: a shorter menu would put the end of the copied range
    // past the end of the vector.
    ASSERT_GE(atom.size(), objectPart.size());
    EXPECT_EQ(std::vector<std::string>(atom.begin(), atom.begin() + static_cast<long>(objectPart.size())), objectPart);
    for (const char* label : {"Set Hybridization…", "Set Oxidation State…", "Set Style…", "Fill Sphere…", "Expand All…"})
        EXPECT_NE(std::find(atom.begin(), atom.end(), label), atom.end()) << label;

    // A bond without a tag: no header line, the object items and "Create Label" only.
    EXPECT_EQ(menuLabels(menuFor(f, bond)),
              (std::vector<std::string>{"Inspect…", "Delete", "Selected", "Visible", "---", "Create Label"}));
}

TEST(ObjectContextMenu, SelectionAndCellDecideWhatIsEnabled)
{
    struct Case {
        std::size_t selected;
        bool cell;
        bool fromSelected, centroid, periodicCentroid;
    };
    // The polyhedron needs four selected atoms, so three fail and four pass. The plain centroid
    // already works with three but not with one. The periodic centroid needs a cell as well: four
    // atoms without one fail, and so does one atom with a cell.
    for (const Case& c : {Case{3, false, false, true, false}, Case{4, false, true, true, false}, Case{4, true, true, true, true},
                          Case{1, true, false, false, false}}) {
        ViewportFrame f;
        if (c.cell)
            f.setCell(6, 6, 6);
        const std::vector<entt::entity> atoms = f.addAtoms(5);
        f.select(std::vector<entt::entity>(atoms.begin(), atoms.begin() + static_cast<long>(c.selected)));
        // The menu is opened on an atom that is itself selected in every case; the other selected
        // atoms follow it in the list.
        const std::vector<MenuItem> items = menuFor(f, atoms[0]);
        const std::string what = std::to_string(c.selected) + (c.cell ? " with cell" : " without cell");
        EXPECT_EQ(item(items, "from Selected Atoms").enabled, c.fromSelected) << what;
        EXPECT_EQ(item(items, "from Selected Atoms").tooltip, c.fromSelected
                      ? "Builds a polyhedron using the currently selected atoms as vertices."
                      : "Requires at least 4 atoms to be selected.") << what;
        EXPECT_EQ(item(items, "Add Centroid to Selection").enabled, c.centroid) << what;
        EXPECT_EQ(item(items, "Add Centroid to Selection (Periodic)").enabled, c.periodicCentroid) << what;
        for (const char* periodicOnly : {"Complete Fragment", "Expand Coordination Sphere", "Fill Sphere…"})
            EXPECT_EQ(item(items, periodicOnly).enabled, c.cell) << what << ": " << periodicOnly;
        EXPECT_FALSE(item(items, "Expand All…").enabled) << what << ": scene atoms made here have no site";

        // The mouse tools that need a cell are offered only with one.
        const std::vector<MenuItem> background = menuFor(f, entt::null);
        // Here the item has to be absent from the list, whereas the periodic atom items above are
        // present but disabled.
        EXPECT_EQ(findMenuItem(background, "Expand Atoms") != nullptr, c.cell) << what;
        EXPECT_EQ(findMenuItem(background, "Delete Objects") != nullptr, c.cell) << what;
        EXPECT_NE(findMenuItem(background, "Measure"), nullptr) << what;
    }
}

TEST(ObjectContextMenu, IronsOxidationStatesRunFromPlusSevenDownAndAChoiceUpdatesTheBondValenceWindow)
{
    ViewportFrame f;
    std::vector<entt::entity> made;
    const std::vector<std::uint8_t> iron = {26};
    const std::vector<std::array<double, 3>> origin = {{0.0, 0.0, 0.0}};
    f.structure->atomManager.createAtoms(iron, origin, AtomKind::SceneAtom, made);
    const entt::entity fe = made.at(0);
    Payloads<BvsAtomUpdateEvent> updates;
    updates.bind(f.dispatcher);
    const std::vector<MenuItem> menu = menuFor(f, fe);
    const MenuItem& states = item(menu, "Set Oxidation State…");
    EXPECT_EQ(menuLabels(states.children),
              (std::vector<std::string>{"+7", "+6", "+5", "+4", "+3", "+2", "+1", "0", "\u22121", "\u22122", "\u22124", "---",
                                        "Unspecified"}));
    // A new atom has no oxidation state, which marks the last entry and not "0".
    EXPECT_TRUE(states.children.back().checked);
    item(states.children, "+3").action();
    f.deliver();
    {
        std::shared_lock hold(f.structure->lock);
        EXPECT_EQ(AtomEntity(f.structure.get(), fe).getOxidationState(), 3);
    }
    // The first list still has the marks from before the choice, so a new one is built. It has its
    // own variable because the reference to the submenu points into it.
    const std::vector<MenuItem> menuAfter = menuFor(f, fe);
    const MenuItem& after = item(menuAfter, "Set Oxidation State…");
    EXPECT_TRUE(item(after.children, "+3").checked);
    EXPECT_FALSE(after.children.back().checked);
    after.children.back().action();
    f.deliver();
    // "Unspecified" removes the component instead of storing a zero, since "0" is an oxidation
    // state of its own in the list.
    EXPECT_FALSE(f.structure->registry.all_of<Scene::OxidationStateComponent>(fe));
    // One update for each choice, "+3" and "Unspecified": clearing the state must notify the
    // window too.
    ASSERT_EQ(updates.received.size(), 2u);
    EXPECT_EQ(updates.received[0].target.index, static_cast<std::uint32_t>(fe));
    EXPECT_EQ(updates.received[0].target.kind, InspectKind::Entity);
}

TEST(ObjectContextMenu, EllipsoidStylesNeedDisplacementParameters)
{
    ViewportFrame f;
    f.setCell(6, 6, 6);
    const std::vector<entt::entity> atoms = f.addAtoms(2);
    {
        std::unique_lock hold(f.structure->lock);
        // Only the second atom gets a displacement value. It is then offered six styles, the first
        // atom four.
        AtomEntity(f.structure.get(), atoms[1]).setIsotropicDisplacement(0.0125);
    }
    EXPECT_EQ(menuLabels(item(menuFor(f, atoms[0]), "Set Style…").children),
              (std::vector<std::string>{"Sphere", "Space Filling", "Covalent", "Normalized"}));
    EXPECT_EQ(item(menuFor(f, atoms[1]), "Set Style…").children.size(), 6u);
}

// −5 and 25 are clamped after the frame of the edit; the radii belong to the viewport, so the
// next opening finds them again.
TEST(ObjectContextMenu, FillSphereRadiiAreClampedAndKeptForTheNextOpening)
{
    ViewportFrame f;
    f.setCell(6, 6, 6);
    Payloads<FillSphereEvent> fills;
    fills.bind(f.dispatcher);
    f.window->fillSphereMinRadius = -5.0f;
    f.window->fillSphereMaxRadius = 25.0f;
    ImGui::NewFrame();
    ImGui::Begin("form");
    // The form is drawn straight into a plain window, so the clamping is tested without opening
    // the menu or its submenu.
    drawFillSphereForm(f.context, *f.window, f.structure, {1.0, 2.0, 3.0});
    ImGui::End();
    ImGui::Render();
    // −5 becomes 0 and 25 becomes 20, the two ends of the allowed range, and both are written back
    // to the viewport's own fields.
    EXPECT_EQ(f.window->fillSphereMinRadius, 0.0f);
    EXPECT_EQ(f.window->fillSphereMaxRadius, 20.0f);
    // NaN compares false with every number, so a clamp made of plain comparisons could let it
    // through. It has to become 0, while a valid radius beside it stays at 4.5.
    float nan = std::numeric_limits<float>::quiet_NaN(), fine = 4.5f;
    clampFillSphereRadii(nan, fine);
    EXPECT_EQ(nan, 0.0f);
    EXPECT_EQ(fine, 4.5f);
    // A new menu over the same viewport shows the kept values.
    f.frame();
    EXPECT_EQ(f.window->fillSphereMaxRadius, 20.0f);
}

// The release of the right button over the image opens the menu in that very frame, on the
// entity the read-back of the frame before named; a right-button drag that ended opens nothing.
TEST(ObjectContextMenu, OpensOnTheEntityPickedInTheFrameBeforeAndNotAfterARightDrag)
{
    for (const bool drag : {false, true}) {
        ViewportFrame f;
        InputController input;
        MouseButtonBinding tools;
        f.context.input = &input;
        f.context.toolBinding = &tools;
        const std::vector<entt::entity> atoms = f.addAtoms(1);
        tag(*f.structure, atoms[0], "C1");
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(600, 300);
        f.frame();
        // Dear ImGui finds the window under the mouse among those of earlier frames, so the first
        // frame creates the viewport window and the second can report it as hovered.
        f.frame();
        ASSERT_EQ(f.entry->hovered, 1);
        // The picked entity is set before the press and left unchanged, so the release frame finds
        // it as an earlier result.
        f.view->pickedValue = static_cast<std::uint32_t>(atoms[0]);   // the read-back of this frame
        io.MouseDown[1] = true;
        f.frame();
        io.MouseDown[1] = false;
        // The mouse never moves here. The drag is represented only by the right button's entry in
        // the set of ended drags, and that alone must keep the menu closed.
        if (drag)
            input.dragEndedButtons.insert(static_cast<std::uint8_t>(MouseButtonIndex::Right));
        f.frame();   // the release
        ImGuiWindow* w = f.imguiWindow();
        ASSERT_NE(w, nullptr);
        // The size is tested first, so the stack is not indexed while empty. The popup's id is the
        // viewport's window name hashed within that ImGui window, so another popup would not pass
        // as the menu.
        const bool open = GImGui->OpenPopupStack.Size == 1
            && GImGui->OpenPopupStack[0].PopupId == w->GetID(f.window->windowName.c_str());
        EXPECT_EQ(open, !drag);
        if (!drag) {
            std::shared_lock hold(f.structure->lock);
            EXPECT_EQ(getSceneContext(*f.structure).hoveredEntity, atoms[0]);
            EXPECT_FLOAT_EQ(f.window->menuAnchor.x, f.window->mousePosition.x);
        }
        // The controller and the binding are declared after the frame and are destroyed before it,
        // so the context must not keep pointers to them.
        f.context.input = nullptr;
        f.context.toolBinding = nullptr;
    }
}

TEST(ObjectContextMenu, MouseActionItemsShowAndSetBindingZerosTool)
{
    ViewportFrame f;
    MouseButtonBinding tools;
    tools.currentTool = static_cast<std::uint32_t>(MouseToolId::RotateCamera);
    f.context.toolBinding = &tools;
    const std::vector<MenuItem> items = menuFor(f, entt::null);
    EXPECT_TRUE(item(items, "Rotate Camera").checked);
    EXPECT_FALSE(item(items, "Pan Camera").checked);
    item(items, "Measure").action();
    // The tool changes inside the action itself; no event has to be delivered first.
    EXPECT_EQ(tools.currentTool, static_cast<std::uint32_t>(MouseToolId::Measure));
    f.context.toolBinding = nullptr;
}

// "Delete" removes the entity at once and records a whole-structure step; "Add On-Screen
// Label…" places an on-screen label where the menu was opened, y measured from the bottom.
TEST(ObjectContextMenu, DeleteRecordsAStepAndTheOnScreenLabelStandsAtTheMenusAnchor)
{
    ViewportFrame f;
    Payloads<RecordUndoStepEvent> steps;
    steps.bind(f.dispatcher);
    const std::vector<entt::entity> atoms = f.addAtoms(1);
    item(menuFor(f, atoms[0]), "Delete").action();
    EXPECT_FALSE(readContextMenuTarget(*f.structure, atoms[0]).kind == ContextTargetKind::Atom);
    EXPECT_TRUE(menuFor(f, atoms[0]).empty()) << "a deleted entity offers nothing";
    // No deliver() is called before this check, unlike in the oxidation state test, so the step
    // has to arrive during the action.
    ASSERT_EQ(steps.received.size(), 1u);
    EXPECT_EQ(steps.received[0].kind, 0);
    EXPECT_EQ(steps.received[0].advance, 1);

    f.window->menuAnchor = ImVec2(0.25f, 0.2f);
    item(menuFor(f, entt::null), "Add On-Screen Label…").action();
    // The pools are sorted before the label list is copied, so that the list is read in its state
    // after the new label was made.
    f.structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
    f.structure->entityLists.sortPools();
    const EntityLists::List labels = f.structure->entityLists.copyOf(&EntityLists::allLabels);
    ASSERT_EQ(labels.size(), 1u);
    std::shared_lock hold(f.structure->lock);
    EXPECT_EQ(LabelEntity(f.structure.get(), labels[0]).getType(), 0);
    const std::array<float, 3> at = f.structure->getLabelPositionF(labels[0]);
    EXPECT_FLOAT_EQ(at[0], 0.25f);
    // The anchor's y of 0.2 is measured from the top, so the label stands at 1 − 0.2 = 0.8; x is
    // taken over unchanged.
    EXPECT_FLOAT_EQ(at[1], 0.8f);
    EXPECT_FLOAT_EQ(at[2], 0.0f);
}
