// The "Updates" page (category "System") of the settings window: the version, the time
// of the last check, "Check Now" and the check frequency.
#pragma once

#include "ui/settings/SettingsPage.h"  // SettingsPage

#include <cstdint>
#include <functional>
#include <string>

struct UpdateFrequencyChoice
{
    const char* label;
    std::uint64_t seconds;
};

// The six frequencies the page offers, in order.
extern const UpdateFrequencyChoice kUpdateFrequencies[6];
// The label of a frequency, or "Unknown" for any other value.
const char* updateFrequencyLabel(std::uint64_t seconds);

class UpdatesSettingsPage : public SettingsPage
{
public:
    // `checkNow` is what "Check Now" does (the shell enqueues CheckForUpdatesEvent).
    explicit UpdatesSettingsPage(std::function<void()> checkNow = {}) : checkNow_(std::move(checkNow)) {}

    std::string_view name() const override { return "Updates"; }
    std::string_view category() const override { return "System"; }
    void draw() override;
    void reload() override;
    void apply() override;
    void revert() override { edited_ = stored_; }
    // Only the frequency counts; the last check is not compared.
    bool isModified() const override { return edited_.frequency != stored_.frequency; }

    void setEditedFrequency(std::uint64_t seconds) { edited_.frequency = seconds; }
    std::uint64_t storedFrequency() const { return stored_.frequency; }
    // "yyyy-MM-dd HH:mm" in local time, or "Never".
    std::string lastCheckedText() const;

private:
    struct Values
    {
        std::uint64_t frequency = 86400;
        std::uint64_t lastCheck = 0;
    };
    Values stored_;
    Values edited_;
    bool hasLastCheck_ = false;
    std::function<void()> checkNow_;
};
