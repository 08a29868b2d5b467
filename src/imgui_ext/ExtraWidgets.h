// Widgets and item queries of the later Dear ImGui releases that 1.86 lacks, under their later
// names: the hover delay of tooltips (ImGuiHoveredFlags_DelayNormal), SeparatorText, the framed
// image (ImageWithBg) and the indeterminate progress bar (a negative fraction); and the frame
// asks of what changes by time alone, for an application that draws frames only on demand.
// Layering: imgui_ext/ uses only Dear ImGui and the standard library.
#pragma once
#include <imgui.h>  // ImVec2, ImVec4, ImTextureID, ImGuiHoveredFlags

namespace ImGuiExt {

// The delay of ImGuiHoveredFlags_DelayNormal, in seconds.
inline constexpr float kHoverDelayNormal = 0.40f;

// ImGui::IsItemHovered(flags) that answers true only once the last item has been hovered for
// `delay` seconds without a break (a frame without hovering, or another item, restarts it).
// Items without an id (text) are told apart by their rectangle. One record per GUI context.
// While the delay runs it asks for the frame in which it ends (RequestFrameAfter).
bool IsItemHoveredDelayed(ImGuiHoveredFlags flags, float delay = kHoverDelayNormal);

// Opens a tooltip once the last item has been hovered for `delay` seconds, disabled items included
// (the later release's BeginItemTooltip); ImGui::EndTooltip must follow when it answers true.
bool BeginItemTooltip(float delay = kHoverDelayNormal);

// A label with a horizontal separator line to its left (short) and right (the rest of the
// line), the label vertically centred on the line.
void SeparatorText(const char* label);

// An image on a background colour inside a one-pixel frame of the style's Border colour.
void ImageWithBg(ImTextureID texture, const ImVec2& size, const ImVec2& uv0 = ImVec2(0, 0),
                 const ImVec2& uv1 = ImVec2(1, 1), const ImVec4& bgColor = ImVec4(0, 0, 0, 0),
                 const ImVec4& tintColor = ImVec4(1, 1, 1, 1));

// ImGui::ProgressBar, and for a negative fraction an indeterminate bar: a fifth of the frame
// sweeping across it, its place given by the fraction's magnitude (pass −time to animate it).
void ProgressBar(float fraction, const ImVec2& size = ImVec2(-1.0e-6f, 0.0f), const char* overlay = nullptr);

// Frames on demand: a frame asks for a later one at the moment its picture changes by time alone
// (a hover delay ends, the text caret blinks). RequestFrameAfter keeps the earliest ask of the
// current frame, in seconds of GUI time after this frame's start (negative counts as 0); the
// application reads it with TakeFrameWait after the frame's windows, which answers a negative
// value when nothing asked and forgets the ask. Current context; nothing without one.
void RequestFrameAfter(double seconds);
double TakeFrameWait();
// Asks for the frame of the next blink of the text caret while a text field is being edited.
void RequestCaretBlinkFrame();

} // namespace ImGuiExt
