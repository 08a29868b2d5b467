// The "Bond Valence Parameters" page: the state of the bond-valence table, its import from a
// CIF file and its clearing. Both act on the table and "BVS.json" at once: the page has no copies.
#pragma once

#include "ui/settings/SettingsPage.h"      // SettingsPage
#include "ui/settings/SettingsServices.h"  // SettingsServices

class BondValenceParametersPage : public SettingsPage
{
public:
    explicit BondValenceParametersPage(SettingsServices services = {}) : services_(std::move(services)) {}

    std::string_view name() const override { return "Bond Valence Parameters"; }
    std::string_view category() const override { return "Chemistry"; }
    void draw() override;
    void reload() override {}
    void apply() override {}
    void revert() override {}
    bool isModified() const override { return false; }

    // The import button's load request: the chosen path goes to importBvsParameters.
    [[nodiscard]] LoadFileDialogRequest importRequest() const;
    // "Clear Parameters": empties the table, source "None", then writes "BVS.json".
    static void clearParameters();

private:
    SettingsServices services_;
};
