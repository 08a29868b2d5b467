// The frame the list windows share, through the Atoms list in a headless GUI context: a copy
// menu entry puts a non-empty text on the clipboard with a toast and leaves both alone for no
// rows; a structure switch clears the search; long lists sort on a worker and the order arrives.
#include "ui/tools/TableWindowFrame.h"

#include "ListWindowFixture.h"
#include "base/Notifications.h"
#include "scene/Components.h"
#include "scene/EntityHandle.h"
#include "scene/atoms/AtomManager.h"
#include "ui/tools/ImGuiLayerAtomList.h"

#include <fmt/format.h>

namespace {

using namespace Tolmerand::UI;

struct TableWindowFrameTest : ListWindowFixture {
    void SetUp() override
    {
        ListWindowFixture::SetUp();
        for (const char* name : {"O2", "C1", "O10"})
            structure->atomManager.createAtom(8, {0, 0, 0}, name, AtomKind::SceneAtom);
        clearNotifications();
        drawFrame(window);
    }
    std::string labels()
    {
        std::string out;
        for (const entt::entity e : window.rows)
            out += EntityHandle(structure.get(), e).getTag() + " ";
        return out;
    }
    // Opens the copy popup as its button would and clicks its first entry ("… as Text").
    void copyAsText()
    {
        ImGuiExt::AddMousePosEvent(100, 120);
        drawFrame(window);
        ImGuiWindow* atoms = ImGui::FindWindowByName("Atoms###Atoms");
        ASSERT_NE(atoms, nullptr);
        const ImGuiID popup = atoms->GetID("##CopyAtoms");
        frame([] {}, [&] {
            ImGui::OpenPopupEx(popup);
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(600, 500));
            window.draw();
        });
        ImGuiWindow* menu = ImGui::FindWindowByName(fmt::format("##Popup_{:08x}", popup).c_str());
        ASSERT_NE(menu, nullptr);
        const ImVec2 item(menu->Pos.x + ImGui::GetStyle().WindowPadding.x + 20.0f,
                          menu->Pos.y + ImGui::GetStyle().WindowPadding.y + ImGui::GetFontSize() * 0.5f);
        clickAt(window, item);
    }
    std::string clipboard()
    {
        std::string text;
        frame([&] { text = ImGui::GetClipboardText(); });
        return text;
    }

    ImGuiLayerAtomList window{nullptr, documents, nullptr, &actions};
};

TEST_F(TableWindowFrameTest, ACopyOfNoRowsLeavesTheClipboardAndShowsNoToast)
{
    frame([] { ImGui::SetClipboardText("before"); });
    window.filter = "nothing matches";
    drawFrame(window);
    ASSERT_TRUE(window.rows.empty());
    copyAsText();
    EXPECT_EQ(clipboard(), "before");
    EXPECT_TRUE(notifications().empty());

    window.filter.clear();
    drawFrame(window);
    ASSERT_EQ(window.rows.size(), 3u);
    copyAsText();
    EXPECT_EQ(clipboard(), window.copyText(TableCopyFormat::Text));
    const std::vector<Toast> toasts = notifications();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, "Atom list successfully copied to clipboard.");
    EXPECT_EQ(toasts[0].durationMs, 2000u);
    EXPECT_EQ(toasts[0].type, ToastType::Success);
    EXPECT_EQ(toasts[0].flags, 0u);
}

TEST_F(TableWindowFrameTest, AStructureSwitchClearsTheSearchAndRebuilds)
{
    window.filter = 'O';  // a char: "O" makes GCC 12 at -O3 warn of an overlap
    drawFrame(window);
    EXPECT_EQ(window.rows.size(), 2u);
    const std::shared_ptr<Structure> other = document->structures->addNewStructure(StructureCreationFlags::NoDefaults).lock();
    other->atomManager.createAtom(1, {0, 0, 0}, "H1", AtomKind::SceneAtom);
    ASSERT_TRUE(documents.setCurrent(document, other));
    (void)sortPoolsIfRequested(*other);
    drawFrame(window);
    EXPECT_TRUE(window.filter.empty());
    EXPECT_EQ(window.appliedFilter, "");
    EXPECT_EQ(window.rows.size(), 1u);
    EXPECT_EQ(window.structure.lock(), other);
}

TEST_F(TableWindowFrameTest, APendingDeletionRebuildsTheRowsOfAnUnchangedQuery)
{
    window.filter = 'O';
    drawFrame(window);
    ASSERT_EQ(labels(), "O2 O10 ");
    const entt::entity gone = window.rows[1];
    {
        std::unique_lock hold(structure->lock);
        structure->registry.emplace<Scene::DeletedComponent>(gone);
    }
    requestPoolResort(*structure);   // the derived lists leave the marked atom out
    drawFrame(window);
    EXPECT_EQ(labels(), "O2 ");
}

TEST_F(TableWindowFrameTest, LongListsSortOnAWorkerAndTheOrderArrives)
{
    window.inlineSortRows = 1;
    for (const bool ascending : {true, false}) {
        sortBy(kAtomLabelColumn, ascending);
        drawFrame(window);
        window.finishSort();
        EXPECT_FALSE(window.sortPending());
        EXPECT_EQ(labels(), ascending ? "C1 O10 O2 " : "O2 O10 C1 ");
    }
    // A rebuild while a sort runs drops that sort's order; the rebuilt rows are sorted anew.
    sortBy(kAtomLabelColumn, true);
    drawFrame(window);
    window.needsRebuild = true;
    drawFrame(window);
    window.finishSort();
    // Whether the first sort ended before the rebuild's frame or not, the rebuilt rows are
    // sorted by the next frame at the latest.
    drawFrame(window);
    window.finishSort();
    EXPECT_FALSE(window.needsSort);
    EXPECT_EQ(labels(), "C1 O10 O2 ");
}

}  // namespace
