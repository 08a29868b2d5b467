// The row protocol: refresh, change, commit and Undo flags, the Undo button's appearance, the
// read-only marker, hidden self-drawn rows; and the tab framework around the rows.
#include "ui/properties/TypedPropertyRow.h"

#include "PropertyHost.h"
#include "scene/EntityHandle.h"
#include "ui/properties/EntityTab.h"
#include "ui/properties/TextRow.h"

namespace {

using namespace Tolmerand::UI;
using properties_test::PropertyHost;

// A float row over `model`: the draw callback writes `pending` when the test set one.
struct ModelRow {
    float model = 1.0f;
    float pending = 0.0f;
    bool change = false;
    int applies = 0;
    int draws = 0;
    std::unique_ptr<FloatRow> row;

    ModelRow()
    {
        using Base = TypedPropertyRow<float>;
        row = std::make_unique<FloatRow>(
            "Value", "objValue", [this](Base* r, Structure&, entt::entity) { r->snapshot = model; },
            [this](Base* r, Structure&, entt::entity) {
                ++draws;
                if (change) {
                    model = pending;
                    change = false;
                    r->modified = true;
                    r->edited = true;
                }
            },
            [this](Base*, Structure&, entt::entity) { ++applies; },
            [this](Base* r, Structure&, entt::entity) {
                model = r->snapshot;
                r->edited = true;
            },
            "A value.", "inputValue");
    }
    void set(float v)
    {
        pending = v;
        change = true;
    }
};

class PropertyRowTest : public PropertyHost {
protected:
    void SetUp() override
    {
        PropertyHost::SetUp();
        document = addDocument();
        structure = addStructure(*document);
    }
    // draw then commit in one frame, as the tab does.
    void drawAndCommit(PropertyRow& row)
    {
        frame([&] {
            row.draw(*structure, entt::null);
            button = rowButton(row);
            row.commit(*structure, entt::null);
        });
    }
    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
    RowButton button = RowButton::None;
};

TEST_F(PropertyRowTest, FlagsFollowRefreshChangeCommitAndUndo)
{
    ModelRow m;
    EXPECT_TRUE(m.row->shown && m.row->valid && m.row->undoEnabled);
    EXPECT_FALSE(m.row->modified || m.row->edited || m.row->clearButton || m.row->readOnly || m.row->selfDrawn);
    m.row->refresh(*structure, entt::null);
    drawAndCommit(*m.row);
    EXPECT_EQ(button, RowButton::None);   // freshly refreshed: no Undo
    EXPECT_EQ(m.applies, 0);              // commit after no change does nothing

    m.set(2.0f);
    drawAndCommit(*m.row);
    EXPECT_EQ(button, RowButton::Undo);   // in the very frame of the change
    EXPECT_EQ(m.applies, 1);              // apply exactly once, in the frame of the change
    EXPECT_TRUE(m.row->modified);
    EXPECT_FALSE(m.row->edited);
    drawAndCommit(*m.row);
    EXPECT_EQ(m.applies, 1);

    m.set(3.0f);
    drawAndCommit(*m.row);
    m.set(4.0f);
    drawAndCommit(*m.row);
    m.row->undo(*structure, entt::null);   // the Undo button's action
    EXPECT_FLOAT_EQ(m.model, 1.0f);        // the refresh value, not the one before the last change
    EXPECT_FALSE(m.row->modified);
    EXPECT_TRUE(m.row->edited);
    drawAndCommit(*m.row);
    EXPECT_EQ(button, RowButton::None);
    EXPECT_EQ(m.applies, 4);               // the restored value is followed up as well
}

TEST_F(PropertyRowTest, RefreshWhileModifiedDropsUndoAndKeepsTheChange)
{
    ModelRow m;
    m.row->refresh(*structure, entt::null);
    m.set(5.0f);
    drawAndCommit(*m.row);
    m.row->refresh(*structure, entt::null);
    drawAndCommit(*m.row);
    EXPECT_EQ(button, RowButton::None);
    EXPECT_FLOAT_EQ(m.model, 5.0f);
    EXPECT_FLOAT_EQ(m.row->snapshot, 5.0f);
}

TEST_F(PropertyRowTest, ReadOnlyAndUndoDisabledRowsShowNoUndo)
{
    ModelRow m;
    m.row->refresh(*structure, entt::null);
    m.row->readOnly = true;
    m.set(2.0f);
    drawAndCommit(*m.row);
    EXPECT_EQ(button, RowButton::ReadOnly);
    m.row->readOnly = false;
    m.row->undoEnabled = false;
    m.set(3.0f);
    drawAndCommit(*m.row);
    EXPECT_EQ(button, RowButton::None);
}

TEST_F(PropertyRowTest, HiddenSelfDrawnRowRunsOnlyItsCallback)
{
    ModelRow m;
    m.row->shown = false;
    m.row->selfDrawn = true;
    float before = 0.0f, after = 0.0f;
    frame([&] {
        before = ImGui::GetCursorPosY();
        m.row->draw(*structure, entt::null);
        after = ImGui::GetCursorPosY();
    });
    EXPECT_EQ(m.draws, 1);
    EXPECT_FLOAT_EQ(before, after);   // no label, no button, no 2-pixel gap
    // A hidden row that is not self-drawn is skipped by the tab but still refreshed and committed.
    EntityTab tab("Properties", 99, "TestTab");
    tab.addSection("General");
    auto hidden = std::make_unique<ModelRow>();
    hidden->row->shown = false;
    ModelRow& h = *hidden;
    tab.addRow(std::move(h.row));
    frame([&] {
        tab.refresh(*structure, entt::null);
        tab.rowGroups[0][0]->edited = true;
        tab.draw(*structure, entt::null);
        tab.commit(*structure, entt::null);
    });
    EXPECT_EQ(h.draws, 0);
    EXPECT_EQ(h.applies, 1);
}

TEST_F(PropertyRowTest, TabSectionsAreUpperCasedOpenAndCollapsedRowsStillCommit)
{
    EntityTab tab("Properties", 99, "TestTab");
    tab.addSection("General");
    tab.addSection("Style 2");
    EXPECT_EQ(tab.sections[0].header, "GENERAL");
    EXPECT_EQ(tab.sections[1].header, "STYLE 2");
    EXPECT_TRUE(tab.sections[1].treeFlags & ImGuiTreeNodeFlags_DefaultOpen);
    ModelRow m;
    ModelRow& r = m;
    tab.addRow(std::move(m.row));
    PropertyRow& row = *tab.rowGroups[1][0];
    tab.sections[1].treeFlags = 0;   // starts collapsed
    row.edited = true;
    frame([&] {
        tab.draw(*structure, entt::null);
        tab.commit(*structure, entt::null);
    });
    EXPECT_EQ(r.draws, 0);
    EXPECT_EQ(r.applies, 1);
}

TEST_F(PropertyRowTest, EntityListLabelsFollowRenamesAndAreFormattedOnlyWhenRebuilt)
{
    EntityTab tab("Properties", 99, "TestTab");
    tab.addSection("General");
    tab.listTitle = "List of Things";
    tab.hasList = true;
    const entt::entity a = structure->createEntity();
    const entt::entity b = structure->createEntity();
    EntityHandle(structure.get(), a).setTag("Same");
    EntityHandle(structure.get(), b).setTag("Same");
    drawTab(tab, *structure, b, true, {a, b});
    ASSERT_EQ(tab.listCache.size(), 2u);
    EXPECT_EQ(tab.listCache[0].label, "Same##Entry1");
    EXPECT_EQ(tab.listCache[1].label, "Same##Entry2");   // equal names, distinct IDs
    EXPECT_EQ(tab.selectedLabel, "Same##Entry2");

    // The inspected entity renamed (its Name row, an undo): the preview shows the new name.
    EntityHandle(structure.get(), b).setTag("Renamed");
    drawTab(tab, *structure, b, false, {a, b});
    EXPECT_EQ(tab.listCache[1].label, "Renamed##Entry2");
    EXPECT_EQ(tab.selectedLabel, "Renamed##Entry2");
    // Another one renamed: its entry is formatted again once the drop-down opens.
    EntityHandle(structure.get(), a).setTag("Other");
    drawTab(tab, *structure, b, false, {a, b});
    EXPECT_EQ(tab.listCache[0].label, "Same##Entry1") << "formatted again in a frame the list stays shut";
    const ImGuiID combo = ImGui::FindWindowByName("Host")->GetID("##List of ThingsList");
    bool opened = false;
    for (float y = 2.0f; y < 200.0f && !opened; y += 3.0f) {
        ImGuiExt::AddMousePosEvent(300.0f, y);
        drawTab(tab, *structure, b, false, {a, b});
        if (GImGui->HoveredId != combo)
            continue;
        ImGuiExt::AddMouseButtonEvent(0, true);
        drawTab(tab, *structure, b, false, {a, b});
        ImGuiExt::AddMouseButtonEvent(0, false);
        drawTab(tab, *structure, b, false, {a, b});
        opened = true;
    }
    ASSERT_TRUE(opened) << "the drop-down was not found";
    EXPECT_EQ(tab.listCache[0].label, "Other##Entry1");
    EXPECT_EQ(tab.selectedLabel, "Renamed##Entry2");
    ImGuiExt::AddKeyEvent(ImGuiExt::Key::Escape, true);
    drawTab(tab, *structure, b, false, {a, b});
    ImGuiExt::AddKeyEvent(ImGuiExt::Key::Escape, false);
    drawTab(tab, *structure, b, false, {a, b});

    const entt::entity c = structure->createEntity();
    drawTab(tab, *structure, b, false, {a, b, c});
    EXPECT_EQ(tab.listCache[2].label, "##Entry3");        // no name: an empty entry

    // No caption, or no list flag: no list at all.
    tab.clearEntityListCache();
    tab.hasList = false;
    drawTab(tab, *structure, b, false, {a, b});
    EXPECT_TRUE(tab.listCache.empty());
    tab.hasList = true;
    tab.listTitle.clear();
    drawTab(tab, *structure, b, false, {a, b});
    EXPECT_TRUE(tab.listCache.empty());
}

TEST_F(PropertyRowTest, TextRowFlagCombinations)
{
    auto none = [](TextRow*, Structure&, entt::entity) {};
    const TextRow editable("L", "objL", none, none, none, none, none, "", "inputL", kEditableTextFlags);
    const TextRow font("L", "objL", none, none, none, none, none, "", "inputL", kUndoTextFlags);
    const TextRow fixed("L", "objL", none, none, none, none, none, "", "inputL", kReadOnlyTextFlags);
    EXPECT_TRUE(editable.shown && editable.valid && editable.undoEnabled && editable.clearButton && !editable.readOnly);
    EXPECT_TRUE(font.undoEnabled && !font.clearButton && !font.readOnly);
    EXPECT_TRUE(fixed.readOnly && !fixed.undoEnabled && !fixed.clearButton);
    EXPECT_EQ(rowButton(fixed), RowButton::ReadOnly);
}

TEST_F(PropertyRowTest, NameRowClearAndUndo)
{
    const entt::entity named = structure->createEntity();
    const entt::entity unnamed = structure->createEntity();
    EntityHandle(structure.get(), named).setTag("O1");
    auto rowPtr = makeNameRow();
    auto& row = static_cast<TextRow&>(*rowPtr);
    EXPECT_EQ(row.objectId, "objName");
    EXPECT_EQ(row.description, "The name of the object.");

    row.refresh(*structure, named);
    row.clearText(*structure, named);
    EXPECT_EQ(EntityHandle(structure.get(), named).getTag(), "");
    EXPECT_TRUE(row.modified);   // there was a name to restore
    row.undo(*structure, named);
    EXPECT_EQ(EntityHandle(structure.get(), named).getTag(), "O1");
    EXPECT_FALSE(row.modified);

    row.refresh(*structure, unnamed);
    row.clearText(*structure, unnamed);
    EXPECT_FALSE(row.modified);   // nothing to restore: no Undo
    // A copy is independent of the prototype and of other copies.
    auto other = makeNameRow();
    EXPECT_EQ(static_cast<TextRow&>(*other).snapshot, "");
    frame([&] {
        row.draw(*structure, unnamed);
        other->draw(*structure, named);
    });
}

} // namespace
