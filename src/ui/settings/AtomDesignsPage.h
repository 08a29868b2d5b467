// The "Atom Designs" page: per element a custom colour and radius replacing the built-in ones,
// applied to the per-element overrides, and atom design files (".qadf") exported and imported.
#pragma once

#include "settings/Color.h"                 // ColorRgb
#include "ui/settings/SettingsPage.h"       // SettingsPage
#include "ui/settings/SettingsServices.h"   // SettingsServices

#include <nlohmann/json_fwd.hpp>  // nlohmann::json

#include <array>    // per-element arrays
#include <cstdint>  // status
#include <span>     // file bytes
#include <string>   // exported text

// One entry per atomic number 0 … 127.
struct AtomDesignTable
{
    std::array<ColorRgb, 128> color{};
    std::array<bool, 128> customColor{};
    std::array<float, 128> radius{};
    std::array<bool, 128> customRadius{};
};

enum class AtomDesignImportStatus : std::uint8_t
{
    Ok,
    Empty,           // the file has no bytes
    InvalidJson,
    NotAnObject,
    MissingDesigns,  // no "atomDesigns" object
    NothingAccepted, // no member named an element with a design object
};

// The log text of a failed import; empty for Ok.
std::string_view toString(AtomDesignImportStatus status);

// 0.1 for "Q", 0.2 for hydrogen, else 0.2 × the built-in van-der-Waals radius.
float defaultAtomRadius(unsigned element);
// A radius as written and applied: five decimals; NaN and infinities unchanged.
double roundAtomRadius(double radius);

// Reads an atom design file into `working`; on failure `working` is unchanged and the
// reason is logged. Radii are clamped to [0, 10000]; keys that name no element are skipped
// with a warning ("Q" names the dummy element 0).
[[nodiscard]] AtomDesignImportStatus importAtomDesignFile(AtomDesignTable& working, std::span<const char> bytes);
// The file of a table: {"atomDesigns": {...}, "settings": header}.
nlohmann::json atomDesignFileJson(const AtomDesignTable& table);

class AtomDesignsPage : public SettingsPage
{
public:
    explicit AtomDesignsPage(SettingsServices services = {}) : services_(std::move(services)) {}

    std::string_view name() const override { return "Atom Designs"; }
    std::string_view category() const override { return "Appearance"; }
    void draw() override;
    void reload() override;
    void apply() override;
    void revert() override { working = saved; }
    bool isModified() const override;

    // The Import button's load request and the Export button's save request.
    [[nodiscard]] LoadFileDialogRequest importRequest();
    [[nodiscard]] SaveFileDialogRequest exportRequest() const;

    AtomDesignTable saved;
    AtomDesignTable working;

private:
    SettingsServices services_;
};
