// The input event queue over 1.86's input state: what is dropped, the trickle that keeps a
// press and a release of one frame apart, keys and modifiers in io.
#include "imgui_ext/InputQueue.h"

#include <gtest/gtest.h>
#include <imgui.h>

using ImGuiExt::Key;

namespace {

struct QueueFixture : testing::Test {
    void SetUp() override { context = ImGui::CreateContext(); }
    void TearDown() override
    {
        ImGuiExt::DiscardInputEvents(context);
        ImGui::DestroyContext(context);
    }
    ImGuiContext* context = nullptr;
};

} // namespace

TEST_F(QueueFixture, PressAndReleaseOfOneFrameArriveInTwoFrames)
{
    ImGuiIO& io = ImGui::GetIO();
    ImGuiExt::AddMousePosEvent(10, 20);
    ImGuiExt::AddMouseButtonEvent(0, true);
    ImGuiExt::AddMouseButtonEvent(1, true);  // another button may change in the same frame
    ImGuiExt::AddMouseButtonEvent(0, false);
    ImGuiExt::AddMousePosEvent(30, 40);
    ImGuiExt::ApplyInputEvents();
    EXPECT_EQ(io.MousePos.x, 10.0f);
    EXPECT_TRUE(io.MouseDown[0]);
    EXPECT_TRUE(io.MouseDown[1]);
    EXPECT_EQ(ImGuiExt::PendingInputEvents(), 2u);
    ImGuiExt::ApplyInputEvents();
    EXPECT_FALSE(io.MouseDown[0]);
    EXPECT_EQ(io.MousePos.x, 10.0f); // a move after a button change waits one more frame
    ImGuiExt::ApplyInputEvents();
    EXPECT_EQ(io.MousePos.y, 40.0f);
    EXPECT_EQ(ImGuiExt::PendingInputEvents(), 0u);

    // A key pressed and released at once, with its text: down and text first, up next frame.
    ImGuiExt::AddKeyEvent(Key::W, true);
    ImGuiExt::AddInputCharactersUTF8("w");
    ImGuiExt::AddKeyEvent(Key::W, false);
    ImGuiExt::ApplyInputEvents();
    EXPECT_TRUE(ImGuiExt::IsKeyDown(Key::W));
    ASSERT_EQ(io.InputQueueCharacters.Size, 1);
    EXPECT_EQ(io.InputQueueCharacters[0], 'w');
    ImGuiExt::ApplyInputEvents();
    EXPECT_FALSE(ImGuiExt::IsKeyDown(Key::W));
}

TEST_F(QueueFixture, DropsWhatTheLaterReleaseDrops)
{
    ImGuiExt::AddKeyEvent(Key::None, true);
    ImGuiExt::AddMouseWheelEvent(0.0f, 0.0f);
    ImGuiExt::AddMouseButtonEvent(7, true);
    EXPECT_EQ(ImGuiExt::PendingInputEvents(), 0u);
    ImGuiExt::SetAppAcceptingEvents(false);
    ImGuiExt::AddMousePosEvent(1, 1);
    ImGuiExt::AddInputCharactersUTF8("abc");
    EXPECT_EQ(ImGuiExt::PendingInputEvents(), 0u);
    ImGuiExt::SetAppAcceptingEvents(true);
    for (std::size_t i = 0; i < ImGuiExt::kMaxQueuedEvents + 10; ++i)
        ImGuiExt::AddMousePosEvent(1, 1);
    EXPECT_EQ(ImGuiExt::PendingInputEvents(), ImGuiExt::kMaxQueuedEvents);

    // Without a context every call is a no-op.
    ImGui::SetCurrentContext(nullptr);
    ImGuiExt::AddKeyEvent(Key::A, true);
    ImGuiExt::ApplyInputEvents();
    EXPECT_FALSE(ImGuiExt::IsKeyDown(Key::A));
    ImGui::SetCurrentContext(context);
}

