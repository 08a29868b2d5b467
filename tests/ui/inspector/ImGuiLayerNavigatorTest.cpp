// The Navigator over structures built in code, driven with the mouse in a headless frame loop:
// which groups it draws, the filters, and what clicks on rows, glyphs and the popup do.
#include "ui/inspector/ImGuiLayerNavigator.h"

#include <map>

#include "ui/properties/PropertyHost.h"
#include "InspectorFixture.h"
#include "actions/events/CameraEvents.h"
#include "chemistry/BondManager.h"
#include "kernel/crystal/CellParameters.h"
#include "scene/Components.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/contexts/UnitCellContext.h"
#include "ui/inspector/NavigatorNode.h"
#include "ui/inspector/NavigatorRows.h"

namespace {

using namespace Tolmerand::UI;
using properties_test::PropertyHost;

// Drives the Navigator with a simulated mouse and checks what comes out on two sides: the events
// it sends, collected by a listener, and the changes it makes to the structure directly. Tests do
// not know the row positions beforehand; they sweep the window, note where hovered items change,
// and click what they find. Inspecting and activating arrive as events, while visibility and
// selection are read from the entities. A click finishes by delivering pending events, so the
// collected lists can be checked as soon as it returns.
constexpr const char* kEnDash = "\xE2\x80\x93";
// Both dashes are spelled as UTF-8 bytes, three each, because the filter compares bytes: U+2013
// above joins the atoms in bond names, U+2212 is the minus sign.
constexpr const char* kMinus = "\xE2\x88\x92";

// Keeps copies of the received events in order of arrival, so a test can count them and look at
// the last one.
struct Events {
    std::vector<InspectTarget> inspected;
    std::vector<RecordUndoStepEvent> undoSteps;
    std::vector<ActivateViewEvent> activated;
    void onInspect(InspectEntityEvent& e) { inspected.push_back(e.target); }
    void onUndo(RecordUndoStepEvent& e) { undoSteps.push_back(e); }
    void onActivate(ActivateViewEvent& e) { activated.push_back(e); }
};

class NavigatorTest : public PropertyHost {
protected:
    // The base is set up first. The listeners are connected before a test creates its Navigator,
    // so no event of that window is missed.
    void SetUp() override
    {
        PropertyHost::SetUp();
        dispatcher.sink<InspectEntityEvent>().connect<&Events::onInspect>(events);
        dispatcher.sink<RecordUndoStepEvent>().connect<&Events::onUndo>(events);
        dispatcher.sink<ActivateViewEvent>().connect<&Events::onActivate>(events);
    }

    // A water-like molecule without a cell and one object of every other kind.
    void buildMolecule()
    {
        document = addDocument();
        s = addStructure(*document);
        ASSERT_TRUE(documents.setCurrent(document, s));
        oxygen = properties_test::addAtom(*s, 8, AtomKind::SceneAtom, 0, {0, 0, 0});
        hydrogen = properties_test::addAtom(*s, 1, AtomKind::SceneAtom, 0, {0.96, 0, 0});
        EntityHandle(s.get(), oxygen).setTag("O1");
        EntityHandle(s.get(), hydrogen).setTag("H1");
        // The note is what gives the Notes group its member, one of the nine groups counted
        // without empty ones.
        EntityHandle(s.get(), oxygen).setNote("water oxygen");
        bond = s->bondManager->createBond(oxygen, hydrogen, 1, BondCreationMode::Raw).entity;
        EntityHandle(s.get(), bond).setTag(std::string("O1") + kEnDash + "H1");
        box = s->boxManager.createBox().entity;
        label = s->labelManager.createLabel(1).entity;
        light = s->lightManager.createLight().entity;
        view = s->viewManager.createView().entity;
        inspector_test::resort(*s);
    }

