// The Inspector over structures built in code: which heading and tab each target shows, how the
// target follows the active structure, the entity-list choice, the refresh of operation and
// atom-type targets, and edits made with the mouse and keys as changes of the structure and
// undo steps.
#include "ui/inspector/ImGuiLayerInspector.h"

#include <initializer_list>

#include "ui/properties/PropertyHost.h"
#include "InspectorFixture.h"
#include "chemistry/BondManager.h"
#include "chemistry/BondNameCommand.h"
#include "history/UndoHistory.h"
#include "kernel/crystal/CellParameters.h"
#include "kernel/crystal/SymmetryOperation.h"
#include "scene/contexts/SceneContext.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/contexts/UnitCellContext.h"

namespace {

using namespace Tolmerand::UI;
using properties_test::PropertyHost;

// Drives one Inspector window through headless frames and reads its public state: heading, target,
// refresh flag and the tabs' own fields. A test builds a structure, points the Inspector at an
// object with retarget, and draws; the draw resolves the target, picks the tab and clears the
// refresh flag once a tab has taken over. Mouse and key tests queue input events that the next
// drawn frame consumes, then compare names, flags and the undo history's step counter. The rename
// fixture adds bonded atoms and an opening undo step, so that undo has a state to return to.
constexpr std::uint32_t kNull = 0xFFFFFFFFu;

// Adds frame, mouse and key helpers to the property host. The layer stack is a member while the
// inspectors are locals of the tests, so the stack outlives the inspectors that point to it.
class InspectorTest : public PropertyHost {
protected:
    // Runs one complete frame. Queued input is applied before NewFrame so that this frame already
    // sees it, and the fixed position and size keep the pixel coordinates used by the tests
    // meaningful.
    void drawInspector(ImGuiLayerInspector& inspector)
    {
        ImGuiExt::ApplyInputEvents();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 1100));
        inspector.draw();
        ImGui::Render();
    }
    // Adds a new document with one structure on each call and makes it current, so a second call
    // is also how a test switches the active structure. It uses EXPECT because a fatal ASSERT
    // cannot be used in a function that returns a value.
    std::shared_ptr<Structure> activeStructure()
    {
        std::shared_ptr<Document> document = addDocument();
        std::shared_ptr<Structure> structure = addStructure(*document);
        EXPECT_TRUE(documents.setCurrent(document, structure));
        return structure;
    }

    // Whether the hovered item is the one reached from a window through the ID scopes of `path`;
    // the dock layer decides which window holds the Inspector.
    static bool hovers(std::initializer_list<const char*> path)
    {
        for (ImGuiWindow* window : GImGui->Windows) {
            ImGuiID id = window->ID;
            // Each scope is hashed with the ID so far as its seed, the way ImGui's ID stack does
            // it. A scope that starts with "###" drops what a label shows before it, so it matches
            // whatever glyph the button carries.
            for (const char* scope : path)
                id = ImHashStr(scope, 0, id);
            // An ID of 0 means that nothing is hovered, so it must not count as a match.
            if (GImGui->HoveredId != 0 && GImGui->HoveredId == id)
                return true;
        }
        return false;
    }
    // Moves the mouse down the window at each x in turn, one frame per step, until the item is
    // hovered.
    bool locate(ImGuiLayerInspector& inspector, std::initializer_list<const char*> path,
                std::initializer_list<float> columns, ImVec2& at)
    {
        // Steps of 3 pixels cannot jump over an item at least that high. A search that finds
        // nothing draws 366 frames per column before it answers false.
        for (float y = 2.0f; y < 1100.0f; y += 3.0f)
            for (const float x : columns) {
                ImGuiExt::AddMousePosEvent(x, y);
                drawInspector(inspector);
                if (hovers(path)) {
                    at = ImVec2(x, y);
                    return true;
                }
            }
        return false;
    }
    // Press and release in frames of their own, as a user's input comes.
    void click(ImGuiLayerInspector& inspector, ImVec2 at)
    {
        // The mouse arrives in a frame of its own, so the item is already hovered when the button
        // goes down.
        ImGuiExt::AddMousePosEvent(at.x, at.y);
        drawInspector(inspector);
        ImGuiExt::AddMouseButtonEvent(0, true);
        drawInspector(inspector);
        ImGuiExt::AddMouseButtonEvent(0, false);
        drawInspector(inspector);
    }
    // Sends the key down and up in separate frames, so the field sees a complete keystroke and the
    // key is not left held for the next one.
    void press(ImGuiLayerInspector& inspector, ImGuiExt::Key key)
    {
        ImGuiExt::AddKeyEvent(key, true);
        drawInspector(inspector);
        ImGuiExt::AddKeyEvent(key, false);
        drawInspector(inspector);
    }
    // Reads the counter under the history's own mutex. Only the difference between two readings
    // matters: one more means that one step was recorded in between.
    static std::uint64_t stepsRecorded(Structure& s)
    {
        std::lock_guard lock(s.undoHistory->historyMutex);
        return s.undoHistory->nextStepId;
    }

    ImGuiLayerStack layers;
};

