// The "Bond Design Rules" page: edits a working copy of the program's bond design rules, writes
// it back (sorted, to "BondDesigns.json") on apply, and exports and imports ".qbdf" files.
#pragma once

#include "settings/atomic/BondDesignRules.h"  // BondDesignRule
#include "ui/settings/SettingsPage.h"         // SettingsPage
#include "ui/settings/SettingsServices.h"     // SettingsServices

#include <cstdint>  // selections, status
#include <span>     // file bytes
#include <vector>   // the lists

enum class BondDesignImportStatus : std::uint8_t
{
    Ok,
    Empty,            // the file has no bytes
    InvalidJson,
    NotAnObject,
    MissingDesigns,   // no "bondDesigns" array
    NothingAccepted,  // the array holds no rule object
};

std::string_view toString(BondDesignImportStatus status);

// Orange, the colour both bond colours get when colours are switched on without a value.
ColorRgba bondRuleOrange();

class BondDesignRulesPage : public SettingsPage
{
public:
    explicit BondDesignRulesPage(SettingsServices services = {}) : services_(std::move(services)) {}

    std::string_view name() const override { return "Bond Design Rules"; }
    std::string_view category() const override { return "Appearance"; }
    void draw() override;
    void reload() override;
    void apply() override;
    void revert() override;
    bool isModified() const override;

    // The list panel's buttons.
    void addRule();
    void removeSelectedRule();
    // Reads a bond design file into `working` (selecting its first rule); on failure the page
    // is unchanged and the reason is logged.
    [[nodiscard]] BondDesignImportStatus importBondDesignFile(std::span<const char> bytes);
    [[nodiscard]] LoadFileDialogRequest importRequest();
    [[nodiscard]] SaveFileDialogRequest exportRequest() const;

    std::vector<BondDesignRule> saved;
    std::int32_t savedSelection = -1;
    std::vector<BondDesignRule> working;
    std::int32_t selection = -1;

private:
    void drawEditor(BondDesignRule& rule);

    SettingsServices services_;
};

// The editor of one side's conditions; `labelX` is the controls' column.
void drawElementCondition(const char* title, AtomCondition& condition, float labelX);
