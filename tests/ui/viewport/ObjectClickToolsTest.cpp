// The object click tools with synthetic releases: inspect with Shift, expand, delete with and
// without Ctrl, measure's list of four, and the pen stroke's undo step.
#include "ui/viewport/ObjectClickTools.h"

#include <gtest/gtest.h>

#include "ObjectToolFixture.h"

using namespace viewporttest;
namespace UI = Tolmerand::UI;

namespace {

// Drives the inspect, expand, delete, measure and pen tools with single left-button releases and
// checks what each one leaves behind. A step goes through click(), which stores the hovered entity
// in the structure and then hands the release to the tool. The outcome is read back from the
// selection, the registry or the lists the host records. Tests call host.endFrame() before they
// count undo steps, so that events queued during the clicks have been delivered.
class ObjectClickToolsTest : public ::testing::Test {
protected:
    ObjectClickToolsTest()
    {
        // a and b are bonded and form one molecule, while c has no bond. An action on a molecule
        // must therefore reach a and b, and an action on c must leave them alone.
        a = host.atom(6, {0, 0, 0});
        b = host.atom(6, {1.4, 0, 0});
        c = host.atom(8, {5, 0, 0});
        ab = host.bond(a, b);
        sortPoolsIfRequested(*host.structure);
    }
    // The release position is the same for every call; the tool learns its target from the hovered
    // entity set just before. Qt::LeftButton is the button let go and Qt::NoButton says none is
    // still down.
    bool click(UI::MouseTool& tool, entt::entity hovered)
    {
        host.hover(hovered);
        QMouseEvent release = mouse(QEvent::MouseButtonRelease, 10, 10, Qt::LeftButton, Qt::NoButton);
        return tool.click(&release);
    }
    // Deletion is checked as a mark on an entity that is still in the registry; removing it is the
    // separate purge step.
    bool deleted(entt::entity e)
    {
        std::shared_lock hold(host.structure->lock);
        return host.structure->registry.all_of<Scene::DeletedComponent>(e);
    }