TEST_F(InspectorTest, NoDocumentShowsThePlaceholderAndAnOpenStructureItsProperties)
{
    ImGuiLayerInspector inspector(&layers, context);
    EXPECT_EQ(inspector.kind, 41u);
    EXPECT_EQ(inspector.drawOrder, 49);
    drawInspector(inspector);
    EXPECT_EQ(inspector.shownHeading, "No structure active");
    // With nothing to show no tab takes the target over, so the refresh stays pending.
    EXPECT_TRUE(inspector.needsRefresh);

    const std::shared_ptr<Structure> s = activeStructure();
    ImGuiLayerInspector fresh(&layers, context);
    drawInspector(fresh);   // the very first frame already follows the active structure
    EXPECT_EQ(fresh.shownHeading, "Structure Properties");
    EXPECT_EQ(fresh.target.structure.lock(), s);
    // The all-ones index is the null entity. As an entity target it stands for the structure
    // itself.
    EXPECT_EQ(fresh.target.index, kNull);
    EXPECT_FALSE(fresh.needsRefresh);
}

// Sends one Inspector through the targets in turn, so a tab also has to give way to the next one.
// The last two kinds are values without a tab and must end in the message, not in a wrong tab.
TEST_F(InspectorTest, EachTargetShowsItsTab)
{
    const std::shared_ptr<Structure> s = activeStructure();
    inspector_test::setCubicCell(*s, 200, 4.0);
    const entt::entity atom = properties_test::addAtom(*s, 8, AtomKind::SceneAtom, 1);
    const entt::entity au = properties_test::addAtom(*s, 8, AtomKind::AsymmetricUnitAtom, 1);
    const entt::entity box = s->boxManager.createBox().entity;
    const entt::entity light = s->lightManager.createLight().entity;
    const entt::entity label = s->labelManager.createLabel(1).entity;
    inspector_test::resort(*s);
    struct Case {
        const char* name;
        std::uint32_t index;
        InspectKind kind;
        const char* heading;
        bool shown = true;   // a tab took the target over (and cleared the refresh)
    };
    const Case cases[] = {
        {"structure", kNull, InspectKind::Entity, "Structure Properties"},
        {"atom", entt::to_integral(atom), InspectKind::Entity, "Properties"},
        {"asymmetric-unit atom", entt::to_integral(au), InspectKind::Entity, "Properties"},
        {"box", entt::to_integral(box), InspectKind::Entity, "Properties"},
        {"light", entt::to_integral(light), InspectKind::Entity, "Properties"},
        {"label", entt::to_integral(label), InspectKind::Entity, "Properties"},
        {"styles", 0, InspectKind::Styles, "Styles"},
        {"unit cell", 0, InspectKind::UnitCell, "Unit Cell Properties"},
        {"operation", 1, InspectKind::SymmetryOperation, "Properties"},
        {"atom type", 8, InspectKind::AtomType, "Properties"},
        {"kind 7", 0, static_cast<InspectKind>(7), "Inspector type not implemented yet", false},
        {"negative kind", 0, static_cast<InspectKind>(0xFFFFFFFFu), "Inspector type not implemented yet", false},
    };
    ImGuiLayerInspector inspector(&layers, context);
    for (const Case& c : cases) {
        inspector.retarget(InspectTarget{s, c.index, c.kind});
        drawInspector(inspector);
        EXPECT_EQ(inspector.shownHeading, c.heading) << c.name;
        // The two flags are opposites: a tab that was shown has cleared the refresh, while for
        // kind 7 the expected false means that needsRefresh is still true.
        EXPECT_NE(inspector.needsRefresh, c.shown) << c.name;
        EXPECT_EQ(inspector.target.index, c.index) << c.name;
    }
    // The asymmetric-unit atom was shown after this one, yet the atom tab still holds the scene
    // atom, so that later target went to another tab.
    EXPECT_EQ(inspector.atomTab.entity, atom);   // each tab was refreshed for its own target
    EXPECT_EQ(inspector.boxTab.entity, box);
    EXPECT_EQ(classifyEntity(*s, light), EntitySection::Light);
    EXPECT_EQ(classifyEntity(*s, au), EntitySection::AsymmetricUnitAtom);
}

