/*
 * Keeps the toast stack on screen: decides how long each toast shows, what its countdown reads,
 * when the picture must next change, and where the windows go. The time functions take `now` as a
 * parameter, so one draw judges all toasts by the same instant. A draw works on the list inside
 * withNotifications: it drops finished toasts, asks for the next timed redraw, then opens one
 * window per shown toast, from the end of the list backwards. Alignment and the show-all switch
 * come from the settings store at construction and go back only through the save methods.
 */
#include "ui/core/NotificationCenter.h"

#include <algorithm>         // std::clamp, std::erase_if
#include <cfloat>            // FLT_MAX
#include <cmath>             // std::ceil
#include <fmt/format.h>      // fmt::format
#include <imgui.h>           // Dear ImGui
#include <imgui_internal.h>  // ImGui::FindWindowByName

#include "imgui_ext/DockLayout.h"            // dockLayout, the central node
#include "settings/SettingsAccessors.h"  // getSettingBool, getSettingInt, setSetting…
#include "settings/SettingsStore.h"      // settings()
#include "ui/core/TimedRedraw.h"              // redrawAt
#include "ui/core/UserInterface.h"            // UserInterface::notifications, drawNotifications
#include "ui/core/Widgets.h"                  // measureText

namespace Tolmerand::UI {

namespace {

constexpr const char* kGroup = "Notifications";
constexpr const char* kClockGlyph = "\uf017";

// The flag exists because the style's Text colour is known only while drawing; `color` is ignored
// when it is set. `word` is the title of a typed toast that brings none of its own.
struct TypeLook {
    const char* glyph;
    ImVec4 color;
    bool textColor; // the style's Text colour instead of `color`
    const char* word;
};

TypeLook typeLook(ToastType type)
{
    switch (type) {
    case ToastType::Success: return {"\uf058", ImVec4(0, 1, 0, 1), false, "Success"};
    case ToastType::Warning: return {"\uf071", ImVec4(1, 1, 0, 1), false, "Warning"};
    case ToastType::Error: return {"\uf057", ImVec4(1, 0, 0, 1), false, "Error"};
    case ToastType::Info: return {"\uf05a", ImVec4(), true, "Info"};
    default: return {"", ImVec4(), true, ""};
    }
}

// Tests the one bit, so other flags may be set beside it. Such a toast gets no countdown and does
// not age out of the list.
bool persistent(const Toast& toast) { return (toast.flags & kToastSticky) != 0; }

// `width` serves both as the wrap position and as the right edge for the countdown, so it must be
// the width the window is held to. The pushed wrap position has to be popped on each way out,
// including the early return.
void drawToastBody(const Toast& toast, float width, ToastClock::time_point now, bool showAll, std::uint32_t maxDisplayMs)
{
    ImGui::PushTextWrapPos(width);
    if (toast.type != ToastType::None) {
        const TypeLook look = typeLook(toast.type);
        ImGui::TextColored(look.textColor ? ImGui::GetStyleColorVec4(ImGuiCol_Text) : look.color, "%s", look.glyph);
        ImGui::SameLine();
        // The conditional yields a temporary string in either case; binding it to a const
        // reference keeps it alive to the end of the block.
        const std::string& title = toast.title.empty() ? std::string(look.word) : toast.title;
        ImGui::TextUnformatted(title.c_str());
    } else if (!toast.title.empty()) {
        ImGui::TextUnformatted(toast.title.c_str());
    } else {
        // No type and no title: the message alone, without countdown or separator.
        if (!toast.text.empty())
            ImGui::TextUnformatted(toastShownText(toast).c_str());
        ImGui::PopTextWrapPos();
        return;
    }
    if (!persistent(toast)) {
        const std::string countdown = toastCountdownText(toast, now, showAll, maxDisplayMs);
        const ImGuiStyle& style = ImGui::GetStyle();
        ImGui::SameLine();
        // Right-aligns the countdown: its measured width and both paddings are taken off the
        // window width, so the text ends at the same place whatever its number of digits.
        ImGui::SetCursorPosX(width - measureText(countdown).width - style.FramePadding.x - style.WindowPadding.x);
        ImGui::TextUnformatted(countdown.c_str());
    }
    if (!toast.text.empty()) {
        ImGui::Separator();
        ImGui::TextUnformatted(toastShownText(toast).c_str());
    }
    ImGui::PopTextWrapPos();
}

struct ToastArea {
    ImVec2 pos, size;
};

// Where the toasts stack: the central node of the dock space (the 3D views), below its tab strip
// and above a viewport's bottom bar, so that they hide no panel's rows and no bar's buttons. The
// whole dock space while the central node is too small for a toast.
ToastArea toastArea(const ImGuiWindow& dock, float toastWidth)
{
    const DockLayout& layout = dockLayout();
    const int central = layout.centralNode();
    if (central >= 0) {
        const DockNode& node = layout.nodes()[central];
        const ImGuiStyle& style = ImGui::GetStyle();
        const float top = layout.tabStripHeight();
        const float bar = ImGui::GetFrameHeightWithSpacing() + style.FramePadding.y + 12.0f;
        const ImVec2 size(node.size.x, node.size.y - top - bar);
        // For a toast 400 wide the node must be at least 420 wide and keep 80 of height once the
        // strip and the bar are taken off; otherwise the whole dock window is used.
        if (node.size.x >= toastWidth + 20.0f && size.y >= 80.0f)
            return {ImVec2(node.pos.x, node.pos.y + top), size};
    }
    return {dock.Pos, dock.Size};
}

} // namespace

// The division cuts off the fraction: an age of 1.9 ms counts as 1.
std::int64_t toastAgeMs(const Toast& toast, ToastClock::time_point now)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now - toast.created).count() / 1'000'000;
}

