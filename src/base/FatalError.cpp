#include "base/FatalError.h"

#include "base/Logging.h"  // logCategoryApp

#include <QGuiApplication>  // platformName
#include <QLoggingCategory>
#include <QMessageBox>
#include <QString>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <fcntl.h>     // open
#include <sys/wait.h>  // waitpid
#include <unistd.h>    // fork, execvp, _exit

namespace {

constexpr const char* kFatalTitle = "Quorvin – Fatal Error!";
constexpr const char* kWarningTitle = "Quorvin – Warning!";

void writeReport(const char* title, const std::string& text)
{
    std::fputs(title, stderr);
    std::fputs("\n", stderr);
    std::fputs(text.c_str(), stderr);
    std::fputs("\n\n", stderr);
    std::fflush(stderr);
}

std::atomic<bool> gQtApplicationHeld{false};

bool haveQtApplication()
{
    return gQtApplicationHeld.load();
}

bool isHeadlessPlatform()
{
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

bool runsOnKde()
{
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return desktop && std::strstr(desktop, "KDE") != nullptr;
}

} // namespace

void setQtApplicationHeld(bool held)
{
    gQtApplicationHeld.store(held);
}

bool canShowDialogs()
{
    return haveQtApplication() && !isHeadlessPlatform();
}

void showFatalError(const std::string& text)
{
    writeReport(kFatalTitle, text);
    // Logged before any dialog, also before Qt exists (the line is held back until the log
    // file opens), so that the log keeps every message the user was shown.
    qCCritical(logCategoryApp()).noquote() << kFatalTitle;
    qCCritical(logCategoryApp()).noquote() << QString::fromStdString(text);
    if (haveQtApplication()) {
        if (canShowDialogs())
            QMessageBox::critical(nullptr, QString::fromUtf8(kFatalTitle), QString::fromStdString(text), QMessageBox::Ok);
        return;
    }
    if (runsOnKde() && findExecutable("kdialog")) {
        const char* args[] = {"--title", kFatalTitle, "--error", text.c_str()};
        runProcess("kdialog", args, 4);
    } else if (findExecutable("zenity")) {
        const char* args[] = {"--error", "--no-markup", "--title", kFatalTitle, "--text", text.c_str()};
        runProcess("zenity", args, 6);
    } else if (findExecutable("xmessage")) {
        const std::string message = std::string(kFatalTitle) + "\n\n" + text;
        const char* args[] = {"-center", message.c_str()};
        runProcess("xmessage", args, 2);
    }
}

void showWarning(const std::string& text)
{
    writeReport(kWarningTitle, text);
    qCWarning(logCategoryApp()).noquote() << kWarningTitle;
    qCWarning(logCategoryApp()).noquote() << QString::fromStdString(text);
    if (canShowDialogs())
        QMessageBox::warning(nullptr, QString::fromUtf8(kWarningTitle), QString::fromStdString(text), QMessageBox::Ok);
}

bool findExecutable(const char* program)
{
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // Silenced through /dev/null rather than closed: "which" fails when it cannot
        // write its answer, which would hide every program it finds.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        } else {
            close(STDOUT_FILENO);
            close(STDERR_FILENO);
        }
        execlp("which", "which", program, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void runProcess(const char* program, const char* const* args, int count)
{
    // Built before the fork: the child of a threaded process may only exec.
    std::vector<char*> argv;
    argv.reserve(static_cast<std::size_t>(count) + 2);
    argv.push_back(const_cast<char*>(program));
    for (int i = 0; i < count; ++i)
        argv.push_back(const_cast<char*>(args[i]));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0)
        return;
    if (pid == 0) {
        execvp(program, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}