// The target's entity is removed while the Inspector still points at it. The draw has to fall back
// to the structure's own properties without touching the stored index.
TEST_F(InspectorTest, StaleIndexShowsTheStructureAndKeepsTheIndex)
{
    const std::shared_ptr<Structure> s = activeStructure();
    const entt::entity atom = properties_test::addAtom(*s, 6, AtomKind::SceneAtom, 0);
    inspector_test::resort(*s);
    ImGuiLayerInspector inspector(&layers, context);
    inspector.retarget(InspectTarget{s, entt::to_integral(atom)});
    drawInspector(inspector);
    EXPECT_EQ(inspector.atomTab.entity, atom);
    ASSERT_TRUE(s->deletion.deleteEntityLocked(atom));
    // Deleting alone is not enough for this case: the purge is what takes the marked entity out
    // and leaves the index stale.
    ASSERT_TRUE(s->deletion.purgeDeletedEntities());
    s->entityLists.sortPools();
    // Nothing retargets the Inspector here, so the refresh is requested by hand to make the next
    // draw look the index up again.
    inspector.needsRefresh = true;
    drawInspector(inspector);
    EXPECT_EQ(inspector.shownHeading, "Structure Properties");
    EXPECT_EQ(inspector.target.index, entt::to_integral(atom)) << "the stale index is kept";
}

// The active structure wins over the target. When they differ, the draw drops the index and the
// kind as well, because an index from one structure means nothing in another.
TEST_F(InspectorTest, SwitchingTheActiveStructureResetsTheTarget)
{
    const std::shared_ptr<Structure> first = activeStructure();
    const entt::entity atom = properties_test::addAtom(*first, 6, AtomKind::SceneAtom, 0);
    inspector_test::resort(*first);
    ImGuiLayerInspector inspector(&layers, context);
    inspector.retarget(InspectTarget{first, entt::to_integral(atom)});
    drawInspector(inspector);
    EXPECT_EQ(inspector.target.index, entt::to_integral(atom));

    const std::shared_ptr<Structure> second = activeStructure();
    drawInspector(inspector);
    EXPECT_EQ(inspector.target.structure.lock(), second);
    EXPECT_EQ(inspector.target.index, kNull);
    EXPECT_EQ(inspector.target.kind, InspectKind::Entity);
    EXPECT_EQ(inspector.shownHeading, "Structure Properties");

    // An inspect event for the structure that is not active never shows its object.
    inspector.retarget(InspectTarget{first, entt::to_integral(atom)});
    drawInspector(inspector);
    EXPECT_EQ(inspector.target.structure.lock(), second);
    EXPECT_EQ(inspector.target.index, kNull);
}

