// The Previews window: its grid and picture geometry, the pictures as a headless frame draws
// them (wide ones dropped, tall ones shifted, an extent of 0 left an empty square), the active
// view's full opacity, and the size chosen in its right-click menu stored in the settings.
#include "ui/mainframe/ImGuiLayerPreviews.h"

#include <cmath>
#include <map>

#include "dialogs/DialogFixture.h"
#include "render/RenderView.h"
#include "settings/SettingsAccessors.h"
#include "settings/SettingsStore.h"
#include "imgui_ext/DockLayout.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

namespace {

constexpr const char* kWindow = "Previews###Previews";

struct Rect {
    ImVec2 min{1e9f, 1e9f};
    ImVec2 max{-1e9f, -1e9f};
    int alpha = 0;   // of the last vertex
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
};

// The bounding box of every triangle drawn with each texture id in the last frame's draw data;
// false when any vertex position is not finite.
bool texturedRects(std::map<std::uintptr_t, Rect>& rects)
{
    const ImDrawData* data = ImGui::GetDrawData();
    bool finite = true;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawVert& v : list->VtxBuffer)
            finite = finite && std::isfinite(v.pos.x) && std::isfinite(v.pos.y);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            const auto id = reinterpret_cast<std::uintptr_t>(cmd.TextureId);
            if (cmd.UserCallback != nullptr || id < 10 || id > 20)
                continue;
            Rect& r = rects[id];
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                const ImDrawVert& v = list->VtxBuffer[list->IdxBuffer[cmd.IdxOffset + i] + cmd.VtxOffset];
                r.min = ImVec2(std::min(r.min.x, v.pos.x), std::min(r.min.y, v.pos.y));
                r.max = ImVec2(std::max(r.max.x, v.pos.x), std::max(r.max.y, v.pos.y));
                r.alpha = static_cast<int>((v.col >> IM_COL32_A_SHIFT) & 0xff);
            }
        }
    }
    return finite;
}

struct Gallery : DialogFrame {
    std::vector<std::shared_ptr<Tolmerand::Vulkan::SceneViewEntry>> entries;
    ImGuiLayerPreviews* window = nullptr;

    explicit Gallery(std::uint64_t storedSize)
    {
        dockLayout().clear();
        setSettingUInt64("Previews", "Size", storedSize);
        document = documents.addDocument().lock();
        auto previews = std::make_unique<ImGuiLayerPreviews>(&layers, context);
        window = previews.get();
        layers.addPendingLayer(std::move(previews));
    }
    ~Gallery() { removeSettingGroup(settings(), "Previews"); }

    // A view of a new structure whose preview texture is `texture` (0: none) of the extent.
    std::shared_ptr<Tolmerand::Vulkan::SceneViewEntry> addView(std::uint64_t texture, float w, float h)
    {
        auto view = std::make_shared<Tolmerand::Vulkan::RenderView>(nullptr, static_cast<std::int32_t>(entries.size()));
        view->previewTexture = texture;
        view->previewSize[0] = w;
        view->previewSize[1] = h;
        auto entry = std::make_shared<Tolmerand::Vulkan::SceneViewEntry>();
        entry->view = view;
        entry->document = document;
        entry->structure = document->structures->addNewStructure(StructureCreationFlags::NoDefaultLights);
        views_.push_back(view);
        entries.push_back(entry);
        sceneViews.entries.push_back(entry);
        return entry;
    }

    // The window's content is `width` wide (a vertical scroll bar is always shown).
    void setContentWidth(float width)
    {
        frame();
        const ImGuiStyle& style = ImGui::GetStyle();
        ImGui::SetWindowSize(kWindow, ImVec2(width + 2.0f * style.WindowPadding.x + style.ScrollbarSize, 780.0f));
        ImGui::SetWindowPos(kWindow, ImVec2(0.0f, 0.0f));
        frame();
        frame();
    }

private:
    std::vector<std::shared_ptr<Tolmerand::Vulkan::RenderView>> views_;
};

} // namespace

TEST(ImGuiLayerPreviews, GridColumnsFollowTheAvailableWidth)
{
    struct Case {
        std::int32_t size;
        float scale, available;
        std::size_t views;
        int columns;
        float picture;
    };
    const Case cases[] = {
        {1, 1.0f, 300.0f, 4, 1, 128.0f},   // columns of 160
        {1, 1.0f, 400.0f, 4, 2, 128.0f},
        {1, 1.0f, 4000.0f, 1, 1, 128.0f},  // one view, one column
        {0, 2.0f, 400.0f, 9, 2, 128.0f},   // 64 at scale 2
        {2, 1.0f, 100.0f, 3, 1, 100.0f},   // narrower than a tile
        {2, 1.0f, 0.0f, 3, 1, 0.0f},
    };
    for (const Case& c : cases) {
        const PreviewGrid grid = previewGrid(c.size, c.scale, c.available, 8.0f, c.views);
        EXPECT_EQ(grid.columns, c.columns) << c.available;
        EXPECT_FLOAT_EQ(grid.picture, c.picture) << c.available;
    }
}

