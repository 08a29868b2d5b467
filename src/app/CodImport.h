// "--import-COD": retrieves one structure of the Crystallography Open Database as a CIF
// file into the user's cache directory and hands its path on to be opened. The service
// address is the settings key "Import"/"CODAddress" (default the COD's own https
// address); plain http is taken only for a loopback host (tests).
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;

inline constexpr const char* kDefaultCodAddress = "https://www.crystallography.net/cod/";

// The identifier set by the command line, taken by the first pass of the restart loop.
extern QString gCodIdToImport;

// Exactly seven ASCII digits: nothing else ever reaches a URL.
bool isValidCodId(const QString& id);

// The address of the structure's CIF below the service address ("…/1234567.cif"); an
// invalid URL when the address is not allowed (https, or http to a loopback host).
QUrl codStructureUrl(const QString& address, const QString& id);

class CodDownload : public QObject
{
    Q_OBJECT

public:
    // A CIF larger than this is refused (the biggest COD entries are a few MiB).
    static constexpr qint64 kMaxBytes = qint64{64} << 20;

    // Called once: ok with the saved file's path, or not ok with the message to show.
    using Done = std::function<void(bool ok, const QString& pathOrMessage)>;

    explicit CodDownload(QObject* parent = nullptr);

    // Starts the retrieval into `directory` (created when missing). Answers false, after
    // calling `done` with the message, when the identifier or address is refused.
    bool start(const QString& id, const QString& address, const QString& directory, Done done);

private:
    void finish(QNetworkReply* reply);
    void fail(const QString& reason);

    QNetworkAccessManager network_;
    QString id_;
    QString directory_;
    Done done_;
};

// The start-up use: address from the settings, target the cache's "COD" directory; the
// saved file goes to `openFile`, a failure to a warning box. The download object
// deletes itself when done.
void startCodImport(const QString& id, std::function<void(const QString& path)> openFile);