// The index of these targets is narrowed before use. An operation keeps the low byte, so 257
// selects 1; an atom type keeps seven bits, so 136 (128 + 8) selects element 8 just as 8 does.
TEST_F(InspectorTest, OperationAndAtomTypeTargetsCutTheirIndexAndSelectTheEntry)
{
    const std::shared_ptr<Structure> s = activeStructure();
    inspector_test::setCubicCell(*s, 4700, 4.0);   // P m m m: eight operations
    (void)properties_test::addAtom(*s, 8, AtomKind::SceneAtom, 0);
    inspector_test::resort(*s);
    std::vector<std::string> texts;
    {
        // The operations are read under a shared lock and turned into strings of their own, so the
        // lock is released before the Inspector draws.
        std::shared_lock hold(s->lock);
        for (const SymmetryOperation& op : getUnitCellContext(*s)->spaceGroupData.operations)
            texts.push_back(symmetryOperationToText(op));
    }
    // Entry 3 is read below, which needs at least four texts.
    ASSERT_GE(texts.size(), 4u);

    ImGuiLayerInspector inspector(&layers, context);
    inspector.retarget(InspectTarget{s, 3, InspectKind::SymmetryOperation});
    drawInspector(inspector);
    EXPECT_EQ(inspector.symOpTab.selectedOperation, 3u);
    EXPECT_EQ(inspector.symOpTab.listCache.size(), texts.size());
    // ImGui hides what follows "##" but keeps it in the ID, so the suffix tells entries apart
    // without showing.
    EXPECT_EQ(inspector.symOpTab.selectedLabel, texts[3] + "##SymOp3");
    inspector.retarget(InspectTarget{s, 256 + 1, InspectKind::SymmetryOperation});
    drawInspector(inspector);
    EXPECT_EQ(inspector.symOpTab.selectedOperation, 1u) << "the low byte";

    for (const std::uint32_t index : {8u, 136u}) {
        inspector.retarget(InspectTarget{s, index, InspectKind::AtomType});
        drawInspector(inspector);
        EXPECT_EQ(inspector.atomTypeTab.currentElement, 8) << index;
    }
}

// Guards against a tab that writes a value back merely by being drawn, for instance after rounding
// it. Such a write would mark an untouched file as changed and fill the undo history.
TEST_F(InspectorTest, TargetsShownWithoutInputAreNoEdit)
{
    const std::shared_ptr<Structure> s = activeStructure();
    inspector_test::setCubicCell(*s, 200, 4.0);
    const entt::entity n = properties_test::addAtom(*s, 7, AtomKind::SceneAtom, 1);
    const entt::entity h = properties_test::addAtom(*s, 1, AtomKind::SceneAtom, 2, {1, 0, 0});
    const entt::entity au = properties_test::addAtom(*s, 7, AtomKind::AsymmetricUnitAtom, 1);
    const entt::entity uc = properties_test::addAtom(*s, 7, AtomKind::UnitCellAtom, 1);
    const entt::entity bond = s->bondManager->createBond(n, h, 1, BondCreationMode::Raw).entity;
    const entt::entity box = s->boxManager.createBox().entity;
    const entt::entity line = s->lineManager.createLine({0, 0, 0}, {0, 0, 2}, ColorRgba{1, 0, 0, 1}, 0.1f).entity;
    const entt::entity view = s->viewManager.createView().entity;
    const entt::entity light = s->lightManager.createLight().entity;
    const entt::entity surface = s->surfaceManager.createSurface().entity;
    const entt::entity axes = s->axesManager.createReferenceAxes().entity;
    const entt::entity polyhedron = s->polyhedronManager.createPolyhedron().entity;
    const entt::entity vector = s->vectorManager.createVector({0, 0, 0}, {0, 0, 1}).entity;
    const entt::entity onScreen = s->labelManager.createLabel(0).entity;
    const entt::entity inStructure = s->labelManager.createLabel(1).entity;
    inspector_test::resort(*s);
    // Leaves the structure empty; the loop fills it in before the target is used.
    const auto entity = [](entt::entity e) { return InspectTarget{{}, entt::to_integral(e), InspectKind::Entity}; };
    const struct {
        const char* name;
        InspectTarget target;
    } cases[] = {
        {"structure", entity(entt::null)}, {"atom", entity(n)}, {"asymmetric-unit atom", entity(au)},
        {"unit-cell atom", entity(uc)}, {"bond", entity(bond)}, {"box", entity(box)}, {"line", entity(line)},
        {"view", entity(view)}, {"light", entity(light)}, {"surface", entity(surface)}, {"axes", entity(axes)},
        {"polyhedron", entity(polyhedron)}, {"vector", entity(vector)}, {"on-screen label", entity(onScreen)},
        {"label in the structure", entity(inStructure)}, {"styles", {{}, 0, InspectKind::Styles}},
        {"unit cell", {{}, 0, InspectKind::UnitCell}}, {"operation", {{}, 1, InspectKind::SymmetryOperation}},
        {"atom type", {{}, 7, InspectKind::AtomType}},
    };
    ImGuiLayerInspector inspector(&layers, context);
    for (const auto& c : cases) {
        InspectTarget target = c.target;
        target.structure = s;
        // Cleared for each case, so a change is blamed on the target that caused it and not on an
        // earlier one.
        setStructureModified(*s, false);
        const std::uint64_t steps = stepsRecorded(*s);
        inspector.retarget(target);
        // Several frames are drawn, so a write that comes only after the tab's first refresh is
        // caught too.
        for (int i = 0; i < 4; ++i)
            drawInspector(inspector);
        // Without this check the two below would pass for a target whose tab was not drawn at all.
        EXPECT_FALSE(inspector.needsRefresh) << c.name << ": the tab was not shown";
        EXPECT_EQ(stepsRecorded(*s), steps) << c.name << ": a tab shown without input recorded an undo step";
        EXPECT_FALSE(isStructureModified(*s)) << c.name << ": a tab shown without input changed the structure";
    }
}

