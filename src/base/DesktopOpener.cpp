#include "base/DesktopOpener.h"

#include "base/Logging.h"  // logCategoryApp

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QUrl>

#include <array>
#include <filesystem>
#include <system_error>

namespace {

struct Opener {
    const char* program;
    QStringList probe;     // arguments of the help command
    QStringList prefix;    // arguments before the target
};

QProcessEnvironment openerEnvironment()
{
    // Our Qt's plugins and libraries must not leak into the desktop's programs.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_PLUGIN_PATH"));
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    return environment;
}

bool probeSucceeds(const Opener& opener, const QProcessEnvironment& environment)
{
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.setStandardOutputFile(QProcess::nullDevice());
    probe.setStandardErrorFile(QProcess::nullDevice());
    probe.start(QString::fromLatin1(opener.program), opener.probe);
    if (!probe.waitForStarted(2000))
        return false;
    if (!probe.waitForFinished(5000)) {
        probe.kill();
        probe.waitForFinished(1000);
        return false;
    }
    return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

} // namespace

std::string desktopTarget(const std::string& target)
{
    if (target.empty() || target.front() == '-')
        return {};
    const QUrl url(QString::fromStdString(target));
    const QString scheme = url.scheme().toLower();
    // A one-letter scheme would be a drive letter elsewhere; here it is a relative path.
    if (url.isValid() && scheme.size() > 1) {
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file"))
            return target;
        return {};
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(target), error);
    return error ? std::string() : absolute.string();
}

void openWithDesktop(const std::string& target)
{
    const std::string argument = desktopTarget(target);
    if (argument.empty()) {
        if (!target.empty())
            qCWarning(logCategoryApp()).noquote() << "Refused to open" << QString::fromStdString(target);
        return;
    }
    const std::array<Opener, 4> openers{{
        {"xdg-open", {QStringLiteral("--help")}, {}},
        {"gio", {QStringLiteral("help"), QStringLiteral("open")}, {QStringLiteral("open")}},
        {"gvfs-open", {QStringLiteral("--help")}, {}},
        {"mate-open", {QStringLiteral("--help")}, {}},
    }};
    const QProcessEnvironment environment = openerEnvironment();
    for (const Opener& opener : openers) {
        if (!probeSucceeds(opener, environment))
            continue;
        QProcess process;
        process.setProgram(QString::fromLatin1(opener.program));
        process.setArguments(opener.prefix + QStringList{QString::fromStdString(argument)});
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.startDetached();
        return;
    }
    const QString text = QString::fromStdString(argument);
    QDesktopServices::openUrl(text.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(text) : QUrl(text));
}
