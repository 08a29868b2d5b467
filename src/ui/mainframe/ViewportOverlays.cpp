// Index: mouse tools; measurement read-out; info markers; status message.
#include "ui/mainframe/ViewportOverlays.h"

#include <algorithm>  // std::clamp, std::max
#include <cmath>      // std::acos, std::atan2, std::exp, std::fma

#include <fmt/format.h>  // the read-out numbers

#include "scene/contexts/SceneContext.h"    // VisibilityBit
#include "ui/mainframe/Icons.h"             // lock, low-vision
#include "ui/mainframe/MainFrameWidgets.h"  // hoverTooltip
#include "ui/viewport/MouseTool.h"          // kMouseToolInfo

namespace Tolmerand::UI {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Compared with a squared length, so 1e-8 means a length of 1e-4.
constexpr double kTinySquaredLength = 1e-8;

Vector3d sub(const Position3& a, const Position3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vector3d& a, const Vector3d& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vector3d scaled(const Vector3d& v, double s) { return {v[0] * s, v[1] * s, v[2] * s}; }

// A vector too short to have a direction is left as it is.
Vector3d normalised(const Vector3d& v)
{
    // Testing the squared length first keeps a zero vector out of the division, so coincident
    // atoms give a finite result instead of NaN.
    const double length2 = dot(v, v);
    return length2 < kTinySquaredLength ? v : scaled(v, 1.0 / std::sqrt(length2));
}

double degrees(double radians) { return radians * 180.0 / kPi; }

// p·q − r·s with p·q exact and the difference rounded once.
double productDifference(double p, double q, double r, double s)
{
    return std::fma(p, q, -(r * s));
}

} // namespace

Vector3d cross3d(const Vector3d& a, const Vector3d& b)
{
    return {productDifference(a[1], b[2], a[2], b[1]), productDifference(a[2], b[0], a[0], b[2]),
            productDifference(a[0], b[1], a[1], b[0])};
}

// ---------------------------------------------------------------------------------------------
// Mouse tools
// ---------------------------------------------------------------------------------------------

std::string iconUtf8(char32_t c)
{
    // The branch follows the size of the code point: up to 7, 11, 16 or 21 bits become one to four
    // bytes. The lead byte's high bits tell the length, and each following byte carries six bits
    // under 0x80. U+00D7 takes the second branch: 0xC0 | 3 gives C3, and 0x80 | 0x17 gives 97.
    std::string text;
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

// The 8 counts leading rows, so the tools that need a cell must stay at the end of kMouseToolInfo,
// and the number must change when a row is added before them.
std::size_t offeredMouseTools(bool periodic) { return periodic ? kMouseToolInfo.size() : 8; }

ImVec2 mouseToolButtonSize()
{
    ImVec2 size(0, 0);
    // Measures every row, also those a structure without a cell is not offered, so the button size
    // does not depend on the structure. The icon font must be the current one when this is called.
    for (const MouseToolInfo& row : kMouseToolInfo) {
        const ImVec2 glyph = ImGui::CalcTextSize(iconUtf8(row.icon).c_str());
        size.x = std::max(size.x, glyph.x);
        size.y = std::max(size.y, glyph.y);
    }
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    return ImVec2(size.x + 2.0f * padding.x, size.y + 2.0f * padding.y);
}

// ---------------------------------------------------------------------------------------------
// Measurement read-out
// ---------------------------------------------------------------------------------------------

std::vector<std::string> measurementReadoutLines(const std::vector<Position3>& atoms)
{
    std::vector<std::string> lines;
    if (atoms.size() < 2)
        return lines;
    std::string distances = "Distance(s):    ";
    // Writing the bound as i + 1 < size avoids subtracting from an unsigned size. Atoms at (0,0,0)
    // and (3,4,0) give the square root of 25, printed as 5.000 padded to eight characters.
    for (std::size_t i = 0; i + 1 < atoms.size(); ++i) {
        const Vector3d d = sub(atoms[i + 1], atoms[i]);
        distances += fmt::format("{:8.3f} Å", std::sqrt(dot(d, d)));
    }
    lines.push_back(std::move(distances));
    if (atoms.size() >= 3) {
        std::string angles = "Angle(s):       ";
        for (std::size_t i = 0; i + 2 < atoms.size(); ++i) {
            // Both vectors start at the middle atom, so the angle between them is the one at that
            // atom: three atoms in a straight line read 180°, not 0°.
            const Vector3d a = normalised(sub(atoms[i], atoms[i + 1]));
            const Vector3d b = normalised(sub(atoms[i + 2], atoms[i + 1]));
            // Rounding can push the product of two unit vectors just past 1 or -1, where acos
            // returns NaN; the clamp prevents that.
            angles += fmt::format(" {:8.3f}°", degrees(std::acos(std::clamp(dot(a, b), -1.0, 1.0))));
        }
        lines.push_back(std::move(angles));
    }
    if (atoms.size() >= 4) {
        // The dihedral uses the first four atoms only, while the loops above run over the whole
        // list. The unit vector b is the axis from the second atom to the third.
        const Vector3d b = normalised(sub(atoms[2], atoms[1]));
        const Vector3d v0 = sub(atoms[0], atoms[1]);
        const Vector3d w0 = sub(atoms[3], atoms[2]);
        // Taking away the part along b leaves v and w in the plane perpendicular to the axis,
        // where the angle between them is the dihedral.
        const Vector3d v = sub({v0[0], v0[1], v0[2]}, scaled(b, dot(v0, b)));
        const Vector3d w = sub({w0[0], w0[1], w0[2]}, scaled(b, dot(w0, b)));
        // atan2 keeps the sign, so the result runs from -180° to 180°, and v and w need no
        // normalising because their lengths scale both arguments alike. For (1,0,0), (0,0,0),
        // (0,0,1), (0,1,1), b is the z axis, v is x and w is y; b × v equals w, so atan2(1, 0)
        // gives 90°.
        const double angle = degrees(std::atan2(dot(cross3d(b, v), w), dot(v, w)));
        lines.push_back(fmt::format("Dihedral Angle:  {:8.3f}°", angle));
    }
    return lines;
}

void drawMeasurementReadout(const std::vector<std::string>& lines, float backgroundLuminance)
{
    if (lines.empty())
        return;
    // The cursor is put back at the end, so the read-out takes no room in the layout and whatever
    // is drawn next starts where it would have without it.
    const ImVec2 remembered = ImGui::GetCursorPos();
    const ImGuiStyle& style = ImGui::GetStyle();
    // Moves up by a fixed three font heights, matching the three lines four atoms produce, plus a
    // frame row. The first line therefore starts at the same height however many lines there are.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() - 3.0f * ImGui::GetFontSize()
                         - (ImGui::GetFrameHeightWithSpacing() + style.FramePadding.y + 4.0f));
    ImGui::Indent();
    ImGui::PushStyleColor(ImGuiCol_Text, backgroundLuminance < 0.5f ? ImVec4(1, 1, 1, 1) : ImVec4(0, 0, 0, 1));
    for (const std::string& line : lines)
        ImGui::TextUnformatted(line.c_str());
    ImGui::PopStyleColor();
    ImGui::Unindent();
    ImGui::SetCursorPos(remembered);
}

// ---------------------------------------------------------------------------------------------
// Info markers
// ---------------------------------------------------------------------------------------------

std::string hiddenObjectsText(std::uint32_t visibility)
{
    using Scene::VisibilityBit;
    // Listed alphabetically by label, which is the order of the tooltip. Each label brings its own
    // line break, so the parts can simply be joined.
    static constexpr std::pair<VisibilityBit, const char*> kOrder[] = {
        {VisibilityBit::Atoms, "\n- Atoms"},           {VisibilityBit::Bonds, "\n- Bonds"},
        {VisibilityBit::Boxes, "\n- Boxes"},           {VisibilityBit::HydrogenAtoms, "\n- Hydrogen Atoms"},
        {VisibilityBit::Labels, "\n- Labels"},         {VisibilityBit::Lines, "\n- Lines"},
        {VisibilityBit::MultipleBonds, "\n- Multiple Bonds"},
        {VisibilityBit::OnScreenDrawings, "\n- On-screen drawings"},
        {VisibilityBit::Polyhedra, "\n- Polyhedra"},   {VisibilityBit::ReferenceAxes, "\n- Reference Axes"},
        {VisibilityBit::Surfaces, "\n- Surfaces"},     {VisibilityBit::Vectors, "\n- Vectors"},
    };
    std::string text;
    // A clear bit means hidden. With only Bonds and Labels cleared, the result is the heading
    // followed by "- Bonds" and "- Labels"; bits outside the table are ignored.
    for (const auto& [bit, line] : kOrder)
        if ((visibility & static_cast<std::uint32_t>(bit)) == 0)
            text += line;
    return text.empty() ? text : "Hidden Objects:" + text;
}

void drawViewportInfo(ImVec2 areaTopLeft, bool fixedAspect, std::uint32_t visibility)
{
    const std::string hidden = hiddenObjectsText(visibility);
    if (!fixedAspect && hidden.empty())
        return;
    const ImGuiStyle& style = ImGui::GetStyle();
    // Both markers take the width of the wider icon, so they line up when shown together.
    const float width = std::max(ImGui::CalcTextSize(Icon::kLock).x, ImGui::CalcTextSize(Icon::kLowVision).x)
        + 2.0f * style.FramePadding.x;
    const ImVec2 remembered = ImGui::GetCursorPos();
    float y = areaTopLeft.y + 8.0f;
    const float x = ImGui::GetContentRegionAvail().x - width - 8.0f;
    // The markers are buttons only for their look: disabled, they cannot be pressed, and their
    // return values are ignored.
    ImGui::BeginDisabled();
    if (fixedAspect) {
        ImGui::SetCursorPos(ImVec2(x, y));
        ImGui::Button(Icon::kLock, ImVec2(width, 0));
        hoverTooltip("Aspect ratio is fixed.");
        // Only the lock moves y down, so without it the hidden-objects marker takes the top place.
        y += ImGui::GetFrameHeightWithSpacing();
    }
    if (!hidden.empty()) {
        ImGui::SetCursorPos(ImVec2(x, y));
        ImGui::Button(Icon::kLowVision, ImVec2(width, 0));
        hoverTooltip(hidden);
    }
    ImGui::EndDisabled();
    ImGui::SetCursorPos(remembered);
}

// ---------------------------------------------------------------------------------------------
// Status message
// ---------------------------------------------------------------------------------------------

MessageFade messageFade(double remaining)
{
    MessageFade fade;
    // With 0.125 s left, alpha is 1 - exp(-1), about 0.63; at 0 s it is 0.
    fade.alpha = remaining < kMessageFadeSeconds ? static_cast<float>(1.0 - std::exp(-8.0 * remaining)) : 1.0f;
    // The message sinks as it fades: the anchor goes from 0.85 at full alpha to 0.90 at zero, or
    // from 850 to 900 pixels in a window 1000 pixels high.
    fade.anchor = 0.85f + 0.05f * (1.0f - fade.alpha);
    return fade;
}

void drawViewportMessage(std::string_view text, double remaining, float scale)
{
    if (text.empty())
        return;
    const MessageFade fade = messageFade(remaining);
    // The draw list works in screen coordinates, hence the window position added to the anchor.
    // Drawing this way leaves the layout cursor alone.
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    const ImVec2 anchor(pos.x + 0.5f * size.x, pos.y + fade.anchor * size.y);
    // A string_view need not end in a null character, so its end is passed explicitly here and to
    // AddText.
    const ImVec2 textSize = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    const ImVec2 half(textSize.x / 2.0f + 16.0f * scale, textSize.y / 2.0f + 16.0f * scale);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImGuiStyle& style = ImGui::GetStyle();
    ImVec4 fill = style.Colors[ImGuiCol_FrameBg];
    // The fill's alpha replaces the theme's own, whereas the border and text below multiply
    // theirs, so a theme without a visible border gets none.
    fill.w = 0.667f * fade.alpha;
    draw->AddRectFilled(ImVec2(anchor.x - half.x, anchor.y - half.y), ImVec2(anchor.x + half.x, anchor.y + half.y),
                        ImGui::ColorConvertFloat4ToU32(fill));
    ImVec4 border = style.Colors[ImGuiCol_WindowBg];
    border.w *= fade.alpha;
    if (border.w > 0.0f)
        draw->AddRect(ImVec2(anchor.x - half.x, anchor.y - half.y), ImVec2(anchor.x + half.x, anchor.y + half.y),
                      ImGui::ColorConvertFloat4ToU32(border));
    ImVec4 colour = style.Colors[ImGuiCol_Text];
    colour.w *= fade.alpha;
    // Added last because later draw-list entries cover earlier ones; half the text size is
    // subtracted to centre it on the anchor.
    draw->AddText(ImVec2(anchor.x - textSize.x / 2.0f, anchor.y - textSize.y / 2.0f),
                  ImGui::ColorConvertFloat4ToU32(colour), text.data(), text.data() + text.size());
}

} // namespace Tolmerand::UI