// An atom N3 bonded to H31 (its bond named after both) and to C4 by a bond the user named, with
// the opening step recorded as an open records it.
class InspectorRenameTest : public InspectorTest {
protected:
    // The order matters. The atoms get their tags before the bond's name is built from them, and
    // the modified flag is cleared before the opening step is recorded, so that undoing to this
    // step brings back an unmodified structure.
    void SetUp() override
    {
        InspectorTest::SetUp();
        s = activeStructure();
        n = properties_test::addAtom(*s, 7, AtomKind::SceneAtom, 1);
        const entt::entity h = properties_test::addAtom(*s, 1, AtomKind::SceneAtom, 2, {1, 0, 0});
        const entt::entity c = properties_test::addAtom(*s, 6, AtomKind::SceneAtom, 3, {0, 1.4, 0});
        EntityHandle(s.get(), n).setTag("N3");
        EntityHandle(s.get(), h).setTag("H31");
        EntityHandle(s.get(), c).setTag("C4");
        nh = s->bondManager->createBond(n, h, 1, BondCreationMode::Raw).entity;
        mine = s->bondManager->createBond(c, n, 1, BondCreationMode::Raw).entity;
        ASSERT_TRUE(updateBondName(*s, nh, true));
        EntityHandle(s.get(), mine).setTag("ring bond");
        inspector_test::resort(*s);
        setStructureModified(*s, false);
        s->undoHistory->recordUndoStep(SnapshotKind::WholeStructure, false, true);
    }
    std::string tagOf(entt::entity e) const { return EntityHandle(s.get(), e).getTag(); }
    // The name part of the preview of the Inspector's list.
    static std::string preview(const EntityTab& tab) { return tab.selectedLabel.substr(0, tab.selectedLabel.find("##")); }

    std::shared_ptr<Structure> s;
    // The atom N3, its bond to H31 with the derived name, and its bond to C4 with the user's name.
    entt::entity n = entt::null, nh = entt::null, mine = entt::null;
};

