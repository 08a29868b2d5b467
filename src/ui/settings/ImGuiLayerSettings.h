// The Settings window: a sidebar of pages grouped by category with a search field, the
// selected page's controls, and OK / Apply / Cancel acting on all pages at once.
#pragma once

#include "ui/core/ImGuiLayer.h"                  // Tolmerand::UI::ImGuiLayer
#include "ui/core/ImGuiLayerKind.h"              // ImGuiLayerKind::Settings, its draw order
#include "ui/settings/SettingsPage.h"       // SettingsPage
#include "ui/settings/SettingsServices.h"   // SettingsServices

#include <memory>       // owned pages
#include <string>       // the filter
#include <string_view>  // filter matching
#include <vector>       // the pages

// Whether a page is listed under the filter: empty, or contained in its name or category,
// compared byte by byte after ASCII lower-casing.
bool settingsPageMatches(std::string_view name, std::string_view category, std::string_view filter);

class ImGuiLayerSettings : public Tolmerand::UI::ImGuiLayer
{
public:
    // Selects the first page and reloads it.
    ImGuiLayerSettings(Tolmerand::UI::ImGuiLayerStack* owner, std::vector<std::unique_ptr<SettingsPage>> pages);

    void draw() override;

    // The sidebar's click: a page other than the selected one is reloaded and selected.
    void select(SettingsPage* page);
    bool anyModified() const;           // whether Apply is enabled
    void applyAll();                    // Apply: every page in order
    void accept();                      // OK: apply when modified, then close
    void cancel();                      // Cancel, Escape, the title bar's close button
    // The pages listed under the current filter, in sidebar order.
    std::vector<SettingsPage*> listedPages() const;

    std::vector<std::unique_ptr<SettingsPage>> pages;
    SettingsPage* selectedPage = nullptr;
    std::string filter;
    ImFont* boldFont = nullptr;

private:
    void drawSidebar(float height);
    void close();   // reverts what is modified and asks the list to remove the window

    bool open_ = true;
};

// The window with its seven pages in sidebar order.
std::unique_ptr<ImGuiLayerSettings> makeSettingsWindow(Tolmerand::UI::ImGuiLayerStack* owner,
                                                        const SettingsServices& services);
