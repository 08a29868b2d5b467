/*
 * Draws a settings window: a filtered list of pages on the left, the selected page on the right
 * and the buttons below. The window holds no setting itself but calls reload, isModified, apply
 * and revert on its pages. Leaving takes one path: OK, Cancel, Escape and the title bar clear
 * open_, and the end of draw() then calls close(), which reverts what is still modified and sets
 * closeRequested. OK must therefore apply before it clears open_.
 */
#include "ui/settings/ImGuiLayerSettings.h"

#include "ui/core/Widgets.h"                          // hoverTooltip
#include "imgui_ext/TextHeadings.h"           // drawDisabledText
#include "ui/settings/AtomDesignsPage.h"         // AtomDesignsPage
#include "ui/settings/BondDesignRulesPage.h"     // BondDesignRulesPage
#include "ui/settings/BondValenceParametersPage.h"  // BondValenceParametersPage
#include "ui/settings/SettingsWidgets.h"         // inputString
#include "ui/settings/UpdatesSettingsPage.h"     // UpdatesSettingsPage
#include "ui/settings/BondDeterminationPage.h"   // BondDeterminationPage
#include "ui/settings/DefaultViewPage.h"         // DefaultViewPage
#include "ui/settings/SelectionHelperPage.h"     // SelectionHelperPage
#include "settings/SettingsSaving.h"  // saveSettingsNow

#include <imgui.h>  // ImGui

#include <algorithm>  // std::any_of
#include <cfloat>     // FLT_MAX

using Tolmerand::UI::ImGuiLayer;
using Tolmerand::UI::ImGuiLayerStack;

namespace {

// Folds A to Z alone and ignores the locale, so the bytes of a UTF-8 character pass unchanged; 'Q'
// becomes 'q'.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Tries each start at which the part still fits and compares folded bytes until one differs. In
// "Bonds", "ND" can start at 0 to 3 and is found at 2; an empty part is found at 0.
bool containsFolded(std::string_view text, std::string_view part)
{
    if (part.size() > text.size())
        return false;
    for (std::size_t start = 0; start + part.size() <= text.size(); ++start) {
        std::size_t i = 0;
        while (i < part.size() && lowerAscii(text[start + i]) == lowerAscii(part[i]))
            ++i;
        if (i == part.size())
            return true;
    }
    return false;
}

// A string_view need not end in a zero byte, so the end is passed explicitly.
void textView(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }

} // namespace

// A filter that matches a category lists each page of that group, even when the page's own name
// lacks the text.
bool settingsPageMatches(std::string_view name, std::string_view category, std::string_view filter)
{
    return filter.empty() || containsFolded(name, filter) || containsFolded(category, filter);
}

ImGuiLayerSettings::ImGuiLayerSettings(ImGuiLayerStack* owner, std::vector<std::unique_ptr<SettingsPage>> pageList)
    : ImGuiLayer(owner, kindNumber(Tolmerand::UI::ImGuiLayerKind::Settings),
                 defaultDrawOrder(Tolmerand::UI::ImGuiLayerKind::Settings))
    , pages(std::move(pageList))
{
    visible = true;
    if (!pages.empty()) {
        selectedPage = pages.front().get();
        selectedPage->reload();
    }
}

// A click on the page already shown returns early, so that page is not reloaded. Otherwise the old
// page gets onDeselect while it is still the selected one, and the new page is reloaded after the
// switch.
void ImGuiLayerSettings::select(SettingsPage* page)
{
    if (page == selectedPage)
        return;
    if (selectedPage != nullptr)
        selectedPage->onDeselect();
    selectedPage = page;
    if (page != nullptr)
        page->reload();
}

bool ImGuiLayerSettings::anyModified() const
{
    return std::any_of(pages.begin(), pages.end(), [](const auto& page) { return page->isModified(); });
}

void ImGuiLayerSettings::applyAll()
{
    // Runs on the unmodified pages too, and the save waits until the loop is done so that it sees
    // the values of all pages.
    for (const auto& page : pages)
        page->apply();
    // On disk at once, not only when the program ends cleanly.
    saveSettingsNow();
}

// Applying comes first: close() runs at the end of the same draw and reverts the pages that still
// report a change.
void ImGuiLayerSettings::accept()
{
    if (anyModified())
        applyAll();
    open_ = false;
}

void ImGuiLayerSettings::cancel()
{
    open_ = false;
}

void ImGuiLayerSettings::close()
{
    for (const auto& page : pages)
        if (page->isModified())
            page->revert();
    closeRequested = true;
}

std::vector<SettingsPage*> ImGuiLayerSettings::listedPages() const
{
    std::vector<SettingsPage*> listed;
    for (const auto& page : pages)
        if (settingsPageMatches(page->name(), page->category(), filter))
            listed.push_back(page.get());
    return listed;
}

