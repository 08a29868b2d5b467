// The update check: asks the update service whether a newer release exists, at most
// once per run automatically (when the interval in "Updates.Frequency" has passed) or
// on "Check Now". The endpoint is the settings key "Updates"/"Endpoint": an HTTPS
// address (plain HTTP only for a loopback host, for tests); empty means no service is
// configured and nothing is sent. The request carries the program's name, version,
// platform and channel — nothing about the user or the machine — and no key or token.
#pragma once

#include "settings/SettingDefinitions.h"  // saveUpdateSettings (the writer of group "Updates")

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

struct ImFont;

class QNetworkReply;

// The release-notes dialog's fixed texts: title, window id and the OK button (the
// icon-font glyph U+F00D followed by " Close"); it is 650 wide and 200 taller than a
// tool dialog without input rows.
inline constexpr const char* kReleaseNotesTitle = "Quorvin Update Available";
inline constexpr const char* kReleaseNotesId = "###ShowRelease";
inline constexpr const char* kReleaseNotesOkText = "\xEF\x80\x8D Close";
inline constexpr float kReleaseNotesWidth = 650.0f;
inline constexpr float kReleaseNotesExtraHeight = 200.0f;

// What a positive answer shows in the release-notes dialog.
struct ReleaseNotes
{
    std::string currentVersion;  // "v2026.11.1"
    std::string latestVersion;   // at most 16 characters
    std::string releaseDate;     // "(YYYY-MM-DD)", or "()" without a date
    std::string synopsis;
    std::string downloadPage;
};

// The service's answer, once its roles passed the rules.
struct UpdateAnswer
{
    bool updateAvailable = false;
    std::string latestVersion;
    std::string releaseDate;
    std::string downloadPage;
    std::string synopsis;
};

enum class UpdateAnswerError : std::uint8_t { None, NotJson, Protocol };

// Checks the roles of a reply body against the rules; `serviceHost` is the host the
// download page must lie on (or below).
UpdateAnswerError parseUpdateAnswer(const QByteArray& body, const QString& serviceHost, UpdateAnswer& out);

// Whether an endpoint may be used: https, or http to 127.0.0.1, ::1 or localhost.
bool isAllowedUpdateEndpoint(const QUrl& url);

class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    enum State : int { Idle = 0, InFlight = 1, Handled = 2 };

    explicit UpdateChecker(QObject* parent = nullptr);

    // The listener of CheckForUpdatesEvent: when no request is in flight, builds and
    // posts it and answers true. With no usable endpoint, adds an Error toast (sticky)
    // and answers false.
    bool checkNow();
    // The automatic trigger of the first expose: checks when Frequency is not 0 and
    // LastCheck + Frequency lies before `nowSeconds`. Answers whether it posted.
    bool checkIfDue(std::uint64_t nowSeconds);
    static bool isDue(std::uint64_t lastCheck, std::uint64_t frequency, std::uint64_t nowSeconds);

    int state() const;

    // Called with the notes of every positive answer (the shell opens a dialog with them).
    std::function<void(const ReleaseNotes&)> onUpdateAvailable;

private:
    void handleUpdateReply(QNetworkReply* reply);
    void addProtocolError();

    QNetworkAccessManager network_;
    QNetworkRequest request_;
    QNetworkReply* reply_ = nullptr;
    mutable std::mutex mutex_;
    int state_ = Idle;
    QString serviceHost_;
};

// The dialog's content, drawn each frame inside the release-notes dialog, the two version
// values in `boldFont` (the current font when null); answers true when Escape or Enter was
// pressed while the window has focus (the dialog then closes).
bool drawReleaseNotesContent(const ReleaseNotes& notes, float buttonRowHeight, ImFont* boldFont = nullptr);
