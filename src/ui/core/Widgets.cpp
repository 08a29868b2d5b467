// Sections: fonts and text · tooltips · icon buttons · vector fields · fitted text and headers.
#include "ui/core/Widgets.h"

#include <algorithm>         // std::max
#include <cmath>             // std::floor
#include <fmt/format.h>      // fmt::format
#include <imgui_internal.h>  // TableGetColumnName, TableHeader internals, ImGuiTable
#include <string>            // std::string

#include "imgui_ext/ExtraWidgets.h"  // ImGuiExt::IsItemHoveredDelayed

namespace Tolmerand::UI {

// ---- fonts and text --------------------------------------------------------------------------

namespace {

// The one slot that setUiFontLookup fills and the font helpers read; it is null until then.
UiFontLookup& fontLookup()
{
    static UiFontLookup lookup = nullptr;
    return lookup;
}

// Falls back to the current font when there is no lookup or it finds nothing, so a push always has
// a font and its matching pop stays balanced.
ImFont* uiFontOrCurrent(std::uint8_t id)
{
    ImFont* font = fontLookup() != nullptr ? fontLookup()(id) : nullptr;
    return font != nullptr ? font : ImGui::GetFont();
}

// These ids equal UiFontId::Monospace and UiFontId::Bold, repeated here as plain numbers; a change
// to one side needs the same change to the other.
constexpr std::uint8_t kMonospaceFont = 1;
constexpr std::uint8_t kBoldFont = 2;

// Passing the end pointer lets the view lack a terminating zero, and false makes a "##" suffix
// count as visible text. The result holds for the font that is current at the call.
float textWidth(std::string_view text)
{
    return ImGui::CalcTextSize(text.data(), text.data() + text.size(), false).x;
}

} // namespace

void setUiFontLookup(UiFontLookup lookup) { fontLookup() = lookup; }

TextSize measureText(std::string_view text)
{
    if (text.empty())
        return {0.0f, ImGui::GetFontSize()};
    const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size(), false);
    return {size.x, size.y};
}

// The caller must balance this with ImGui::PopFont, as with pushBoldFont.
void pushMonospaceFont() { ImGui::PushFont(uiFontOrCurrent(kMonospaceFont)); }

void pushBoldFont() { ImGui::PushFont(uiFontOrCurrent(kBoldFont)); }

// The visible gap is larger than 2 pixels, since Dear ImGui adds the style's item spacing around
// the dummy item.
void verticalSpacing() { ImGui::Dummy(ImVec2(0.0f, 2.0f)); }

void boldLabel(std::string_view text)
{
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::PushFont(uiFontOrCurrent(kBoldFont));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopFont();
    ImGui::PopStyleColor();
}

// ---- tooltips --------------------------------------------------------------------------------

void hoverTooltip(std::string_view text)
{
    // The test concerns the last submitted item, so the call must directly follow its widget. The
    // flag lets a disabled button still explain itself.
    if (text.empty() || !ImGuiExt::IsItemHoveredDelayed(ImGuiHoveredFlags_AllowWhenDisabled))
        return;
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::EndTooltip();
}

// ---- icon buttons ----------------------------------------------------------------------------

