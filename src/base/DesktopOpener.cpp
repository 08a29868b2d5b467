#include "base/DesktopOpener.h"

#include "base/Logging.h"  // logCategoryApp

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include "base/Notifications.h"  // the message when nothing could open the target
#include "threads/ThreadStart.h"      // tryStartThread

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

// The user learns that nothing opened, and where the file is, so that it can be opened by hand.
void reportNotOpened(const std::string& target)
{
    qCWarning(logCategoryApp()).noquote() << "No program opened" << QString::fromStdString(target);
    Toast toast;
    toast.type = ToastType::Error;
    toast.title = "Could Not Open";
    toast.text = fmt::format("No program could open\n{:s}\nOpen it with a program of your choice.", target);
    addNotification(std::move(toast));
}

// Runs the opener and waits for it on a thread of its own (it may keep a viewer in the
// foreground); a failing exit (xdg-open's "no program for this type") is reported.
void runOpener(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
               const std::string& target)
{
    // Looked up now, in the PATH of the caller's moment: the thread may start later.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        reportNotOpened(target);
        return;
    }
    std::vector<std::string> texts{path.toStdString()};
    for (const QString& argument : arguments)
        texts.push_back(argument.toStdString());
    std::vector<std::string> variables;
    for (const QString& variable : environment.toStringList())
        variables.push_back(variable.toStdString());
    std::thread opener;
    const bool started = tryStartThread(opener, [texts = std::move(texts), variables = std::move(variables), target] {
        std::vector<char*> argv, envp;
        for (const std::string& t : texts)
            argv.push_back(const_cast<char*>(t.c_str()));
        argv.push_back(nullptr);
        for (const std::string& v : variables)
            envp.push_back(const_cast<char*>(v.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (spawned != 0) {
            reportNotOpened(target);
            return;
        }
        pid_t waited = -1;
        do
            waited = waitpid(pid, &status, 0);
        while (waited < 0 && errno == EINTR);
        if (waited == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            reportNotOpened(target);
    });
    if (!started) {
        reportNotOpened(target);   // no thread could be made to wait for the opener
        return;
    }
    opener.detach();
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
        if (!target.empty()) {
            qCWarning(logCategoryApp()).noquote() << "Refused to open" << QString::fromStdString(target);
            reportNotOpened(target);
        }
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
        runOpener(QString::fromLatin1(opener.program), opener.prefix + QStringList{QString::fromStdString(argument)},
                  environment, argument);
        return;
    }
    const QString text = QString::fromStdString(argument);
    if (!QDesktopServices::openUrl(text.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(text) : QUrl(text)))
        reportNotOpened(argument);
}
