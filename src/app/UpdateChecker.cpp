// The update check: request, reply rules, toasts, and the release-notes content.
#include "app/UpdateChecker.h"

#include "base/DesktopOpener.h"       // openWithDesktop
#include "base/Notifications.h"       // addNotification, Toast
#include "base/ProgramVersion.h"      // kVersionString
#include "settings/SettingDefinitions.h"  // saveUpdateSettings
#include "settings/SettingsAccessors.h"   // getSettingString, getSettingUInt64, setSettingUInt64
#include "settings/SettingsStore.h"       // settings, warnCouldNotSetCVar

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrl>

#include <fmt/format.h>
#include <imgui.h>

#include <chrono>

namespace {

constexpr const char* kChannel = "stable";

std::uint64_t nowSeconds()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// A sticky toast gets flag 1 and stays until dismissed; the callers pass it a duration of 0.
void addToast(ToastType type, std::string title, std::string text, std::uint32_t durationMs, bool sticky)
{
    Toast toast;
    toast.type = type;
    toast.title = std::move(title);
    toast.text = std::move(text);
    toast.durationMs = durationMs;
    toast.flags = sticky ? 1u : 0u;
    addNotification(std::move(toast));
}

// Checks the form and the ranges of month and day, not the calendar: "2025-02-30" passes and
// "2025-13-01" does not. The length test is needed because "$" also matches before a final line
// break.
bool isDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])$"));
    return text.size() == 10 && pattern.match(text).hasMatch();
}

// Accepts http or https pages on the host or a subdomain of it. For "example.org", the host
// "dl.example.org" fits but "myexample.org" does not, since a prefix must end in a dot. Only a
// slash or the end may follow the host, so a port is refused. The escape keeps the host's own dots
// literal.
bool isServicePage(const QString& text, const QString& host)
{
    if (host.isEmpty())
        return false;
    const QString pattern = QStringLiteral("^https?://([A-Za-z0-9-]+\\.)*%1(/.*)?$").arg(QRegularExpression::escape(host));
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption).match(text).hasMatch();
}

// Plain text in the link colour, underlined while hovered; true when clicked.
bool textLink(const char* text)
{
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_ButtonHovered));
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
    // The hover, rectangle and click queries all refer to the last submitted item, so no other
    // widget may come between the text and the final return.
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) {
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, max.y), max, ImGui::GetColorU32(ImGuiCol_ButtonHovered));
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    return ImGui::IsItemClicked();
}

// A separator with a label in front, as newer GUI library versions draw it.
void separatorText(const char* label)
{
    ImGui::TextUnformatted(label);
    ImGui::SameLine();
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const float y = pos.y + ImGui::GetTextLineHeight() * 0.5f;
    // The content region's maximum is relative to the window while the draw list works in screen
    // coordinates, hence the added window position.
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(pos.x, y), ImVec2(right, y), ImGui::GetColorU32(ImGuiCol_Separator));
    ImGui::NewLine();
}

} // namespace

bool isAllowedUpdateEndpoint(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    // QUrl gives an IPv6 host without its brackets, so the loopback address is compared bare.
    const QString host = url.host();
    return url.scheme() == QLatin1String("http")
        && (host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") || host == QLatin1String("localhost"));
}

// Use `out` only after None. The early failures leave it as it was, while a later one leaves
// updateAvailable true with empty texts.
UpdateAnswerError parseUpdateAnswer(const QByteArray& body, const QString& serviceHost, UpdateAnswer& out)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return UpdateAnswerError::NotJson;
    if (!doc.isObject())
        return UpdateAnswerError::Protocol;
    const QJsonObject root = doc.object();
    const QJsonValue success = root.value(QLatin1String("success"));
    const QJsonValue available = root.value(QLatin1String("updateAvailable"));
    // Only real JSON booleans count: the string "true" is refused, and so is a success of false.
    if (!success.isBool() || !success.toBool() || !available.isBool())
        return UpdateAnswerError::Protocol;
    out = UpdateAnswer{};
    out.updateAvailable = available.toBool();
    // Without an update the remaining keys are not looked at, so a malformed one does no harm.
    if (!out.updateAvailable)
        return UpdateAnswerError::None;
    // A missing or null key is accepted and leaves the value empty; another type than string fails
    // the whole answer.
    const auto optionalString = [&](const char* key, QString& value) {
        const QJsonValue v = root.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return true;
        if (!v.isString())
            return false;
        value = v.toString();
        return true;
    };
    QString version, date, page, synopsis;
    if (!optionalString("latestVersion", version) || !optionalString("releaseDate", date)
        || !optionalString("downloadPage", page) || !optionalString("releaseNotes", synopsis))
        return UpdateAnswerError::Protocol;
    // Tests whether the key is present, not whether it has a value. The date may therefore be left
    // out, but a null or empty one passes optionalString and fails here. The release notes below
    // follow the same rule.
    if (root.contains(QLatin1String("releaseDate")) && !isDate(date))
        return UpdateAnswerError::Protocol;
    if (!page.isEmpty() && !isServicePage(page, serviceHost))
        return UpdateAnswerError::Protocol;
    if (root.contains(QLatin1String("releaseNotes")) && (synopsis.isEmpty() || synopsis.size() > 32768))
        return UpdateAnswerError::Protocol;
    // An overlong version is cut, not refused: "2026.11.1-candidate" becomes "2026.11.1-candid".
    out.latestVersion = version.left(16).toStdString();
    out.releaseDate = date.toStdString();
    out.downloadPage = page.toStdString();
    out.synopsis = synopsis.toStdString();
    return UpdateAnswerError::None;
}