// Follows one edit from the first keystroke to redo. Typing changes the tag and the derived bond
// name at once, but the undo step is recorded only when the field is left, so three keystrokes
// make one step and not three.
TEST_F(InspectorRenameTest, ATypedNameIsOneStepOnceTheFieldIsLeftAndShowsInTheListAndTheBondNames)
{
    ImGuiLayerInspector inspector(&layers, context);
    inspector.retarget(InspectTarget{s, entt::to_integral(n)});
    drawInspector(inspector);
    ASSERT_EQ(preview(inspector.atomTab), "N3");
    const std::uint64_t before = stepsRecorded(*s);
    ImVec2 field;
    ASSERT_TRUE(locate(inspector, {"GENERAL", "##objName"}, {400.0f}, field)) << "no Name field";
    click(inspector, field);
    ASSERT_NE(GImGui->ActiveId, 0u) << "the field did not take the keyboard";
    // The click may have put the cursor anywhere in the text. End moves it behind "N3", Backspace
    // leaves "N", and the two typed characters make "N9a".
    ImGuiExt::AddKeyEvent(ImGuiExt::Key::End, true);
    drawInspector(inspector);
    ImGuiExt::AddKeyEvent(ImGuiExt::Key::End, false);
    drawInspector(inspector);
    press(inspector, ImGuiExt::Key::Backspace);
    for (const char* typed : {"9", "a"}) {   // a keystroke a frame, as typing comes
        ImGuiExt::AddInputCharactersUTF8(typed);
        drawInspector(inspector);
    }

    // Each keystroke shows at once and marks the structure changed; the edit is still open.
    EXPECT_EQ(tagOf(n), "N9a");
    EXPECT_TRUE(isStructureModified(*s));
    EXPECT_EQ(stepsRecorded(*s), before) << "a step while the field is still being typed into";
    drawInspector(inspector);   // the list above the rows shows it from the next frame on
    EXPECT_EQ(preview(inspector.atomTab), "N9a") << "the list shows the old name";
    EXPECT_EQ(tagOf(nh), "N9a\u2013H31");
    EXPECT_EQ(tagOf(mine), "ring bond") << "a name the user gave stays";

    press(inspector, ImGuiExt::Key::Enter);
    drawInspector(inspector);
    EXPECT_EQ(stepsRecorded(*s), before + 1) << "Return ends the edit as one step";
    // Further frames without input must not record the finished edit a second time.
    for (int i = 0; i < 3; ++i)
        drawInspector(inspector);
    EXPECT_EQ(stepsRecorded(*s), before + 1);

    // Undo brings back the name alone (the opening state, unchanged); redo the new one.
    EXPECT_EQ(s->undoHistory->undoAction(), "Undo Action");
    drawInspector(inspector);
    EXPECT_EQ(tagOf(n), "N3");
    EXPECT_EQ(tagOf(nh), "N3\u2013H31");
    EXPECT_EQ(preview(inspector.atomTab), "N3");
    // The opening step was recorded with the flag cleared, and undo restores the flag along with
    // the name.
    EXPECT_FALSE(isStructureModified(*s));
    EXPECT_EQ(s->undoHistory->redoAction(), "Redo Action");
    drawInspector(inspector);
    EXPECT_EQ(tagOf(n), "N9a");
    EXPECT_EQ(preview(inspector.atomTab), "N9a");
    EXPECT_TRUE(isStructureModified(*s)) << "the step carries the flag of the edit";
    EXPECT_EQ(stepsRecorded(*s), before + 1) << "showing the restored state recorded a step";
}

TEST_F(InspectorRenameTest, AHeaderToggleIsAnEditAndTheSavedStepIsUnmodified)
{
    ImGuiLayerInspector inspector(&layers, context);
    inspector.retarget(InspectTarget{s, entt::to_integral(n)});
    drawInspector(inspector);
    const std::uint64_t before = stepsRecorded(*s);
    ImVec2 eye;
    // Tries three columns at each height, since the toggle's exact x depends on the layout. The
    // "###" ID finds the button whichever eye glyph it shows.
    ASSERT_TRUE(locate(inspector, {"###atomVisibility"}, {20.0f, 30.0f, 40.0f}, eye)) << "no visibility toggle";
    click(inspector, eye);
    drawInspector(inspector);
    EXPECT_FALSE(EntityHandle(s.get(), n).isVisible());
    EXPECT_TRUE(isStructureModified(*s));
    // A toggle has no open phase like a text field: the click alone completes the edit and records
    // its step.
    EXPECT_EQ(stepsRecorded(*s), before + 1);

    // Saved here: undoing past the save is a change, redoing back to it none.
    setStructureModified(*s, false);
    // Marking the save moves the unmodified point to the current step. The opening step was
    // recorded as unmodified, but now differs from what was saved, so undoing to it must answer
    // modified.
    s->undoHistory->markSaved();
    EXPECT_EQ(s->undoHistory->undoAction(), "Undo Action");
    EXPECT_TRUE(EntityHandle(s.get(), n).isVisible());
    EXPECT_TRUE(isStructureModified(*s));
    EXPECT_EQ(s->undoHistory->redoAction(), "Redo Action");
    EXPECT_FALSE(isStructureModified(*s));
}

} // namespace