    void drawNavigator(ImGuiLayerNavigator& navigator)
    {
        ImGuiExt::ApplyInputEvents();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 1100));
        navigator.draw();
        ImGui::Render();
    }
    // Draws two frames at the same spot, so the answer comes from a frame in which the mouse was
    // already resting there. It is 0 when no item is hovered.
    ImGuiID hoveredAt(ImGuiLayerNavigator& navigator, float x, float y)
    {
        ImGuiExt::AddMousePosEvent(x, y);
        drawNavigator(navigator);
        drawNavigator(navigator);
        return GImGui->HoveredId;
    }
    void click(ImGuiLayerNavigator& navigator, float x, float y, int button)
    {
        ImGuiExt::AddMousePosEvent(x, y);
        drawNavigator(navigator);
        ImGuiExt::AddMouseButtonEvent(button, true);
        drawNavigator(navigator);
        ImGuiExt::AddMouseButtonEvent(button, false);
        drawNavigator(navigator);
        // Comes last, so the events of this click have reached the listener before the caller
        // looks at them.
        deliver();
    }
    // Clicks once on every item met going down column 0, opening the groups on the way; answers
    // where each inspected entity's row was.
    std::map<std::uint32_t, float> sweepNames(ImGuiLayerNavigator& navigator)
    {
        // Opening a group moves only the rows below it. As the sweep goes downwards, the positions
        // stored so far stay valid.
        std::map<std::uint32_t, float> rows;
        ImGuiID last = 0;
        for (float y = 60.0f; y < 1000.0f; y += 4.0f) {
            const ImGuiID id = hoveredAt(navigator, 80.0f, y);
            // A row is higher than one step, so the same ID is met several times. A second click
            // on a group's row would close it again.
            if (id == 0 || id == last)
                continue;
            last = id;
            // Only a click that adds an entity event marks an object's row; clicks on group
            // headings leave the count as it was.
            const std::size_t before = events.inspected.size();
            click(navigator, 80.0f, y, ImGuiMouseButton_Left);
            if (events.inspected.size() > before && events.inspected.back().kind == InspectKind::Entity)
                rows.emplace(events.inspected.back().index, y + 6.0f);   // nearer the row's middle
        }
        return rows;
    }

    // The x of the row's glyph buttons, found from the right edge: V first, then S.
    std::vector<float> glyphsAt(ImGuiLayerNavigator& navigator, float y)
    {
        std::vector<float> glyphs;
        ImGuiID last = 0;
        // Stops at the second glyph, so the name further left is not taken for one.
        for (float x = 395.0f; x > 200.0f && glyphs.size() < 2; x -= 2.0f) {
            const ImGuiID id = hoveredAt(navigator, x, y);
            if (id != 0 && id != last)
                glyphs.push_back(x);
            // Set to 0 as well when the mouse is over a gap, so the next item to the left counts
            // as new.
            last = id;
        }
        return glyphs;
    }

    Events events;
    ImGuiLayerStack layers;
    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> s;
    entt::entity oxygen = entt::null, hydrogen = entt::null, bond = entt::null, box = entt::null, label = entt::null,
                 light = entt::null, view = entt::null;
};

TEST_F(NavigatorTest, WithoutStructuresOnlyTheMessageIsShown)
{
    ImGuiLayerNavigator navigator(&layers, actions);
    EXPECT_EQ(navigator.kind, 36u);
    EXPECT_EQ(navigator.drawOrder, 97);
    EXPECT_EQ(navigator.nodes.size(), 18u);
    // Set to a value that no count gives, so any counting during the draw would show.
    navigatorRowCounter = -1;
    drawNavigator(navigator);
    EXPECT_EQ(navigatorRowCounter, -1) << "no table, no groups";
    EXPECT_TRUE(navigator.structure.expired());
}

// The cases build on one another: the cell set for the last one stays in the structure, so a case
// without a cell cannot follow it. Of the 18 groups three need the cell, which leaves 15 when the
// empty ones are shown without it.
TEST_F(NavigatorTest, PeriodicGroupsNeedAValidCellWhateverShowEmptyGroupsSays)
{
    buildMolecule();
    ImGuiLayerNavigator navigator(&layers, actions);
    struct Case {
        const char* name;
        bool showEmpty;
        bool cell;
        int groups;
    };
    const Case cases[] = {
        // General, Atoms, Atom Types, Bonds, Boxes, Labels, Light Sources, Notes, Views.
        {"only the groups with members", false, false, 9},
        {"empty groups, no cell: every group but the three periodic ones", true, false, 15},
        {"empty groups and a cell: all 18", true, true, 18},
    };
    for (const Case& c : cases) {
        if (c.cell)
            inspector_test::setCubicCell(*s, 2, 5.0);
        navigator.showEmptyGroups = c.showEmpty;
        drawNavigator(navigator);
        EXPECT_EQ(navigatorRowCounter, c.groups) << c.name;
        EXPECT_EQ(navigator.structure.lock(), s);
    }
}

