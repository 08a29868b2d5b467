// The Inspector over structures built in code: which heading and tab each target shows, how the
// target follows the active structure, the entity-list choice, and the refresh of operation and
// atom-type targets.
#include "ui/inspector/ImGuiLayerInspector.h"

#include "ui/properties/PropertyHost.h"
#include "InspectorFixture.h"
#include "kernel/crystal/CellParameters.h"
#include "kernel/crystal/SymmetryOperation.h"
#include "scene/contexts/SceneContext.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/contexts/UnitCellContext.h"

namespace {

using namespace Tolmerand::UI;
using properties_test::PropertyHost;

constexpr std::uint32_t kNull = 0xFFFFFFFFu;

class InspectorTest : public PropertyHost {
protected:
    void drawInspector(ImGuiLayerInspector& inspector)
    {
        ImGuiExt::ApplyInputEvents();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 1100));
        inspector.draw();
        ImGui::Render();
    }
    std::shared_ptr<Structure> activeStructure()
    {
        std::shared_ptr<Document> document = addDocument();
        std::shared_ptr<Structure> structure = addStructure(*document);
        EXPECT_TRUE(documents.setCurrent(document, structure));
        return structure;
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
    EXPECT_TRUE(inspector.needsRefresh);

    const std::shared_ptr<Structure> s = activeStructure();
    ImGuiLayerInspector fresh(&layers, context);
    drawInspector(fresh);   // the very first frame already follows the active structure
    EXPECT_EQ(fresh.shownHeading, "Structure Properties");
    EXPECT_EQ(fresh.target.structure.lock(), s);
    EXPECT_EQ(fresh.target.index, kNull);
    EXPECT_FALSE(fresh.needsRefresh);
}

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
        EXPECT_NE(inspector.needsRefresh, c.shown) << c.name;
        EXPECT_EQ(inspector.target.index, c.index) << c.name;
    }
    EXPECT_EQ(inspector.atomTab.entity, atom);   // each tab was refreshed for its own target
    EXPECT_EQ(inspector.boxTab.entity, box);
    EXPECT_EQ(classifyEntity(*s, light), EntitySection::Light);
    EXPECT_EQ(classifyEntity(*s, au), EntitySection::AsymmetricUnitAtom);
}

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
    ASSERT_TRUE(s->deletion.purgeDeletedEntities());
    s->entityLists.sortPools();
    inspector.needsRefresh = true;
    drawInspector(inspector);
    EXPECT_EQ(inspector.shownHeading, "Structure Properties");
    EXPECT_EQ(inspector.target.index, entt::to_integral(atom)) << "the stale index is kept";
}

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

TEST_F(InspectorTest, OperationAndAtomTypeTargetsCutTheirIndexAndSelectTheEntry)
{
    const std::shared_ptr<Structure> s = activeStructure();
    inspector_test::setCubicCell(*s, 4700, 4.0);   // P m m m: eight operations
    (void)properties_test::addAtom(*s, 8, AtomKind::SceneAtom, 0);
    inspector_test::resort(*s);
    std::vector<std::string> texts;
    {
        std::shared_lock hold(s->lock);
        for (const SymmetryOperation& op : getUnitCellContext(*s)->spaceGroupData.operations)
            texts.push_back(symmetryOperationToText(op));
    }
    ASSERT_GE(texts.size(), 4u);

    ImGuiLayerInspector inspector(&layers, context);
    inspector.retarget(InspectTarget{s, 3, InspectKind::SymmetryOperation});
    drawInspector(inspector);
    EXPECT_EQ(inspector.symOpTab.selectedOperation, 3u);
    EXPECT_EQ(inspector.symOpTab.listCache.size(), texts.size());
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

} // namespace