TEST(ImGuiLayerPreviews, PicturesKeepTheirAspectInsideTheirTile)
{
    const PreviewGrid large = previewGrid(2, 1.0f, 1000.0f, 8.0f, 1);
    struct Case {
        const char* what;
        float w, h;
        bool texture;
        float width, height, shift, drop;
        bool textured;
    };
    const Case cases[] = {
        {"square", 256, 256, true, 256, 256, 0, 0, true},
        {"wide", 256, 128, true, 256, 128, 0, 64, true},
        {"tall", 128, 256, true, 128, 256, 64, 0, true},
        {"extent 0", 0, 0, true, 256, 256, 0, 0, false},
        {"height 0", 256, 0, true, 256, 256, 0, 0, false},
        {"not a number", std::nanf(""), 256, true, 256, 256, 0, 0, false},
        {"no texture", 256, 128, false, 256, 256, 0, 0, false},
    };
    for (const Case& c : cases) {
        const PreviewPicture p = previewPicture(c.w, c.h, large, c.texture);
        EXPECT_FLOAT_EQ(p.width, c.width) << c.what;
        EXPECT_FLOAT_EQ(p.height, c.height) << c.what;
        EXPECT_FLOAT_EQ(p.shiftRight, c.shift) << c.what;
        EXPECT_FLOAT_EQ(p.drop, c.drop) << c.what;
        EXPECT_EQ(p.textured, c.textured) << c.what;
    }
}

TEST(ImGuiLayerPreviews, AFrameDrawsThePicturesInTheirPlaces)
{
    Gallery g(2);
    const auto square = g.addView(11, 256, 256);
    g.addView(12, 256, 128);
    g.addView(13, 128, 256);
    g.addView(14, 0, 0);
    g.context.activeRenderView = square;
    g.setContentWidth(600.0f);   // two columns of 288
    std::map<std::uintptr_t, Rect> rects;
    ASSERT_TRUE(texturedRects(rects));
    ASSERT_EQ(rects.count(11), 1u);
    ASSERT_EQ(rects.count(12), 1u);
    ASSERT_EQ(rects.count(13), 1u);
    EXPECT_EQ(rects.count(14), 0u);   // an empty square: nothing sampled
    const Rect& s = rects[11];
    const Rect& wide = rects[12];
    const Rect& tall = rects[13];
    EXPECT_FLOAT_EQ(s.width(), 256.0f);
    EXPECT_FLOAT_EQ(wide.width(), 256.0f);
    EXPECT_FLOAT_EQ(wide.height(), 128.0f);
    EXPECT_FLOAT_EQ(wide.min.y - s.min.y, 64.0f);        // the same row, dropped by half the difference
    EXPECT_GE(tall.min.y - wide.max.y, 64.0f);           // and as much space below it
    EXPECT_FLOAT_EQ(tall.width(), 128.0f);
    EXPECT_FLOAT_EQ(tall.height(), 256.0f);
    EXPECT_FLOAT_EQ(tall.min.x - s.min.x, 64.0f);        // the next row's first column, shifted right
    EXPECT_EQ(s.alpha, 255);                             // the active view
    EXPECT_LT(wide.alpha, 200);

    g.setContentWidth(300.0f);   // one column, scrolled to its last row
    rects.clear();
    ASSERT_TRUE(texturedRects(rects));
    ASSERT_EQ(rects.count(12), 1u);
    ASSERT_EQ(rects.count(13), 1u);
    EXPECT_FLOAT_EQ(rects[13].min.x - rects[12].min.x, 64.0f);
    EXPECT_GT(rects[13].min.y, rects[12].max.y);
}

TEST(ImGuiLayerPreviews, TheSizeSettingIsReadClampedAndStoredFromTheMenu)
{
    for (const auto& [stored, read] : {std::pair<std::uint64_t, int>{0, 0}, {2, 2}, {7, 2}}) {
        Gallery g(stored);
        EXPECT_EQ(g.window->previewSize, read) << stored;
    }

    Gallery g(1);
    g.addView(11, 256, 256);
    g.setContentWidth(300.0f);
    ImGuiIO& io = ImGui::GetIO();
    const ImVec2 inside(150.0f, 700.0f);
    g.gui.click(g.layers, inside);   // the window takes the focus
    io.MouseDown[1] = true;
    g.frame();
    io.MouseDown[1] = false;
    g.frame();
    ImGuiContext& gui = *GImGui;
    ASSERT_FALSE(gui.OpenPopupStack.empty());
    ImGuiWindow* popup = gui.OpenPopupStack.back().Window;
    ASSERT_NE(popup, nullptr);
    const ImGuiID large = popup->GetID("Large");
    // Down the popup until the item is under the mouse, then click it.
    bool found = false;
    for (float y = popup->Pos.y; y < popup->Pos.y + popup->Size.y && !found; y += 2.0f) {
        io.MousePos = ImVec2(popup->Pos.x + popup->Size.x / 2.0f, y);
        g.frame();
        found = gui.HoveredId == large;
    }
    ASSERT_TRUE(found);
    g.gui.click(g.layers, io.MousePos);
    EXPECT_EQ(g.window->previewSize, 2);
    EXPECT_EQ(getSettingUInt64("Previews", "Size", 0), 2u);
}