// With a maximum of 5000, a duration of 8000 gives 5000, one of 3000 gives 3000, and 0 gives the
// maximum itself.
std::uint32_t toastDisplayLimitMs(const Toast& toast, std::uint32_t maxDisplayMs)
{
    return toast.durationMs == 0 ? maxDisplayMs : std::min(toast.durationMs, maxDisplayMs);
}

bool toastIsShown(const Toast& toast, ToastClock::time_point now, bool showAll, std::uint32_t maxDisplayMs)
{
    return showAll || toast.flags == kToastSticky || toastAgeMs(toast, now) < toastDisplayLimitMs(toast, maxDisplayMs);
}

// Measures against the toast's own duration, not the display limit. With a duration of 8000 and a
// maximum of 5000 the toast is hidden from 5 s on but stays listed until it is older than 8 s, so
// show-all can still bring it up.
bool toastIsPruned(const Toast& toast, ToastClock::time_point now)
{
    return !toast.open || (!persistent(toast) && toastAgeMs(toast, now) > static_cast<std::int64_t>(toast.durationMs));
}

// Show-all counts down to the full duration instead of the capped limit. The value is rounded and
// held at zero: a 5000 ms limit after 1.2 s leaves 3.8 and reads as 4s.
std::string toastCountdownText(const Toast& toast, ToastClock::time_point now, bool showAll, std::uint32_t maxDisplayMs)
{
    const double limit = showAll ? toast.durationMs : toastDisplayLimitMs(toast, maxDisplayMs);
    const double elapsed = std::chrono::duration<double>(now - toast.created).count();
    const double remaining = std::max(0.0, limit / 1000.0 - elapsed);
    return fmt::format("{:.0f}s {:s}", remaining, kClockGlyph);
}

// Gives the earliest future instant at which a shown toast vanishes or its countdown text changes;
// empty when no toast calls for one. Closed, sticky and hidden toasts are passed over.
std::optional<ToastClock::time_point> nextToastChange(const std::vector<Toast>& toasts, ToastClock::time_point now,
                                                      bool showAll, std::uint32_t maxDisplayMs)
{
    std::optional<ToastClock::time_point> next;
    const auto consider = [&](ToastClock::time_point t) {
        if (t > now && (!next || t < *next))
            next = t;
    };
    for (const Toast& toast : toasts) {
        if (!toast.open || persistent(toast) || !toastIsShown(toast, now, showAll, maxDisplayMs))
            continue;
        const std::uint32_t limitMs = showAll ? toast.durationMs : toastDisplayLimitMs(toast, maxDisplayMs);
        const ToastClock::time_point end = toast.created + std::chrono::milliseconds(limitMs);
        if (!showAll)
            consider(end + std::chrono::milliseconds(1)); // shown while younger than the limit
        const bool countsDown = toast.type != ToastType::None || !toast.title.empty();
        if (!countsDown || now >= end)
            continue;
        // The whole seconds shown are the remaining time rounded: the number changes when the
        // remaining time passes the next half second below it.
        const double remaining = std::chrono::duration<double>(end - now).count();
        // With 3.8 s left the text reads 4 and the boundary is 3.5, so the wake-up falls 3.5 s
        // before the end, plus 1 ms to land past the rounding edge. With 0.4 s left the boundary
        // is -0.5: the text already reads 0 and only the end remains.
        const double boundary = std::ceil(remaining - 0.5) - 0.5;
        if (boundary > 0.0)
            consider(end - std::chrono::duration_cast<ToastClock::duration>(std::chrono::duration<double>(boundary))
                     + std::chrono::milliseconds(1));
        else
            consider(end + std::chrono::milliseconds(1));
    }
    return next;
}