namespace {

// The glyphs of the icon font merged into the regular UI font, as UTF-8.
constexpr const char* kCheckOn = "\uf05d";
constexpr const char* kCheckOff = "\uf10c";
constexpr const char* kSunOn = "\uf329";
constexpr const char* kSunOff = "\uf185";
constexpr const char* kEye = "\uf06e";
constexpr const char* kEyeOff = "\uf2a8";
constexpr const char* kCrosshair = "\uf05b";
constexpr const char* kBackArrow = "\uf112";
constexpr const char* kBin = "\uf014";
constexpr const char* kCopy = "\uf0c5";
constexpr const char* kGear = "\uf013";
constexpr const char* kShield = "\uf132";

// Decides what the `flag` of drawIconButton means: Toggle reads it as pressed, Enablable as
// enabled, and the other two ignore it.
enum class ButtonLook : std::uint8_t { Plain, Toggle, Enablable, AlwaysDisabled };

std::string buttonLabel(const char* glyph, std::string_view identifier)
{
    if (identifier.empty())
        return fmt::format("{:s}", glyph);
    // After "###" only the identifier part counts for the widget's id, so a toggle can swap its
    // glyph and remain the same button to Dear ImGui. Without an identifier the glyph itself is
    // the id, and two equal glyphs in one id scope would collide.
    return fmt::format("{:s}###{:s}", glyph, identifier);
}

float paddedGlyphWidth(const char* glyph) { return textWidth(glyph) + 2.0f * ImGui::GetStyle().FramePadding.x; }

// Room for a button plus the gap to its neighbour: a 14 pixel glyph with padding 4 and spacing 8
// reserves 14 + 8 + 8 = 30, while paddedGlyphWidth gives 22.
float reservedWidth(float glyph) { return glyph + 2.0f * ImGui::GetStyle().FramePadding.x + ImGui::GetStyle().ItemSpacing.x; }

// The one procedure of the whole family; `width` 0 is automatic.
void drawIconButton(const ButtonCallback& onClick, const char* glyph, std::string_view identifier, ButtonLook look,
                    bool flag, float width, std::string_view tooltip)
{
    const std::string label = buttonLabel(glyph, identifier);
    // Both conditions are fixed before the button is drawn, so each push or begin below meets its
    // own pop or end whatever the callback changes.
    const bool pressed = look == ButtonLook::Toggle && flag;
    const bool disabled = look == ButtonLook::AlwaysDisabled || (look == ButtonLook::Enablable && !flag);
    if (pressed)
        ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
    if (disabled)
        ImGui::BeginDisabled();
    // The callback runs at once, inside the pushed colour. It has to change the caller's state
    // itself; a toggle shows the new glyph when it is next drawn.
    if (ImGui::Button(label.c_str(), ImVec2(width, 0.0f)) && !disabled && onClick)
        onClick();
    if (disabled)
        ImGui::EndDisabled();
    if (pressed)
        ImGui::PopStyleColor();
    // Ending the disabled block and popping the colour submit no item, so the tooltip still refers
    // to the button.
    hoverTooltip(tooltip);
}

} // namespace

void checkToggleButton(const ButtonCallback& onClick, std::string_view identifier, bool state, std::string_view tooltip)
{
    drawIconButton(onClick, state ? kCheckOn : kCheckOff, identifier, ButtonLook::Toggle, state,
                   visibilityButtonWidth(), tooltip);
}

void sunToggleButton(const ButtonCallback& onClick, std::string_view identifier, bool state, std::string_view tooltip)
{
    drawIconButton(onClick, state ? kSunOn : kSunOff, identifier, ButtonLook::Toggle, state,
                   visibilityButtonWidth(), tooltip);
}

void visibilityToggleButton(const ButtonCallback& onClick, std::string_view identifier, bool state,
                            std::string_view tooltip)
{
    drawIconButton(onClick, state ? kEye : kEyeOff, identifier, ButtonLook::Toggle, state,
                   visibilityButtonWidth(), tooltip);
}

void focusButton(const ButtonCallback& onClick, std::string_view identifier, std::string_view tooltip)
{
    // Drawn at the toggles' width so that it lines up with them in a row.
    drawIconButton(onClick, kCrosshair, identifier, ButtonLook::Plain, false,
                   visibilityButtonWidth(), tooltip);
}

void iconButton(const ButtonCallback& onClick, std::string_view identifier, bool enabled, std::string_view tooltip)
{
    drawIconButton(onClick, kBackArrow, identifier, ButtonLook::Enablable, enabled, 0.0f, tooltip);
}

void deleteButton(const ButtonCallback& onClick, std::string_view identifier, bool enabled, std::string_view tooltip)
{
    drawIconButton(onClick, kBin, identifier, ButtonLook::Enablable, enabled, 0.0f, tooltip);
}

void copyButton(const ButtonCallback& onClick, std::string_view identifier, bool enabled, std::string_view tooltip)
{
    drawIconButton(onClick, kCopy, identifier, ButtonLook::Enablable, enabled, 0.0f, tooltip);
}

void settingsButton(const ButtonCallback& onClick, std::string_view identifier, std::string_view tooltip)
{
    drawIconButton(onClick, kGear, identifier, ButtonLook::Plain, false, 0.0f, tooltip);
}

