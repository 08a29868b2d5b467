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

// The UTF-8 text as xmessage shows it: it takes its argument as Latin-1 bytes, so the title's en
// dash arrived as "â\200\223". Latin-1 characters become their byte, dashes a hyphen, curly quotes
// straight ones, the ellipsis three dots, anything else (and a broken sequence) '?'.
std::string latin1ForXmessage(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool whole = length != 0 && i + length <= utf8.size();
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            whole = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!whole) {   // a stray byte: one mark, then on with the next byte
            out += '?';
            ++i;
            continue;
        }
        i += length;
        // Latin-1 is Unicode's first 256 code points; the C1 controls would show as escapes.
        if (code < 0x80 || (code >= 0xA0 && code < 0x100))
            out += static_cast<char>(code);
        else if (code == U'\u2013' || code == U'\u2014' || code == U'\u2212')
            out += '-';
        else if (code == U'\u2018' || code == U'\u2019')
            out += '\'';
        else if (code == U'\u201C' || code == U'\u201D')
            out += '"';
        else if (code == U'\u2026')
            out += "...";
        else
            out += '?';
    }
    return out;
}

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
    const std::string message = latin1ForXmessage(std::string(kFatalTitle) + "\n\n" + text);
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
