/*
 * Adds a few widgets to Dear ImGui, together with a way for code that waits on the clock to ask
 * for another frame. The delayed hover test and the caret blink both work out how many seconds
 * remain until their picture changes and hand that to the wake request, which keeps the shortest
 * wait of the current frame. Whoever runs the frame loop collects it once, before the next frame
 * begins. The drawing widgets stand apart from this: they reserve their space first and then paint
 * straight into the window's draw list.
 */
#include "imgui_ext/ExtraWidgets.h"

#include <cmath>             // std::fmod
#include <imgui_internal.h>  // GImGui, ImGuiWindow, ItemSize, ItemAdd, RenderFrame, ImHashData

namespace ImGuiExt {

namespace {

// The single hover being timed. Hovering another item overwrites it, so returning to the first
// item starts its delay again.
struct HoverRecord {
    ImGuiContext* context = nullptr;
    ImGuiID item = 0;
    int lastFrame = -1;
    double start = 0.0;
};

HoverRecord& hoverRecord()
{
    static HoverRecord record; // GUI thread only, like the context it tracks
    return record;
}

// The earliest frame asked for in frame `frame` of `context`; `wait` below 0 while none.
struct WakeRecord {
    ImGuiContext* context = nullptr;
    int frame = -1;
    double wait = -1.0;
};

WakeRecord& wakeRecord()
{
    static WakeRecord record; // GUI thread only
    return record;
}

} // namespace

bool IsItemHoveredDelayed(ImGuiHoveredFlags flags, float delay)
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || !ImGui::IsItemHovered(flags))
        return false;
    ImGuiContext& g = *context;
    ImGuiID item = g.LastItemData.ID;
    // Items without an id, such as plain text, are told apart by their rectangle, seeded with the
    // window's id. If such an item moves, by scrolling for instance, it counts as a new one and
    // its delay restarts.
    if (item == 0 && g.CurrentWindow != nullptr)
        item = ImHashData(&g.LastItemData.Rect, sizeof(ImRect), g.CurrentWindow->ID);
    HoverRecord& record = hoverRecord();
    // Hovered in this frame or the one before; a frame count ahead is another context's at the
    // same address, whose record does not carry over.
    const bool continued = record.context == context && record.item == item
                           && (record.lastFrame == g.FrameCount - 1 || record.lastFrame == g.FrameCount);
    if (!continued) {
        record.context = context;
        record.item = item;
        record.start = g.Time;
    }
    record.lastFrame = g.FrameCount;
    // With a delay of 0.5 and a hover begun at 10.0, time 10.2 leaves 0.3 and asks for a frame
    // then; from 10.5 on the answer is true.
    const double left = static_cast<double>(delay) - (g.Time - record.start);
    // Without this request, a loop that draws only on input would not reach the end of the delay
    // while the pointer rests.
    if (left > 0.0)
        RequestFrameAfter(left);
    return left <= 0.0;
}

void RequestFrameAfter(double seconds)
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr)
        return;
    WakeRecord& record = wakeRecord();
    // Negative values and NaN both become 0, so a stored request never looks like the -1 that
    // marks none.
    const double wait = seconds > 0.0 ? seconds : 0.0;
    // Waits of 0.5, 0.3 and 0.8 in one frame leave 0.3. A record from an earlier frame or another
    // context is replaced whatever its wait.
    if (record.context != context || record.frame != context->FrameCount || record.wait < 0.0 || wait < record.wait)
        record = {context, context->FrameCount, wait};
}

double TakeFrameWait()
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    WakeRecord& record = wakeRecord();
    if (context == nullptr || record.context != context || record.frame != context->FrameCount)
        return -1.0;
    const double wait = record.wait;
    // Taking the wait empties the record: a second call in the same frame answers -1 unless
    // something asked again in between.
    record.wait = -1.0;
    return wait;
}

void RequestCaretBlinkFrame()
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || !context->IO.ConfigInputTextCursorBlink)
        return;
    const ImGuiInputTextState& state = context->InputTextState;
    // The text state can outlast the editing, so its id must also be the active one; otherwise no
    // caret is blinking.
    if (state.ID == 0 || context->ActiveId != state.ID)
        return;
    // The caret of 1.86's InputText: shown while its clock is below 0 (just after an edit), then
    // 0.8 s of every 1.2 s.
    const double anim = state.CursorAnim;
    if (anim < 0.0) {
        RequestFrameAfter(-anim);
        return;
    }
    const double phase = std::fmod(anim, 1.2);
    // A clock of 1.5 gives phase 0.3, so the caret hides in 0.5 s; at phase 1.0 it shows again in
    // 0.2 s.
    RequestFrameAfter(phase <= 0.8 ? 0.8 - phase : 1.2 - phase);
}

// After true the caller must call ImGui::EndTooltip; after false it must not, as no tooltip was
// begun.
bool BeginItemTooltip(float delay)
{
    if (!IsItemHoveredDelayed(ImGuiHoveredFlags_AllowWhenDisabled, delay))
        return false;
    ImGui::BeginTooltip();
    return true;
}