TEST_F(NavigatorTest, FiltersMatchBytesWithTheGroupsDashes)
{
    buildMolecule();
    const std::vector<entt::entity> bonds = s->entityLists.copyOf(&EntityLists::allBonds);
    const std::vector<entt::entity> atoms = s->entityLists.copyOf(&EntityLists::allAtoms);
    struct Case {
        const char* filter;
        const char* dash;
        const std::vector<entt::entity>* list;
        std::size_t matches;
    };
    // The typed hyphen is replaced by the dash passed in, so "O1-H1" finds the bond's tag only
    // with the en dash. "1" is part of both "O1" and "H1" and therefore matches two atoms.
    const Case cases[] = {
        {"O1-H1", kEnDash, &bonds, 1},   // a typed hyphen finds the en dash of bond names
        {"O1-H1", "", &bonds, 0},
        {"H1", "", &atoms, 1},
        {"h1", "", &atoms, 0},           // case-sensitive
        {"1", "", &atoms, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filterByTag(*s, *c.list, navigatorFilterText(c.filter, c.dash)).size(), c.matches) << c.filter;
    EXPECT_EQ(navigatorFilterText("-x", kMinus), std::string(kMinus) + "x");
    // The same replacement with the minus sign makes a typed "-x" match inside the text of an
    // operation.
    EXPECT_NE(std::string("x, " + std::string(kMinus) + "x+y, z").find(navigatorFilterText("-x", kMinus)), std::string::npos);
}

TEST_F(NavigatorTest, ClickingNamesInspectsEveryObjectAndTheViewIsActivated)
{
    buildMolecule();
    ImGuiLayerNavigator navigator(&layers, actions);
    drawNavigator(navigator);
    const std::map<std::uint32_t, float> rows = sweepNames(navigator);
    // The sweep must have found one row per object, which also shows that clicking opened the
    // groups on the way.
    for (const entt::entity e : {oxygen, hydrogen, bond, box, label, light, view})
        EXPECT_EQ(rows.count(entt::to_integral(e)), 1u) << entt::to_integral(e);
    for (const InspectTarget& t : events.inspected)
        EXPECT_EQ(t.structure.lock(), s);
    // Seven objects were clicked, but only the view's row also sends an activation, and only once.
    ASSERT_EQ(events.activated.size(), 1u);
    EXPECT_EQ(events.activated[0].camera, entt::to_integral(view));
    EXPECT_TRUE(events.undoSteps.empty()) << "inspecting records nothing";
}

// Works on one row by all its ways in: the V and S glyphs, the middle button and the popup. Only
// the deletion asks for an undo step.
TEST_F(NavigatorTest, PopupDeleteAddsOneUndoStepWhileTheGlyphsAddNone)
{
    buildMolecule();
    ImGuiLayerNavigator navigator(&layers, actions);
    drawNavigator(navigator);
    const std::map<std::uint32_t, float> rows = sweepNames(navigator);
    ASSERT_EQ(rows.count(entt::to_integral(hydrogen)), 1u);
    const float y = rows.at(entt::to_integral(hydrogen));

    const std::vector<float> glyphs = glyphsAt(navigator, y);
    ASSERT_EQ(glyphs.size(), 2u);
    // Cleared after the sweep, so the counts below belong to the glyphs and the popup alone.
    events.undoSteps.clear();
    click(navigator, glyphs[0], y, ImGuiMouseButton_Left);
    EXPECT_FALSE(EntityHandle(s.get(), hydrogen).isVisible()) << "V hides the atom";
    s->entityLists.sortPools();
    click(navigator, glyphs[1], y, ImGuiMouseButton_Left);
    EXPECT_TRUE(EntityHandle(s.get(), hydrogen).isSelected()) << "S selects it";
    EXPECT_TRUE(events.undoSteps.empty());
    s->entityLists.sortPools();

    // The middle button shows it again.
    click(navigator, 80.0f, y, ImGuiMouseButton_Middle);
    EXPECT_TRUE(EntityHandle(s.get(), hydrogen).isVisible());
    EXPECT_TRUE(events.undoSteps.empty());

    // Right-click opens that row's popup; its last item is "Delete".
    click(navigator, 80.0f, y, ImGuiMouseButton_Right);
    ASSERT_FALSE(GImGui->OpenPopupStack.empty());
    const ImGuiWindow* popup = GImGui->OpenPopupStack.back().Window;
    ASSERT_NE(popup, nullptr);
    // The middle of the popup's last line, measured up from its bottom edge: the window padding,
    // half a line of text and one pixel to spare.
    const float deleteY = popup->Pos.y + popup->Size.y - ImGui::GetStyle().WindowPadding.y - ImGui::GetFontSize() * 0.5f - 1.0f;
    click(navigator, popup->Pos.x + 20.0f, deleteY, ImGuiMouseButton_Left);
    ASSERT_EQ(events.undoSteps.size(), 1u);
    EXPECT_EQ(events.undoSteps[0].kind, 0);
    // Deleting only marks the atom and its bond. The purge below removes them, which leaves the
    // oxygen as the one atom in the list.
    EXPECT_TRUE(s->registry.all_of<Scene::DeletedComponent>(hydrogen));
    EXPECT_TRUE(s->registry.all_of<Scene::DeletedComponent>(bond)) << "with its bond";
    ASSERT_TRUE(s->deletion.purgeDeletedEntities());
    s->entityLists.sortPools();
    EXPECT_EQ(s->entityLists.copyOf(&EntityLists::allAtoms).size(), 1u);
    // Draws once more after the purge, when the atom whose row and popup were used no longer
    // exists.
    drawNavigator(navigator);
}

// A unit-cell atom's row acts on scene atoms that share its atom ID and its site. The stray has
// the same ID 2 but site 0, so it must keep its state although the ID alone would match.
TEST_F(NavigatorTest, UnitCellAtomRowsActOnTheCopiesOfTheirSiteOnly)
{
    document = addDocument();
    s = addStructure(*document);
    ASSERT_TRUE(documents.setCurrent(document, s));
    inspector_test::setCubicCell(*s, 2, 5.0);
    // The ID and the name are written straight to the entity, so the structure's lock is held
    // exclusively for these two writes.
    const auto withIds = [&](AtomKind kind, std::uint32_t atomId, std::uint32_t siteId, const char* name) {
        const entt::entity e = properties_test::addAtom(*s, 8, kind, siteId);
        std::unique_lock hold(s->lock);
        AtomEntity(s.get(), e).setAtomId(atomId);
        s->registry.emplace_or_replace<Scene::TagComponent>(e, name);
        return e;
    };
    (void)withIds(AtomKind::UnitCellAtom, 1, 1, "U1");
    const entt::entity last = withIds(AtomKind::UnitCellAtom, 2, 1, "U2");   // id n: the last one
    const entt::entity copyA = withIds(AtomKind::SceneAtom, 2, 1, "C2a");
    const entt::entity copyB = withIds(AtomKind::SceneAtom, 2, 1, "C2b");
    const entt::entity stray = withIds(AtomKind::SceneAtom, 2, 0, "made later");   // same id, no site
    inspector_test::resort(*s);

    // Taken before the click and compared afterwards, so the test does not depend on whether
    // unit-cell atoms start out visible.
    const bool lastVisible = EntityHandle(s.get(), last).isVisible();
    ImGuiLayerNavigator navigator(&layers, actions);
    drawNavigator(navigator);
    const std::map<std::uint32_t, float> rows = sweepNames(navigator);
    ASSERT_EQ(rows.count(entt::to_integral(last)), 1u);
    const std::vector<float> glyphs = glyphsAt(navigator, rows.at(entt::to_integral(last)));
    ASSERT_EQ(glyphs.size(), 2u);
    click(navigator, glyphs[0], rows.at(entt::to_integral(last)), ImGuiMouseButton_Left);
    EXPECT_FALSE(EntityHandle(s.get(), copyA).isVisible());
    EXPECT_FALSE(EntityHandle(s.get(), copyB).isVisible());
    EXPECT_TRUE(EntityHandle(s.get(), stray).isVisible()) << "an atom of no site is no copy";
    EXPECT_EQ(EntityHandle(s.get(), last).isVisible(), lastVisible) << "the row's own atom is not one of its copies";
}

TEST_F(NavigatorTest, SettingsLiveInTheWindowAndTheSelectorKeepsTheFilter)
{
    buildMolecule();
    ImGuiLayerNavigator navigator(&layers, actions);
    navigator.filter = "O1";
    navigator.showEmptyGroups = true;
    drawNavigator(navigator);
    EXPECT_EQ(navigator.filter, "O1") << "following the active structure leaves the filter";
    // A second window starts from the defaults although the first still shows empty groups, so the
    // setting is not shared between them.
    ImGuiLayerNavigator reopened(&layers, actions);
    EXPECT_FALSE(reopened.showEmptyGroups);
    EXPECT_TRUE(reopened.coloredItems);
    EXPECT_TRUE(reopened.hoveringIndicator);
}

} // namespace
