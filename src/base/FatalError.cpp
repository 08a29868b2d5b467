#include "base/FatalError.h"

#include "base/Logging.h"  // logCategoryApp

#include <QGuiApplication>  // platformName
#include <QLoggingCategory>
#include <QMessageBox>
#include <QString>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <spawn.h>     // posix_spawnp
#include <sys/wait.h>  // waitpid
#include <unistd.h>    // environ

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

namespace {

// Starts the program found on the search path and waits for it; false when it could not start.
// posix_spawnp shares the parent's memory until the exec instead of copying it, so this works
// also when a fork of a large process would be refused.
bool spawnAndWait(const char* program, std::vector<const char*> args)
{
    args.insert(args.begin(), program);
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, const_cast<char* const*>(args.data()), environ) != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // 127: the shell convention for a program that could not run.
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
}

// The fatal error in the box of the first dialog program there is: kdialog on KDE, zenity,
// xmessage.
void showDialogProgram(const std::string& text)
{
    if (runsOnKde() && spawnAndWait("kdialog", {"--title", kFatalTitle, "--error", text.c_str()}))
        return;
    if (spawnAndWait("zenity", {"--error", "--no-markup", "--title", kFatalTitle, "--text", text.c_str()}))
        return;
    const std::string message = std::string(kFatalTitle) + "\n\n" + text;
    (void)spawnAndWait("xmessage", {"-center", message.c_str()});
}

} // namespace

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
    showDialogProgram(text);
}

void showFatalErrorFromAnyThread(const std::string& text)
{
    writeReport(kFatalTitle, text);
    qCCritical(logCategoryApp()).noquote() << kFatalTitle;
    qCCritical(logCategoryApp()).noquote() << QString::fromStdString(text);
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        return;
    showDialogProgram(text);
}

void showWarning(const std::string& text)
{
    writeReport(kWarningTitle, text);
    qCWarning(logCategoryApp()).noquote() << kWarningTitle;
    qCWarning(logCategoryApp()).noquote() << QString::fromStdString(text);
    if (canShowDialogs())
        QMessageBox::warning(nullptr, QString::fromUtf8(kWarningTitle), QString::fromStdString(text), QMessageBox::Ok);
}