void readOnlyMarker(std::string_view identifier, std::string_view tooltip)
{
    // An empty callback and a permanently disabled look make this a mere sign. Its width equals
    // the automatic width of iconButton, so either can take the same place in a row.
    drawIconButton({}, kShield, identifier, ButtonLook::AlwaysDisabled, false, paddedGlyphWidth(kBackArrow), tooltip);
}

// The toggles are drawn as wide as the wider eye glyph, so a row of toggles lines up.
float visibilityButtonWidth() { return reservedWidth(std::max(textWidth(kEye), textWidth(kEyeOff))); }
// Measured with the current font and style, so call it under the same ones as the button. The
// button is drawn at its automatic width, narrower than this by the item spacing.
float iconButtonWidth() { return reservedWidth(textWidth(kBackArrow)); }
float readOnlyMarkerWidth() { return reservedWidth(textWidth(kShield)); }
float deleteButtonWidth() { return reservedWidth(textWidth(kBin)); }
float settingsButtonWidth() { return reservedWidth(textWidth(kGear)); }
float copyButtonWidth() { return reservedWidth(textWidth(kCopy)); }

// ---- vector fields ---------------------------------------------------------------------------

void axisMarker(int axis)
{
    static const ImVec4 colors[3] = {ImVec4(1, 0, 0, 0.8f), ImVec4(0, 1, 0, 0.8f), ImVec4(0, 0, 1, 0.8f)};
    const ImGuiStyle& style = ImGui::GetStyle();
    // Matches the height of a framed input field, including its border, so the bar spans the field
    // beside it.
    const float h = ImGui::GetFontSize() + 2.0f * style.FramePadding.y + 2.0f * style.FrameBorderSize;
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddRectFilled(p, ImVec2(p.x + 3.0f, p.y + h),
                                              ImGui::GetColorU32(colors[std::clamp(axis, 0, 2)]));
    // The bar is only drawn, not submitted as an item, so the cursor is moved by hand to make the
    // next field touch it.
    ImGui::SetCursorScreenPos(ImVec2(p.x + 3.0f, p.y));
}

float vectorFieldWidth(float total)
{
    const float c = total > 0.0f ? total : ImGui::GetContentRegionAvail().x;
    // The 9 pixels are the three axis bars of 3 each, and two item gaps separate the fields. A
    // total of 200 with spacing 8 gives (200 - 9 - 16) / 3, about 58.3 each; very narrow space
    // still yields 5.
    return std::max(5.0f, (c - 9.0f - 2.0f * ImGui::GetStyle().ItemSpacing.x) / 3.0f);
}

namespace {

template <typename Value>
bool inputVector3(std::string_view identifier, Value values[3], const char* format, ImGuiInputTextFlags flags,
                  float width, const std::string_view tooltips[3])
{
    static const char axes[3] = {'X', 'Y', 'Z'};
    const float w = vectorFieldWidth(width);
    // The step buttons take their room out of the field, so they appear only when it is wider than
    // twice the sample number. A step of 0 hides them.
    const bool steps = w > 2.0f * textWidth("-12.345");
    ImGui::PushItemWidth(w);
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        // The "##" hides the label and the axis letter keeps the ids apart: "pos" gives "##posX",
        // "##posY" and "##posZ".
        const std::string id = fmt::format("##{:s}{:c}", identifier, axes[i]);
        axisMarker(i);
        // The |= evaluates its right side even after an earlier change, so all three fields are
        // submitted in every frame.
        if constexpr (sizeof(Value) == sizeof(float))
            changed |= ImGui::InputFloat(id.c_str(), &values[i], steps ? 0.01f : 0.0f, steps ? 0.1f : 0.0f, format, flags);
        else
            changed |= ImGui::InputDouble(id.c_str(), &values[i], steps ? 0.01 : 0.0, steps ? 0.1 : 0.0, format, flags);
        hoverTooltip(tooltips[i]);
        if (i < 2)
            ImGui::SameLine();
    }
    ImGui::PopItemWidth();
    return changed;
}

} // namespace

bool inputVector3f(std::string_view identifier, float values[3], const char* format, float width,
                   std::string_view tooltipX, std::string_view tooltipY, std::string_view tooltipZ)
{
    const std::string_view tooltips[3] = {tooltipX, tooltipY, tooltipZ};
    return inputVector3(identifier, values, format, 0, width, tooltips);
}