// Prepares the one request object that each check reuses with a fresh URL. The timeouts are in
// milliseconds, and AlwaysNetwork keeps a cached answer from standing in for the service's.
// Replies arrive through the manager's finished signal, which is connected once here.
UpdateChecker::UpdateChecker(QObject* parent)
    : QObject(parent)
{
    network_.setTransferTimeout(2000);
    request_.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request_.setTransferTimeout(2000);
    request_.setHeader(QNetworkRequest::UserAgentHeader,
                       QString::fromStdString(fmt::format("Quorvin/{:s} (Linux; x86-64)", kVersionString)));
    request_.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request_.setRawHeader("Accept", "application/json");
    connect(&network_, &QNetworkAccessManager::finished, this, &UpdateChecker::handleUpdateReply);
}

int UpdateChecker::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

bool UpdateChecker::isDue(std::uint64_t lastCheck, std::uint64_t frequency, std::uint64_t now)
{
    if (frequency == 0)
        return false;
    // The comparison is strict: with a last check at 1000 and a frequency of 86400, the check is
    // due from 87401 on.
    return lastCheck + frequency < now;  // a check in the future (clock set back) waits until then
}

bool UpdateChecker::checkIfDue(std::uint64_t now)
{
    const CVarGet<std::uint64_t> frequency = settings().getCVarUInt64("Updates.Frequency");
    // An unreadable frequency falls back to one day; only an explicit 0 turns the automatic check
    // off.
    const std::uint64_t f = frequency.ok() ? frequency.value : 86400;
    if (f == 0)
        return false;
    // A missing entry reads as 0, which makes the first run due. `now` must be in seconds since
    // the epoch, as handleUpdateReply stores it.
    const std::uint64_t last = getSettingUInt64(settings(), "Updates", "LastCheck", 0);
    if (!isDue(last, f, now))
        return false;
    const QUrl url(QString::fromStdString(getSettingString(settings(), "Updates", "Endpoint", {})));
    if (!isAllowedUpdateEndpoint(url))
        return false;  // no service configured: the automatic check stays silent
    // checkNow locks the mutex itself, and std::mutex cannot be locked twice by one thread, so
    // this method must not hold it here.
    return checkNow();
}

bool UpdateChecker::checkNow()
{
    std::lock_guard lock(mutex_);
    // Only a request under way blocks a new one. Handled, the state a failed reply leaves behind,
    // lets the user try again.
    if (state_ == InFlight)
        return false;
    const QUrl url(QString::fromStdString(getSettingString(settings(), "Updates", "Endpoint", {})));
    if (!isAllowedUpdateEndpoint(url)) {
        addToast(ToastType::Error, "Update Check",
                 "No update service is configured (settings key Updates/Endpoint, an https address).", 0, true);
        return false;
    }
    // Kept until the reply comes, so the download page is checked against the host that was asked,
    // even if the setting changes meanwhile.
    serviceHost_ = url.host();
    request_.setUrl(url);
    // Doubled braces are fmt's escape for a literal one. The values go in without JSON escaping,
    // so they must hold no quotes or backslashes.
    const std::string body = fmt::format(
        R"({{"program":"Quorvin","version":"{:s}","channel":"{:s}","platform":"Linux","architecture":"x86-64"}})",
        kVersionString, kChannel);
    state_ = InFlight;
    reply_ = network_.post(request_, QByteArray::fromStdString(body));
    return true;
}

void UpdateChecker::addProtocolError()
{
    addToast(ToastType::Error, "Update Check Failed", "The update service sent an answer that could not be understood.",
             0, true);
}