void SeparatorText(const char* label)
{
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems)
        return;
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 padding(20.0f, 3.0f); // the later release's SeparatorTextPadding
    const float thickness = 3.0f;      // and its SeparatorTextBorderSize
    // Text after "##" is not measured, so a label of only "##x" has width 0 and gets one unbroken
    // line.
    const ImVec2 labelSize = ImGui::CalcTextSize(label, nullptr, true);
    const ImVec2 pos = window->DC.CursorPos;
    const float width = ImGui::GetContentRegionAvail().x;
    const ImRect bb(pos, ImVec2(pos.x + width, pos.y + labelSize.y + 2.0f * padding.y));
    // Space is reserved before the clipping test, so a separator scrolled out of view still keeps
    // the layout below it in place.
    ImGui::ItemSize(bb.GetSize(), 0.0f);
    if (!ImGui::ItemAdd(bb, 0))
        return;
    const float lineY = ImFloor(bb.Min.y + bb.GetHeight() * 0.5f);
    const float textX = bb.Min.x + padding.x;
    const ImU32 color = ImGui::GetColorU32(ImGuiCol_Separator);
    ImDrawList* draw = window->DrawList;
    if (labelSize.x > 0.0f) {
        if (textX - style.ItemSpacing.x > bb.Min.x)
            draw->AddLine(ImVec2(bb.Min.x, lineY), ImVec2(textX - style.ItemSpacing.x, lineY), color, thickness);
        ImGui::RenderTextClipped(ImVec2(textX, bb.Min.y + padding.y), bb.Max, label, nullptr, &labelSize);
    }
    const float rightX = labelSize.x > 0.0f ? textX + labelSize.x + style.ItemSpacing.x : bb.Min.x;
    if (rightX < bb.Max.x)
        draw->AddLine(ImVec2(rightX, lineY), ImVec2(bb.Max.x, lineY), color, thickness);
}

void ImageWithBg(ImTextureID texture, const ImVec2& size, const ImVec2& uv0, const ImVec2& uv1, const ImVec4& bgColor,
                 const ImVec4& tintColor)
{
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems)
        return;
    const float border = 1.0f;
    const ImVec2 pos = window->DC.CursorPos;
    // `size` is the image alone; the border adds a pixel on each side, so 64 × 64 takes up 66 ×
    // 66.
    const ImRect bb(pos, ImVec2(pos.x + size.x + 2.0f * border, pos.y + size.y + 2.0f * border));
    ImGui::ItemSize(bb);
    if (!ImGui::ItemAdd(bb, 0))
        return;
    const ImVec2 imageMin(bb.Min.x + border, bb.Min.y + border);
    const ImVec2 imageMax(bb.Max.x - border, bb.Max.y - border);
    if (bgColor.w > 0.0f)
        window->DrawList->AddRectFilled(imageMin, imageMax, ImGui::GetColorU32(bgColor));
    window->DrawList->AddImage(texture, imageMin, imageMax, uv0, uv1, ImGui::GetColorU32(tintColor));
    window->DrawList->AddRect(bb.Min, bb.Max, ImGui::GetColorU32(ImGuiCol_Border), 0.0f, 0, border);
}

void ProgressBar(float fraction, const ImVec2& size, const char* overlay)
{
    // Written as a negation so that NaN also goes to the library's bar; only truly negative
    // fractions get the moving segment.
    if (!(fraction < 0.0f)) {
        ImGui::ProgressBar(fraction, size, overlay);
        return;
    }
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems)
        return;
    const ImGuiContext& g = *GImGui;
    const ImGuiStyle& style = g.Style;
    const ImVec2 pos = window->DC.CursorPos;
    const ImVec2 itemSize = ImGui::CalcItemSize(size, ImGui::CalcItemWidth(), g.FontSize + style.FramePadding.y * 2.0f);
    const ImRect bb(pos, ImVec2(pos.x + itemSize.x, pos.y + itemSize.y));
    ImGui::ItemSize(itemSize, style.FramePadding.y);
    if (!ImGui::ItemAdd(bb, 0))
        return;
    ImGui::RenderFrame(bb.Min, bb.Max, ImGui::GetColorU32(ImGuiCol_FrameBg), true, style.FrameRounding);
    const ImRect inner(ImVec2(bb.Min.x + style.FrameBorderSize, bb.Min.y + style.FrameBorderSize),
                       ImVec2(bb.Max.x - style.FrameBorderSize, bb.Max.y - style.FrameBorderSize));
    const float segment = 0.2f;
    // One sweep per second of |fraction|; the segment enters at the left and leaves at the right.
    const float phase = std::fmod(-fraction, 1.0f) * (1.0f + segment) - segment;
    // For -0.5 the phase is 0.4 and the segment covers 0.4 to 0.6; for -0.1 it is -0.08, cut to 0
    // to 0.12. At whole numbers both ends clamp to 0 and nothing is filled.
    const float from = ImClamp(phase, 0.0f, 1.0f);
    const float to = ImClamp(phase + segment, 0.0f, 1.0f);
    if (to > from)
        ImGui::RenderRectFilledRangeH(window->DrawList, inner, ImGui::GetColorU32(ImGuiCol_PlotHistogram), from, to,
                                      style.FrameRounding);
    // A null overlay draws no text here, whereas the library's bar would print a percentage.
    if (overlay != nullptr && overlay[0] != '\0') {
        const ImVec2 overlaySize = ImGui::CalcTextSize(overlay, nullptr);
        ImGui::RenderTextClipped(bb.Min, bb.Max, overlay, nullptr, &overlaySize, ImVec2(0.5f, 0.5f), &bb);
    }
}

} // namespace ImGuiExt
