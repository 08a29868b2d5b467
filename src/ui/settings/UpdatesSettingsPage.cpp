/*
 * Shows the version and last update check, and edits how often checks should happen. reload reads
 * the store into stored_ and copies that to edited_, the frequency combo changes only edited_, and
 * apply writes the frequency back. The check itself is left to the function handed to the
 * constructor.
 */
#include "ui/settings/UpdatesSettingsPage.h"

#include "base/ProgramVersion.h"      // kVersionString
#include "settings/SettingDefinitions.h"  // saveUpdateSettings
#include "settings/SettingsStore.h"   // settings

#include <QDateTime>
#include <imgui.h>

#include <string>

// Intervals are in seconds: 604800 is 7 days of 86400, 1209600 is 14 and 2592000 is 30. The values
// 0 and 1 are markers for manual checks and for a check at every launch.
const UpdateFrequencyChoice kUpdateFrequencies[6] = {
    {"Never (Manual)", 0},        {"Every Launch", 1},         {"Every Day (Default)", 86400},
    {"Every Week", 604800},       {"Every Two Weeks", 1209600}, {"Every Month", 2592000},
};

const char* updateFrequencyLabel(std::uint64_t seconds)
{
    // Needs an exact match: 86400 gives "Every Day (Default)", while 3600 gives "Unknown".
    for (const UpdateFrequencyChoice& c : kUpdateFrequencies)
        if (c.seconds == seconds)
            return c.label;
    return "Unknown";
}

void UpdatesSettingsPage::reload()
{
    if (isModified())
        return;  // keep what the user is editing
    const CVarGet<std::uint64_t> frequency = settings().getCVarUInt64("Updates.Frequency");
    const CVarGet<std::uint64_t> last = settings().getCVarUInt64("Updates.LastCheck");
    // The fallback is the table's daily entry, so the combo shows a known label even when nothing
    // could be read.
    stored_.frequency = frequency.ok() ? frequency.value : 86400;
    stored_.lastCheck = last.ok() ? last.value : 0;
    hasLastCheck_ = last.ok();
    edited_ = stored_;
}

void UpdatesSettingsPage::apply()
{
    if (!isModified())
        return;
    if (settings().setCVar("Updates.Frequency", CVarValue(edited_.frequency)) != CVarResult::Ok)
        warnCouldNotSetCVar("Updates.Frequency");
    if (settings().hasCVar("Updates.LastCheck"))
        saveUpdateSettings();
    // The last check in edited_ is only ever copied from stored_, so this changes nothing but the
    // stored frequency.
    stored_ = edited_;
}

std::string UpdatesSettingsPage::lastCheckedText() const
{
    // A time of 0 counts as no check, as does a variable that could not be read.
    if (!hasLastCheck_ || stored_.lastCheck == 0)
        return "Never";
    // The stored number is seconds since the Unix epoch in UTC; the conversion makes the text
    // follow the user's time zone.
    const QDateTime time = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(stored_.lastCheck)).toLocalTime();
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
}

void UpdatesSettingsPage::draw()
{
    ImGui::TextDisabled("Manage how and when Quorvin checks for updates.");
    ImGui::Spacing();
    ImGui::TextUnformatted("Version Information");
    ImGui::Separator();
    const std::string version = std::string("v").append(kVersionString);
    const std::string checked = lastCheckedText();
    ImGui::TextUnformatted("Update Channel");
    ImGui::SameLine(200.0f);
    ImGui::TextUnformatted("Stable");
    ImGui::TextUnformatted("Current Version");
    ImGui::SameLine(200.0f);
    ImGui::TextUnformatted(version.c_str());
    ImGui::TextUnformatted("Last Checked");
    ImGui::SameLine(200.0f);
    ImGui::TextUnformatted(checked.c_str());
    // The button is drawn in either case; with an empty function a click does nothing, where
    // calling it would throw.
    if (ImGui::Button("Check Now") && checkNow_)
        checkNow_();
    ImGui::Spacing();
    ImGui::TextUnformatted("Automatic Updates");
    ImGui::Separator();
    ImGui::TextUnformatted("Check Frequency");
    ImGui::SameLine(200.0f);
    if (ImGui::BeginCombo("##frequency", updateFrequencyLabel(edited_.frequency))) {
        for (const UpdateFrequencyChoice& c : kUpdateFrequencies) {
            const bool selected = c.seconds == edited_.frequency;
            if (ImGui::Selectable(c.label, selected))
                edited_.frequency = c.seconds;
            // Puts the focus on the current choice when the list opens.
            if (selected)
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
}
