// Multi-selection on 1.86: the requests of clicks with and without modifiers, a drag along the
// rows, Escape and Ctrl+A, applied to a plain vector of states as a window applies them.
#include "imgui_ext/MultiSelect.h"

#include <vector>

#include "ui/GuiFrameFixture.h"
#include "imgui_ext/InputQueue.h"

namespace {

using ImGuiExt::Key;

// Each draw() runs one frame of an eight-row list and feeds the requests back into selected, so a
// test queues input, draws and then compares selected and lastAnchor. The row centres are recorded
// while drawing, which is why a frame has to run before click() can aim at a row.
struct MultiSelect : GuiFrameFixture {
    static constexpr int kItems = 8;
    std::vector<bool> selected = std::vector<bool>(kItems, false);
    std::vector<ImVec2> centres = std::vector<ImVec2>(kItems);
    std::int64_t lastAnchor = -1;
    int requestsSeen = 0;

    // Requests are applied in the order given, so a SetAll to false followed by a range leaves
    // just that range selected. Ranges include both ends and index the vector unchecked, so they
    // must stay within 0 to kItems - 1.
    void apply(const ImGuiExt::MultiSelectIO& io)
    {
        for (const ImGuiExt::SelectionRequest& r : io.requests) {
            ++requestsSeen;
            if (r.type == ImGuiExt::SelectionRequestType::SetAll)
                selected.assign(kItems, r.selected);
            else
                for (std::int64_t i = r.rangeFirstItem; i <= r.rangeLastItem; ++i)
                    selected[static_cast<std::size_t>(i)] = r.selected;
        }
    }
    void draw()
    {
        frame([&] {
            // Requests from the start of the list are applied before the rows are drawn, so the
            // state each row reads below already includes them.
            apply(*ImGuiExt::BeginMultiSelect(ImGuiExt::MultiSelectFlags_ClearOnEscape | ImGuiExt::MultiSelectFlags_BoxSelect1d
                                                  | ImGuiExt::MultiSelectFlags_ScopeWindow,
                                              kItems));
            for (int i = 0; i < kItems; ++i) {
                // All rows share the label "row", so the pushed index is what gives each its own
                // ID.
                ImGui::PushID(i);
                const bool state = selected[static_cast<std::size_t>(i)];
                ImGui::Selectable("row", state);
                const ImVec2 a = ImGui::GetItemRectMin();
                const ImVec2 b = ImGui::GetItemRectMax();
                centres[static_cast<std::size_t>(i)] = ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
                ImGuiExt::MultiSelectItem(i, state);
                ImGui::PopID();
            }
            const ImGuiExt::MultiSelectIO* end = ImGuiExt::EndMultiSelect();
            // The anchor is taken from the result of the end call, so it reflects the clicks
            // handled in this very frame.
            lastAnchor = end->rangeSrcItem;
            apply(*end);
        });
    }
    // Spreads a click over four frames: pointer and modifiers first, then press, release, and the
    // modifiers' release. The modifiers therefore stay down for the whole click, and the pointer
    // already rests on the row when the button goes down.
    void click(int row, std::initializer_list<Key> mods = {})
    {
        for (const Key k : mods)
            ImGuiExt::AddKeyEvent(k, true);
        ImGuiExt::AddMousePosEvent(centres[static_cast<std::size_t>(row)].x, centres[static_cast<std::size_t>(row)].y);
        draw();
        ImGuiExt::AddMouseButtonEvent(0, true);
        draw();
        ImGuiExt::AddMouseButtonEvent(0, false);
        draw();
        for (const Key k : mods)
            ImGuiExt::AddKeyEvent(k, false);
        draw();
    }
    // The key goes down with its modifiers and is drawn once. The releases are then queued
    // together and given two frames, because the queue may spread events over several frames.
    void press(Key key, std::initializer_list<Key> mods = {})
    {
        for (const Key k : mods)
            ImGuiExt::AddKeyEvent(k, true);
        ImGuiExt::AddKeyEvent(key, true);
        draw();
        ImGuiExt::AddKeyEvent(key, false);
        for (const Key k : mods)
            ImGuiExt::AddKeyEvent(k, false);
        draw();
        draw();
    }
    std::vector<bool> states(std::initializer_list<int> on) const
    {
        std::vector<bool> out(kItems, false);
        for (const int i : on)
            out[static_cast<std::size_t>(i)] = true;
        return out;
    }
};

TEST_F(MultiSelect, ClicksWithModifiersMoveTheAnchorAndSetStates)
{
    // Without a first frame every centre would still be (0, 0) and the clicks would miss their
    // rows.
    draw();
    draw();
    struct Step {
        int row;
        std::initializer_list<Key> mods;
        std::initializer_list<int> expected;
        std::int64_t anchor;
    };
    // The steps share one running selection, so their order matters. Ctrl on row 3 deselects it
    // but makes it the anchor; Ctrl+Shift on row 6 then adds 3 to 6, which brings row 3 back;
    // Shift on row 1 replaces everything with 1 to 3, a range running upwards from the same
    // anchor.
    const Step steps[] = {
        {2, {}, {2}, 2},                                  // a click selects the row alone
        {5, {Key::ModShift}, {2, 3, 4, 5}, 2},            // Shift: the range from the anchor
        {0, {Key::ModCtrl}, {0, 2, 3, 4, 5}, 0},          // Ctrl: toggles one row, which becomes the anchor
        {3, {Key::ModCtrl}, {0, 2, 4, 5}, 3},             // Ctrl on a selected row deselects it
        {6, {Key::ModCtrl, Key::ModShift}, {0, 2, 3, 4, 5, 6}, 3},   // Ctrl+Shift adds the range
        {1, {Key::ModShift}, {1, 2, 3}, 3},               // Shift alone replaces the selection
        {7, {}, {7}, 7},
    };
    for (const Step& step : steps) {
        click(step.row, step.mods);
        EXPECT_EQ(selected, states(step.expected)) << "row " << step.row;
        EXPECT_EQ(lastAnchor, step.anchor) << "row " << step.row;
    }
}

TEST_F(MultiSelect, EscapeClearsCtrlASelectsAllAndADragSelectsTheRowsBetween)
{
    draw();
    draw();
    click(1);
    press(Key::A, {Key::ModCtrl});
    EXPECT_EQ(selected, std::vector<bool>(kItems, true));
    press(Key::Escape);
    EXPECT_EQ(selected, std::vector<bool>(kItems, false));

    // Press on row 2, drag down to row 5 and back up to row 4, release.
    ImGuiExt::AddMousePosEvent(centres[2].x, centres[2].y);
    draw();
    ImGuiExt::AddMouseButtonEvent(0, true);
    draw();
    EXPECT_EQ(selected, states({2}));
    // Going to row 5 before row 4 checks that the selection shrinks again: 2 to 5 must become 2 to
    // 4, not keep the furthest row reached.
    for (const int row : {3, 5, 4}) {
        ImGuiExt::AddMousePosEvent(centres[static_cast<std::size_t>(row)].x + 3.0f, centres[static_cast<std::size_t>(row)].y);
        draw();
        draw();
    }
    EXPECT_EQ(selected, states({2, 3, 4}));
    ImGuiExt::AddMouseButtonEvent(0, false);
    draw();
    // After the release, moving the mouse changes nothing.
    ImGuiExt::AddMousePosEvent(centres[7].x, centres[7].y);
    draw();
    draw();
    EXPECT_EQ(selected, states({2, 3, 4}));
    // The anchor stays on the row where the press began, not where the drag ended.
    EXPECT_EQ(lastAnchor, 2);
}

TEST_F(MultiSelect, TheAnchorIsForgottenWhenTheListShrinksBelowIt)
{
    draw();
    draw();
    click(6);
    EXPECT_EQ(lastAnchor, 6);
    // This frame bypasses draw(), which passes kItems, to announce three items. Row 6 lies outside
    // 0 to 2, so the anchor must already read -1 at the start of the list, with no request made.
    frame([&] {
        const ImGuiExt::MultiSelectIO* begin = ImGuiExt::BeginMultiSelect(0, 3);
        EXPECT_EQ(begin->rangeSrcItem, -1);
        EXPECT_TRUE(begin->requests.empty());
        EXPECT_EQ(ImGuiExt::EndMultiSelect()->rangeSrcItem, -1);
    });
}

}  // namespace
