/*
 * Downloads one structure file into a cache directory and reports the outcome through a callback.
 * startCodImport reads the service address from the settings, and start then checks the
 * identifier, builds the URL and sends the request. The reply's finished signal later leads from
 * the event loop to finish, which checks the answer and writes it to disk. Refusals and failures
 * go through fail, and both ways out empty done_ as they call it, so one start reports at most
 * once. The identifier, directory and callback are members, so an object serves one retrieval at a
 * time.
 */
#include "app/CodImport.h"

#include "app/UpdateChecker.h"           // isAllowedUpdateEndpoint
#include "base/AppDirectories.h"     // appDirectories
#include "base/AtomicFile.h"         // writeFileAtomically
#include "base/FatalError.h"         // showWarning
#include "settings/SettingsAccessors.h"  // getSettingString
#include "ui/mainframe/dialogs/ImportFromCodDialog.h"  // isCodIdentifier

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <fmt/format.h>

namespace {
Q_LOGGING_CATEGORY(lcCod, "quorvin.cod")
} // namespace

QString gCodIdToImport;

bool isValidCodId(const QString& id)
{
    // Any character outside ASCII takes more than one byte, so the seven-byte test refuses it.
    return Tolmerand::UI::isCodIdentifier(id.toStdString());
}

QUrl codStructureUrl(const QString& address, const QString& id)
{
    if (!isValidCodId(id))
        return {};
    QString base = address;
    // Without the slash, an address ending in "/cod" would give "/cod1234567.cif" instead of
    // "/cod/1234567.cif".
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QUrl url(base + id + QStringLiteral(".cif"), QUrl::StrictMode);
    // With a query or fragment in the service address, the appended file name would land there and
    // not in the path, so such an address is refused.
    if (!url.query().isEmpty() || !url.fragment().isEmpty())
        return {};
    // The same rule as for the update service: https, plain http only to a loopback host.
    return isAllowedUpdateEndpoint(url) ? url : QUrl();
}

CodDownload::CodDownload(QObject* parent)
    : QObject(parent)
{
    // Redirects are followed, except from https to plain http.
    network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

bool CodDownload::start(const QString& id, const QString& address, const QString& directory, Done done)
{
    // Stored before the checks, because fail already needs the callback and the identifier when a
    // check refuses.
    done_ = std::move(done);
    id_ = id;
    directory_ = directory;
    if (!isValidCodId(id)) {
        fail(QStringLiteral("the identifier is not seven digits"));
        return false;
    }
    const QUrl url = codStructureUrl(address, id);
    if (!url.isValid()) {
        fail(QString::fromStdString(fmt::format("the service address '{}' is not an https address",
                                                address.toStdString())));
        return false;
    }
    qCInfo(lcCod).noquote() << "Retrieving structure" << id << "from" << url.toString();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Quorvin/%1").arg(QCoreApplication::applicationVersion()));
    request.setTransferTimeout(60000);
    QNetworkReply* reply = network_.get(request);
    // Refuse an oversized answer while it streams in, not after it filled memory.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        // A missing length header reads as 0 and passes here; the count of received bytes below
        // then sets the bound.
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
    return true;
}

void CodDownload::finish(QNetworkReply* reply)
{
    // The reply is still emitting its finished signal, so it is deleted later from the event loop
    // and stays readable until this function returns.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        fail(QStringLiteral("the answer is larger than %1 MiB").arg(kMaxBytes >> 20));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        fail(status == 404 ? QStringLiteral("no such entry") : reply->errorString());
        return;
    }
    const QByteArray body = reply->readAll();
    if (body.size() > kMaxBytes) {
        fail(QStringLiteral("the answer is larger than %1 MiB").arg(kMaxBytes >> 20));
        return;
    }
    // An answer of nothing but whitespace counts as empty too, so no blank file is saved.
    if (body.trimmed().isEmpty()) {
        fail(QStringLiteral("the answer is empty"));
        return;
    }
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(directory_)) {
        fail(QStringLiteral("the directory '%1' cannot be created").arg(directory_));
        return;
    }
    const QString path = QDir(directory_).filePath(id_ + QStringLiteral(".cif"));
    const FileWriteResult written = writeFileAtomically(
        path.toStdString(), std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
    if (!written) {
        fail(QStringLiteral("the file cannot be written (%1)").arg(QString::fromStdString(written.message())));
        return;
    }
    qCInfo(lcCod).noquote() << "Saved structure" << id_ << "as" << path;
    // The callback is moved out of done_ before it runs, so the member is already empty during the
    // call.
    if (done_)
        std::exchange(done_, nullptr)(true, path);
}

void CodDownload::fail(const QString& reason)
{
    const std::string text = fmt::format("The structure {} could not be retrieved from the COD: {}.",
                                         id_.toStdString(), reason.toStdString());
    qCWarning(lcCod).noquote() << QString::fromStdString(text);
    if (done_)
        std::exchange(done_, nullptr)(false, QString::fromStdString(text));
}

void startCodImport(const QString& id, std::function<void(const QString& path)> openFile)
{
    // The application object as parent deletes a download still pending when it is destroyed.
    auto* download = new CodDownload(QCoreApplication::instance());
    const QString address = QString::fromStdString(getSettingString("Import", "CODAddress", kDefaultCodAddress));
    const QString directory = QDir(QString::fromStdString(appDirectories().userDirectory(DirectoryKind::Cache)))
                                  .filePath(QStringLiteral("COD"));
    // On a refused identifier or address this callback runs before start returns.
    download->start(id, address, directory, [download, openFile = std::move(openFile)](bool ok, const QString& text) {
        if (ok)
            openFile(text);
        else
            showWarning(text.toStdString());
        // The callback runs inside a member function of the download, so deletion has to wait for
        // the event loop.
        download->deleteLater();
    });
}