bool inputVector3d(std::string_view identifier, double values[3], const char* format, ImGuiInputTextFlags flags,
                   float width, std::string_view tooltipX, std::string_view tooltipY, std::string_view tooltipZ)
{
    const std::string_view tooltips[3] = {tooltipX, tooltipY, tooltipZ};
    return inputVector3(identifier, values, format, flags, width, tooltips);
}

// ---- fitted text and headers -----------------------------------------------------------------

namespace {
constexpr std::string_view kEllipsis = "\u2026";
// UTF-8 bytes of the form 10xxxxxx continue a character; ASCII and lead bytes do not match.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }
} // namespace

// Returns 0 when the whole text fits, -1 when nothing useful can be shown, and otherwise the bytes
// to keep in front of an ellipsis. Negating the comparison also turns a NaN width into -1.
int fittedTextBytes(std::string_view text, float width)
{
    if (text.empty() || !(width > 0.0f))
        return -1;
    const float full = textWidth(text);
    if (full <= width)
        return 0;
    const float room = width - textWidth(kEllipsis);
    if (!(room > 0.0f))
        return -1;
    // Estimates by average byte width: 20 bytes over 200 pixels, a width of 100 and an ellipsis of
    // 10 leave room for 90 / 10 = 9 bytes. One is held back as margin, so 8 are kept; below 2 that
    // margin would leave nothing.
    const double perByte = static_cast<double>(full) / static_cast<double>(text.size());
    const double fitting = std::floor(static_cast<double>(room) / perByte);
    if (fitting < 2.0)
        return -1;
    std::size_t keep = static_cast<std::size_t>(fitting) - 1;
    // Never cut inside a UTF-8 sequence: the kept bytes end on a whole character.
    while (keep > 0 && keep < text.size() && isContinuationByte(text[keep]))
        --keep;
    return keep > 0 ? static_cast<int>(keep) : -1;
}

std::string fittedText(std::string_view text, float width)
{
    const int keep = fittedTextBytes(text, width);
    if (keep <= 0)
        return keep == 0 ? std::string(text) : std::string();
    std::size_t kept = static_cast<std::size_t>(keep);
    std::string shortened = std::string(text.substr(0, kept)) + std::string(kEllipsis);
    // The cut is an estimate by average width: wide characters kept can still overflow.
    while (textWidth(shortened) > width) {
        // Drops one byte, then goes on to the start of that character: when "a€" is kept, the
        // count falls from 4 to 1, never ending inside the euro sign.
        do
            --kept;
        while (kept > 0 && isContinuationByte(text[kept]));
        // A lone ellipsis is not worth showing, so the result is empty.
        if (kept == 0)
            return {};
        shortened = std::string(text.substr(0, kept)) + std::string(kEllipsis);
    }
    return shortened;
}

void fitTextToWidth(std::string_view text, float width)
{
    const std::string fitted = fittedText(text, width);
    // When nothing fits, no item is submitted, so a following SameLine or hover test refers to
    // whatever came before.
    if (!fitted.empty())
        ImGui::TextUnformatted(fitted.c_str(), fitted.c_str() + fitted.size());
}

void rightAlignedTableHeaders(int columnCount, float rightPadding, std::uint32_t leftAlignedColumns)
{
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers, 0.0f);
    for (int i = 0; i < columnCount; ++i) {
        // False means the column is hidden or clipped, so its header needs no work.
        if (!ImGui::TableSetColumnIndex(i))
            continue;
        const char* name = ImGui::TableGetColumnName(i);
        if (name == nullptr)
            name = "";
        // Bit i keeps column i left-aligned: a mask of 5 picks columns 0 and 2. The bound avoids
        // shifting a 32-bit value too far, so later columns are always right-aligned.
        if (i < 32 && (leftAlignedColumns >> i) & 1u) {
            ImGui::TableHeader(name);
            continue;
        }
        // The index keeps right-aligned columns with equal or empty names from sharing an id.
        ImGui::PushID(i);
        const float nameWidth = ImGui::CalcTextSize(name, nullptr, true).x;
        // With the cursor at 10, 100 pixels available, a name of 40 and a padding of 5, the header
        // starts at 65 and its text ends 5 before the edge.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - nameWidth - rightPadding);
        ImGui::TableHeader(name);
        ImGui::PopID();
    }
}

} // namespace Tolmerand::UI
