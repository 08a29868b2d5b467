// Shared set-up of the settings-page tests: the user's Config directory in the test's
// temporary HOME, the setting variables the pages edit, a headless GUI frame, and capture
// of the log lines an import writes.
#pragma once

#include "base/AppDirectories.h"
#include "settings/SettingDefinitions.h"
#include "common/ScopedEnvironment.h"  // ScopedEnvironment

#include <QGuiApplication>
#include <QString>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace settings_pages_test {

namespace fs = std::filesystem;

inline fs::path userConfigDir() { return fs::path(std::getenv("XDG_CONFIG_HOME")) / "Quorvin" / "Config"; }

inline void setUpSettings()
{
    static const bool once = [] {
        // Other suites of this binary may have made the application already.
        if (QGuiApplication::instance() == nullptr) {
            const testenv::ScopedEnvironment platform("QT_QPA_PLATFORM", "offscreen", true);
            static int argc = 1;
            static char name[] = "settings-pages-test";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);  // lives to process exit
        }
        const fs::path root = userConfigDir().parent_path();
        fs::create_directories(userConfigDir());
        AppDirectories& dirs = appDirectories();
        dirs.registerDirectory(DirectorySide::User, DirectoryKind::Root, root);
        dirs.registerDirectory(DirectorySide::User, DirectoryKind::Config, userConfigDir());
        defineViewDefaultCVars();
        defineHighlightCVars();
        defineBondCVars();
        return true;
    }();
    (void)once;
}

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::vector<char> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Every Qt log message while it lives.
class LogLines
{
public:
    LogLines() { previous_ = qInstallMessageHandler(&LogLines::handler); current() = this; }
    ~LogLines() { qInstallMessageHandler(previous_); current() = nullptr; }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    bool contains(const std::string& text) const
    {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    static LogLines*& current()
    {
        static LogLines* active = nullptr;
        return active;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (current() != nullptr)
            current()->lines.push_back(message.toStdString());
    }
    QtMessageHandler previous_ = nullptr;
};

// A new GUI context, made current: no layout file, a 1280 × 900 display at 60 frames a second,
// the default font built.
inline ImGuiContext* createHeadlessGuiContext()
{
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 900);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    return context;
}

// A headless GUI context with the default font; `frame` runs one frame inside a window.
class SettingsGuiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setUpSettings();
        context_ = createHeadlessGuiContext();
    }
    void TearDown() override { ImGui::DestroyContext(context_); }

    // One frame; with `inWindow` the body runs inside an 800 × 600 window.
    void frame(const std::function<void()>& body, bool inWindow = true)
    {
        ImGui::NewFrame();
        if (inWindow) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(800, 600));
            ImGui::Begin("Page");
        }
        body();
        if (inWindow)
            ImGui::End();
        ImGui::Render();
    }

private:
    ImGuiContext* context_ = nullptr;
};

} // namespace settings_pages_test
