// Shared set-up of the settings tests: an offscreen Qt application, the program-side
// and user-side Config directories in the test's temporary HOME, and capture of the
// log messages a step writes.
#pragma once

#include "base/AppDirectories.h"
#include "common/ScopedEnvironment.h"  // ScopedEnvironment

#include <QGuiApplication>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace settings_test {

namespace fs = std::filesystem;

// Gives the settings tests one process-wide set-up. setUpDirectories() first brings up the
// application through qtApp(), then builds the directory tree from HOME and XDG_CONFIG_HOME and
// registers it with AppDirectories, so both variables must be set before the first call.
// writeFile() and readFile() move raw bytes to and from that tree. LogCapture replaces Qt's
// message handler for its lifetime and is reached through one static pointer, so two captures must
// not overlap.
inline QGuiApplication& qtApp()
{
    // Static because QGuiApplication keeps a reference to argc and uses argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "tests_settings";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        // Qt picks its platform plugin while the constructor runs, so the variable has to be set
        // before it.
        const testenv::ScopedEnvironment platform("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);  // lives to process exit
    }();
    return *app;
}

inline fs::path homeDir() { return fs::path(std::getenv("HOME")); }
inline fs::path userRoot() { return fs::path(std::getenv("XDG_CONFIG_HOME")) / "Quorvin"; }
inline fs::path userConfigDir() { return userRoot() / "Config"; }
inline fs::path programRoot() { return homeDir() / "program"; }
inline fs::path programConfigDir() { return programRoot() / "Config"; }

// Registers both sides once; every later call only makes sure the directories exist.
inline void setUpDirectories()
{
    qtApp();
    // A function-local static is initialised once, so the lambda registers the directories on the
    // first call only.
    static const bool once = [] {
        for (const fs::path& p : {userConfigDir(), userRoot() / "Cache", userRoot() / "Logs", programConfigDir()})
            fs::create_directories(p);
        AppDirectories& dirs = appDirectories();
        dirs.registerDirectory(DirectorySide::Program, DirectoryKind::Root, programRoot());
        dirs.registerDirectory(DirectorySide::Program, DirectoryKind::Config, programConfigDir());
        dirs.registerDirectory(DirectorySide::User, DirectoryKind::Root, userRoot());
        dirs.registerDirectory(DirectorySide::User, DirectoryKind::Config, userConfigDir());
        dirs.registerDirectory(DirectorySide::User, DirectoryKind::Cache, userRoot() / "Cache");
        dirs.registerDirectory(DirectorySide::User, DirectoryKind::Logs, userRoot() / "Logs");
        return true;
    }();
    (void)once;
    // Cache and Logs are not part of this repeated step; they are made in the first call alone.
    for (const fs::path& p : {userConfigDir(), programConfigDir()})
        fs::create_directories(p);
}

inline void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string readFile(const fs::path& path)
{
    // A file that cannot be opened gives an empty string, the same result as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Collects every Qt log message while it lives.
class LogCapture
{
public:
    // A message that arrives before active() is set meets the null test in handler() and is
    // dropped.
    LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::handler); active() = this; }
    ~LogCapture() { qInstallMessageHandler(previous_); active() = nullptr; }

    bool contains(const std::string& text) const
    {
        std::lock_guard lock(mutex_);
        for (const auto& m : messages_)
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }
    // The messages of one type ('W' warning, 'C' critical, …), in order.
    std::vector<std::string> of(char type) const
    {
        // Qt calls the handler on the thread that logs, so reading needs the same lock as writing.
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < messages_.size(); ++i)
            if (types_[i] == type)
                out.push_back(messages_[i]);
        return out;
    }

private:
    static LogCapture*& active()
    {
        static LogCapture* current = nullptr;
        return current;
    }
    // Static because Qt takes a plain function pointer. Messages are kept here and not passed on
    // to the previous handler.
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        LogCapture* self = active();
        if (self == nullptr)
            return;
        // Indexed by the value of QtMsgType: debug 0, warning 1, critical 2, fatal 3, info 4, so a
        // warning is stored as 'W'.
        static const char letters[] = "DWCFI";
        std::lock_guard lock(self->mutex_);
        self->messages_.push_back(message.toStdString());
        self->types_.push_back(type >= 0 && type <= 4 ? letters[type] : '?');
    }

    QtMessageHandler previous_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
    // Runs parallel to messages_: entry i is the type of message i, so both must grow together
    // under the lock.
    std::vector<char> types_;
};

} // namespace settings_test