TEST_F(QueueFixture, KeysModifiersWheelAndText)
{
    ImGuiIO& io = ImGui::GetIO();
    ImGuiExt::AddKeyEvent(Key::ModCtrl, true);
    ImGuiExt::AddKeyEvent(Key::ModShift, true);
    ImGuiExt::AddKeyEvent(Key::Enter, true);
    ImGuiExt::AddMouseWheelEvent(-1.0f, 1.0f);
    ImGuiExt::AddInputCharactersUTF8("\xC3\xA9\xE2\x82\xAC"); // é €, one frame after the wheel
    ImGuiExt::ApplyInputEvents();
    EXPECT_EQ(io.InputQueueCharacters.Size, 0);
    ImGuiExt::ApplyInputEvents();
    EXPECT_TRUE(io.KeyCtrl);
    EXPECT_TRUE(io.KeyShift);
    EXPECT_FALSE(io.KeyAlt);
    EXPECT_TRUE(io.KeysDown[io.KeyMap[ImGuiKey_Enter]]);
    EXPECT_EQ(io.KeyMap[ImGuiKey_Tab], static_cast<int>(Key::Tab));
    EXPECT_EQ(io.MouseWheel, 1.0f);
    EXPECT_EQ(io.MouseWheelH, -1.0f);
    ASSERT_EQ(io.InputQueueCharacters.Size, 2);
    EXPECT_EQ(io.InputQueueCharacters[0], 0x00E9);
    EXPECT_EQ(io.InputQueueCharacters[1], 0x20AC);
}

// What a slow frame lets pile up arrives in one frame where the GUI can take it so: wheel notches
// add up, and while a text field has the keyboard a typed line (its keys, Shift and Space
// included) goes in at once, up to a key that edits the field, whose text waits a frame because
// the field reads the text before the keys.
TEST_F(QueueFixture, WheelNotchesAddUpAndATypedLineReachesATextFieldInOneFrame)
{
    ImGuiIO& io = ImGui::GetIO();
    for (int i = 0; i < 5; ++i)
        ImGuiExt::AddMouseWheelEvent(0.0f, -1.0f);
    ImGuiExt::ApplyInputEvents();
    EXPECT_EQ(io.MouseWheel, -5.0f);
    EXPECT_EQ(ImGuiExt::PendingInputEvents(), 0u);

    const auto type = [](Key key, const char* text) {
        ImGuiExt::AddKeyEvent(key, true);
        ImGuiExt::AddInputCharactersUTF8(text);
        ImGuiExt::AddKeyEvent(key, false);
    };
    const auto line = [&] {
        ImGuiExt::AddKeyEvent(Key::LeftShift, true);
        ImGuiExt::AddKeyEvent(Key::ModShift, true);
        type(Key::H, "H");
        ImGuiExt::AddKeyEvent(Key::ModShift, false);
        ImGuiExt::AddKeyEvent(Key::LeftShift, false);
        type(Key::I, "i");
        type(Key::Space, " ");
        type(Key::I, "i");
        ImGuiExt::AddKeyEvent(Key::Backspace, true);
        type(Key::X, "x");
    };
    const auto characters = [&] {
        std::string text;
        for (int i = 0; i < io.InputQueueCharacters.Size; ++i)
            text += static_cast<char>(io.InputQueueCharacters[i]);
        io.InputQueueCharacters.resize(0);
        return text;
    };
    io.WantTextInput = true;
    line();
    ImGuiExt::ApplyInputEvents();
    EXPECT_EQ(characters(), "Hi i");
    EXPECT_FALSE(io.KeyShift);
    ImGuiExt::ApplyInputEvents();
    EXPECT_TRUE(ImGuiExt::IsKeyDown(Key::Backspace));
    EXPECT_EQ(characters(), "") << "the text after Backspace went in with it";
    ImGuiExt::ApplyInputEvents();
    EXPECT_EQ(characters(), "x");
    ImGuiExt::AddKeyEvent(Key::Backspace, false);
    ImGuiExt::ApplyInputEvents();

    // With no text field the keys keep their frames: the second I waits for the first's release.
    io.WantTextInput = false;
    line();
    ImGuiExt::ApplyInputEvents();
    EXPECT_EQ(characters(), "H");
}