void ImGuiLayerSettings::drawSidebar(float height)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::BeginChild("SettingsSidebar", ImVec2(ImGui::GetWindowWidth() * 0.25f, height), true,
                      ImGuiWindowFlags_NoScrollbar);
    const char* trash = "\uf014";
    const float clearWidth = ImGui::CalcTextSize(trash).x + 2.0f * style.FramePadding.x + style.ItemSpacing.x;
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - clearWidth);
    (void)inputString("##SearchSettings", filter, "\uf002 Search...");
    ImGui::SameLine();
    ImGui::BeginDisabled(filter.empty());
    if (ImGui::Button("\uf014##clearFilter"))
        filter.clear();
    ImGui::EndDisabled();
    Tolmerand::UI::hoverTooltip("Clears the filter");
    ImGui::Separator();
    ImGui::Spacing();

    // Headings follow from a change of category between neighbours, so pages of one category must
    // stand next to each other in `pages`; otherwise the same heading appears twice. Pages with an
    // empty category are listed without a heading.
    std::string_view group;
    bool groupOpen = false;
    bool first = true;
    SettingsPage* clicked = nullptr;
    for (SettingsPage* page : listedPages()) {
        const std::string_view category = page->category();
        if (first || category != group) {
            if (groupOpen)
                ImGui::TreePop();
            groupOpen = false;
            group = category;
            first = false;
            if (!category.empty()) {
                // While a filter is set the groups are forced open, so that no match hides in a
                // collapsed one.
                if (!filter.empty())
                    ImGui::SetNextItemOpen(true);
                if (boldFont != nullptr)
                    ImGui::PushFont(boldFont);
                const std::string label(category);
                groupOpen = ImGui::TreeNodeEx(label.c_str(), ImGuiTreeNodeFlags_DefaultOpen |
                                                                 ImGuiTreeNodeFlags_SpanAvailWidth);
                if (boldFont != nullptr)
                    ImGui::PopFont();
            }
        }
        if (!category.empty() && !groupOpen)
            continue;  // pages of a collapsed group
        float indent = 0.0f;
        if (!category.empty()) {
            // Half of a tree node's label offset: a font size of 13 with a padding of 4 gives 0.5
            // * (13 + 8) = 10.5. Indent(0) would mean the style's default spacing, so that value
            // is written out and the test before Unindent stays valid.
            indent = 0.5f * (ImGui::GetFontSize() + 2.0f * style.FramePadding.x);
            if (indent == 0.0f)
                indent = style.IndentSpacing;
            ImGui::Indent(indent);
        }
        const std::string label(page->name());
        if (ImGui::Selectable(label.c_str(), page == selectedPage))
            clicked = page;
        if (indent != 0.0f)
            ImGui::Unindent(indent);
    }
    if (groupOpen)
        ImGui::TreePop();
    ImGui::EndChild();
    // The switch waits until the list is complete, so that onDeselect and reload do not run inside
    // the sidebar's child window.
    if (clicked != nullptr)
        select(clicked);
}

void ImGuiLayerSettings::draw()
{
    const float scale = Tolmerand::UI::uiScale().effective();
    const ImVec2 size(800.0f * scale, 600.0f * scale);
    ImGui::SetNextWindowSizeConstraints(size, ImVec2(FLT_MAX, FLT_MAX));
    if (firstDraw) {
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        const ImVec2 centre(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f);
        ImGui::SetNextWindowPos(ImVec2(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f), ImGuiCond_Appearing);
        ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
        firstDraw = false;
    }
    // 1.86 has no docking, so no flag keeps the window out of a dock.
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("Settings###Settings", &open_, flags)) {
        const ImGuiStyle& style = ImGui::GetStyle();
        const float height = ImGui::GetContentRegionAvail().y - ImGui::GetFrameHeight() - style.ItemSpacing.y;
        drawSidebar(height);
        ImGui::SameLine();
        ImGui::BeginChild("SettingsContent", ImVec2(0.0f, height), true);
        if (selectedPage != nullptr) {
            if (boldFont != nullptr)
                ImGui::PushFont(boldFont);
            textView(selectedPage->name());
            if (boldFont != nullptr)
                ImGui::PopFont();
            ImGui::Separator();
            ImGui::Spacing();
            selectedPage->draw();
        } else {
            Tolmerand::UI::drawDisabledText("Select a category on the left.");
        }
        ImGui::EndChild();

        // Asked after the page has drawn, so that an edit of this frame enables Apply at once.
        const bool modified = anyModified();
        const float buttonWidth = 100.0f * scale;
        // Three button widths with spacing from the right edge: at scale 1 and a spacing of 8 the
        // row takes 3 * 108 = 324 and starts at 476 in a window 800 wide.
        ImGui::SetCursorPosX(ImGui::GetWindowWidth() - 3.0f * (buttonWidth + style.ItemSpacing.x));
        if (ImGui::Button("\uf058 OK", ImVec2(buttonWidth, 0.0f)))
            accept();
        ImGui::SameLine();
        ImGui::BeginDisabled(!modified);
        if (ImGui::Button("\uf058 Apply", ImVec2(buttonWidth, 0.0f)))
            applyAll();
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button("\uf057 Cancel", ImVec2(buttonWidth, 0.0f)))
            cancel();
        if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), true))
            cancel();
    }
    ImGui::End();
    // Reached for whatever cleared open_, Begin's close button included; the closeRequested test
    // keeps close() from running again if the window is drawn once more before its removal.
    if (!open_ && !closeRequested)
        close();
}

std::unique_ptr<ImGuiLayerSettings> makeSettingsWindow(ImGuiLayerStack* owner, const SettingsServices& services)
{
    std::vector<std::unique_ptr<SettingsPage>> pages;
    pages.push_back(std::make_unique<AtomDesignsPage>(services));
    pages.push_back(std::make_unique<BondDesignRulesPage>(services));
    pages.push_back(std::make_unique<DefaultViewPage>());
    pages.push_back(std::make_unique<SelectionHelperPage>());
    pages.push_back(std::make_unique<BondDeterminationPage>());
    pages.push_back(std::make_unique<BondValenceParametersPage>(services));
    pages.push_back(std::make_unique<UpdatesSettingsPage>(services.checkForUpdates));
    auto window = std::make_unique<ImGuiLayerSettings>(owner, std::move(pages));
    window->boldFont = services.boldFont;
    return window;
}