NotificationCenter::NotificationCenter() : NotificationCenter(settings()) {}

NotificationCenter::NotificationCenter(SettingsStore& store) { loadSettings(store); }

// The clamps matter to draw, which computes the window pivot straight from these numbers: 0 to 2
// runs left, centre, right, and 0 to 1 runs top, bottom. Without stored values the stack sits
// bottom left.
void NotificationCenter::loadSettings(SettingsStore& store)
{
    showAll = getSettingBool(store, kGroup, "ShowAll", false);
    horizontalAlign = std::clamp(getSettingInt(store, kGroup, "HorizontalAlign", 0), 0, 2);
    verticalAlign = std::clamp(getSettingInt(store, kGroup, "VerticalAlign", 1), 0, 1);
}

void NotificationCenter::saveNotificationSettings() const { saveNotificationSettings(settings()); }

void NotificationCenter::saveNotificationSettings(SettingsStore& store) const
{
    setSettingBool(store, kGroup, "ShowAll", showAll);
    setSettingInt(store, kGroup, "HorizontalAlign", horizontalAlign);
    setSettingInt(store, kGroup, "VerticalAlign", verticalAlign);
}

// The leading :: is needed: without it the name would find this method and call itself without
// end.
void NotificationCenter::clearNotifications() { ::clearNotifications(); }

void NotificationCenter::draw(ToastClock::time_point now)
{
    withNotifications([&](std::vector<Toast>& toasts) {
        // Toasts closed by a click in an earlier draw leave the list here, before anything
        // iterates over it.
        std::erase_if(toasts, [&](const Toast& t) { return toastIsPruned(t, now); });
        if (const auto next = nextToastChange(toasts, now, showAll, maxDisplayMs))
            redrawAt(*next);
        // The context check must precede the window lookup, which reads the current context.
        // Pruning and the redraw request above run even without one.
        if (toasts.empty() || ImGui::GetCurrentContext() == nullptr)
            return;
        const ImGuiWindow* dock = ImGui::FindWindowByName("DockspaceWindow");
        if (dock == nullptr)
            return;
        const float width = 0.25f * dock->Size.x;
        const ToastArea area = toastArea(*dock, width);
        const ImVec2 origin = area.pos;
        const ImVec2 size = area.size;
        const ImGuiStyle& style = ImGui::GetStyle();
        ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 6.0f);
        ImGui::PushStyleColor(ImGuiCol_WindowBg, style.Colors[ImGuiCol_FrameBgHovered]);
        ImGui::PushStyleColor(ImGuiCol_Border, style.Colors[ImGuiCol_Text]);
        // The pivot makes the position below mean the window's matching edge or corner: at bottom
        // right it is (1, 1), so a toast grows up and left and its height need not be known
        // beforehand.
        const ImVec2 pivot(0.5f * static_cast<float>(horizontalAlign), static_cast<float>(verticalAlign));
        // 1.86 has no docking, so the later release's NoDocking flag has nothing to keep apart.
        const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize
                                       | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse
                                       | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing
                                       | ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;
        float stack = 0.0f;
        for (auto it = toasts.rbegin(); it != toasts.rend(); ++it) {
            Toast& toast = *it;
            if (!toastIsShown(toast, now, showAll, maxDisplayMs))
                continue;
            // Equal minimum and maximum widths fix the width, while auto-resize still fits the
            // height to the text.
            ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0.0f), ImVec2(width, FLT_MAX));
            const float x = horizontalAlign == 0   ? origin.x + 10.0f
                            : horizontalAlign == 1 ? origin.x + size.x / 2.0f - 10.0f
                                                   : origin.x + size.x - 10.0f;
            // In an area 800 high starting at 0, the first bottom-aligned toast ends at 790. If it
            // is 60 high, `stack` becomes 70 and the next ends at 720, leaving a gap of 10.
            const float y = verticalAlign == 0 ? origin.y + 10.0f + stack : origin.y + size.y - 10.0f - stack;
            ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_Always, pivot);
            // The window id keeps toasts apart: two with the same id would be drawn into one
            // window. End is called whatever Begin returns, as Dear ImGui requires.
            if (ImGui::Begin(toast.windowId.c_str(), &toast.open, flags))
                drawToastBody(toast, width, now, showAll, maxDisplayMs);
            // Hover and height refer to the current window, so both are read before End. A click
            // only marks the toast; erasing it here would invalidate the iterator.
            if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left))
                toast.open = false;
            stack += 10.0f + ImGui::GetWindowHeight();
            ImGui::End();
        }
        ImGui::PopStyleColor(2);
        ImGui::PopStyleVar();
    });
}

void drawNotifications(UserInterface& ui) { ui.notifications.draw(); }

} // namespace Tolmerand::UI