// Holds the mutex to the end, including the call of onUpdateAvailable, so that callback must not
// call state() or checkNow() directly. Each path releases the reply with deleteLater, because it
// is still emitting its signal here.
void UpdateChecker::handleUpdateReply(QNetworkReply* reply)
{
    std::lock_guard lock(mutex_);
    // The failure paths return with this state and without touching LastCheck, so a failed check
    // does not use up the interval. Idle follows only after a valid answer.
    state_ = Handled;
    if (reply == reply_)
        reply_ = nullptr;
    const int code = static_cast<int>(reply->error());
    // Qt numbers connection and proxy errors below 200, and a timed-out transfer falls among them.
    // Errors about the content or from the server start above that, so a page not found is
    // reported as an answer not understood.
    if (code >= 1 && code <= 199) {
        addToast(ToastType::Error, "Update Check Failed",
                 fmt::format("The update service could not be reached: {:s}", reply->errorString().toStdString()), 0, true);
        reply->deleteLater();
        return;
    }
    if (code >= 200) {
        addProtocolError();
        reply->deleteLater();
        return;
    }
    UpdateAnswer answer;
    // A body that is no JSON at all is reported like any other broken answer, so that
    // "Check Now" never ends without feedback.
    if (parseUpdateAnswer(reply->readAll(), serviceHost_, answer) != UpdateAnswerError::None) {
        addProtocolError();
        reply->deleteLater();
        return;
    }
    if (!answer.updateAvailable) {
        addToast(ToastType::Info, "No Update Available",
                 fmt::format("Quorvin v{:s} is the latest release.", kVersionString), 5000, false);
    } else {
        addToast(ToastType::Success, "Quorvin Update Available",
                 answer.latestVersion.empty() ? std::string("A new release of Quorvin is available.")
                                              : fmt::format("Quorvin {:s} is available.", answer.latestVersion),
                 0, true);
        ReleaseNotes notes;
        notes.currentVersion = fmt::format("v{:s}", kVersionString);
        notes.latestVersion = answer.latestVersion;
        // A missing date gives "()", which drawReleaseNotesContent recognises by its length.
        notes.releaseDate = fmt::format("({:s})", answer.releaseDate);
        notes.synopsis = answer.synopsis;
        notes.downloadPage = answer.downloadPage;
        // The callback is optional, and calling an empty std::function would throw.
        if (onUpdateAvailable)
            onUpdateAvailable(notes);
    }
    const std::uint64_t now = nowSeconds();
    // Both "no update" and "update available" count as a completed check. checkIfDue reads this
    // entry; the CVar gets the same value, and a failure there only warns.
    setSettingUInt64(settings(), "Updates", "LastCheck", now);
    if (settings().setCVar("Updates.LastCheck", CVarValue(now)) != CVarResult::Ok)
        warnCouldNotSetCVar("Updates.LastCheck");
    state_ = Idle;
    reply->deleteLater();
}

bool drawReleaseNotesContent(const ReleaseNotes& notes, float buttonRowHeight, ImFont* boldFont)
{
    const auto versionRow = [boldFont](const char* label, const std::string& value, const char* note) {
        ImGui::TextUnformatted(label);
        ImGui::SameLine();
        if (boldFont != nullptr)
            ImGui::PushFont(boldFont);
        ImGui::TextUnformatted(value.c_str());
        if (boldFont != nullptr)
            ImGui::PopFont();
        ImGui::SameLine();
        ImGui::TextDisabled("%s", note);
    };
    versionRow("Current Version:", notes.currentVersion, "(installed)");
    versionRow("Latest Version:", notes.latestVersion, "(available)");
    // An empty "()" has two characters and is left out; a full date in brackets has twelve.
    if (notes.releaseDate.size() > 2) {
        ImGui::SameLine();
        ImGui::TextDisabled("%s", notes.releaseDate.c_str());
    }
    ImGui::TextUnformatted("Download Page:");
    ImGui::SameLine();
    if (!notes.downloadPage.empty() && textLink(notes.downloadPage.c_str()))
        openWithDesktop(notes.downloadPage);   // says so when nothing could open it
    separatorText("Release Notes:");
    // Leaves room for the dialog's button row. In a very low window the difference turns negative
    // and 0 is passed instead, since ImGui measures a negative size from the far edge.
    const float height = ImGui::GetContentRegionAvail().y - buttonRowHeight;
    if (ImGui::BeginChild("###SynopsisChild", ImVec2(0.0f, height > 0.0f ? height : 0.0f), true,
                          ImGuiWindowFlags_HorizontalScrollbar))
        ImGui::TextWrapped("%s", notes.synopsis.c_str());
    // ImGui requires this call even when BeginChild returned false, so it stays outside the
    // condition.
    ImGui::EndChild();
    // Focus inside the scrolling notes counts too, so the keys still work after a click there.
    return ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows)
        && (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)));
}