    ToolHost host;
    entt::entity a, b, c, ab;
};

TEST_F(ObjectClickToolsTest, InspectShiftClickTogglesAndEmptySpaceClears)
{
    UI::InspectTool inspect(&host);
    host.keys(false, true);
    EXPECT_TRUE(click(inspect, a));
    EXPECT_EQ(host.selected(), std::vector<entt::entity>{a});
    EXPECT_TRUE(click(inspect, a));   // deselected; the Inspector keeps what it shows
    EXPECT_TRUE(host.selected().empty());
    host.endFrame();
    EXPECT_EQ(host.inspected, std::vector<std::uint32_t>{entt::to_integral(a)});
    EXPECT_EQ(host.undoSteps(SnapshotKind::Selection), 2u);

    host.keys(false, false);
    // Selects c without going through the tool, so this adds no undo step: the count goes from 2
    // to 3 by the click on empty space alone.
    host.structure->selection.setSelected(c, true);
    sortPoolsIfRequested(*host.structure);
    EXPECT_TRUE(click(inspect, entt::null));
    EXPECT_TRUE(host.selected().empty());
    host.endFrame();
    EXPECT_EQ(host.inspected.back(), 0xFFFFFFFFu);
    EXPECT_EQ(host.undoSteps(SnapshotKind::Selection), 3u);
}

TEST_F(ObjectClickToolsTest, ExpandGrowsOrCompletesAtomsOnly)
{
    UI::ExpandAtomsTool expand(&host);
    EXPECT_FALSE(click(expand, entt::null));
    EXPECT_TRUE(click(expand, a));
    host.keys(true, false);
    EXPECT_TRUE(click(expand, b));
    // A bond is still answered with true, but it reaches neither the grown nor the completed list
    // and only produces the notification.
    EXPECT_TRUE(click(expand, ab));
    host.endFrame();
    EXPECT_EQ(host.grown, (std::vector<std::vector<std::uint32_t>>{{entt::to_integral(a)}}));
    EXPECT_EQ(host.completed, (std::vector<std::vector<std::uint32_t>>{{entt::to_integral(b)}}));
    EXPECT_EQ(host.notifications, std::vector<std::string>{"Expand Atoms: Object is not an atom."});
}

TEST_F(ObjectClickToolsTest, DeleteMarksTheObjectOrWithCtrlTheMoleculeOfABond)
{
    UI::DeleteObjectsTool remove(&host);
    EXPECT_FALSE(click(remove, entt::null));
    EXPECT_TRUE(click(remove, c));
    EXPECT_TRUE(deleted(c));
    EXPECT_FALSE(deleted(a));
    host.keys(true, false);
    EXPECT_TRUE(click(remove, ab));
    EXPECT_TRUE(deleted(a));
    EXPECT_TRUE(deleted(b));
    // The messages are compared before endFrame(), so they have to arrive during the click itself.
    EXPECT_EQ(host.notifications, (std::vector<std::string>{"Deleted Object", "Deleted Molecule"}));
    host.endFrame();
    EXPECT_EQ(host.undoSteps(SnapshotKind::WholeStructure), 2u);
}

TEST_F(ObjectClickToolsTest, MeasureKeepsFourAtomsAndRestartsOnEmptySpaceOrAnotherStructure)
{
    const entt::entity d = host.atom(1, {0, 2, 0});
    const entt::entity e = host.atom(1, {0, 3, 0});
    UI::MeasureTool measure(&host);
    std::vector<std::uint32_t> published;
    measure.publishPickedAtoms = [&](const std::weak_ptr<Structure>&, const std::vector<std::uint32_t>& atoms) { published = atoms; };
    // Six clicks leave four entries: the repeated b adds nothing, and e comes when the list is
    // already full. Both clicks are still answered with true.
    for (const entt::entity x : {a, b, b, c, d, e})
        EXPECT_TRUE(click(measure, x));
    const std::vector<std::uint32_t> four = {entt::to_integral(a), entt::to_integral(b), entt::to_integral(c), entt::to_integral(d)};
    EXPECT_EQ(measure.pickedAtoms, four);
    EXPECT_EQ(published, four);
    EXPECT_EQ(host.selected().size(), 4u);
    EXPECT_TRUE(click(measure, ab));   // not an atom: list and selection cleared
    EXPECT_TRUE(measure.pickedAtoms.empty());
    EXPECT_TRUE(host.selected().empty());

    click(measure, a);
    std::shared_ptr<Structure> other = host.list.addNewStructure(StructureCreationFlags::NoDefaults).lock();
    const entt::entity o = other->atomManager.createAtom(6, {0, 0, 0}, "", AtomKind::SceneAtom).entity;
    std::swap(host.structure, other);   // the mouse is now over the other structure
    EXPECT_TRUE(click(measure, o));
    // Entity numbers are unique only within one registry, so atoms of two structures can't share a
    // list. The earlier a is dropped and the list starts again with o.
    EXPECT_EQ(measure.pickedAtoms, std::vector<std::uint32_t>{entt::to_integral(o)});
}

TEST_F(ObjectClickToolsTest, MeasureForgetsDeletedAtoms)
{
    UI::MeasureTool measure(&host);
    click(measure, a);
    click(measure, b);
    (void)host.structure->deletion.deleteEntityLocked(a);
    (void)host.structure->deletion.purgeDeletedEntities();
    // The list still names a, which the purge has removed. The click on c drops the whole list and
    // doesn't begin a new one with c, unlike the change of structure above, where the clicked atom
    // becomes the first entry.
    click(measure, c);
    EXPECT_TRUE(measure.pickedAtoms.empty());
    EXPECT_TRUE(host.selected().empty());
}

TEST_F(ObjectClickToolsTest, DrawOnScreenRecordsTheStrokeAsACameraStep)
{
    UI::DrawOnScreenTool pen(&host.tools);
    EXPECT_TRUE(click(pen, entt::null));
    // With no render view under the mouse the release is still answered with true, but the two
    // clicks together give one camera step.
    host.hovered = false;
    EXPECT_TRUE(click(pen, entt::null));
    host.endFrame();
    EXPECT_EQ(host.undoSteps(SnapshotKind::Cameras), 1u);
}

}  // namespace
