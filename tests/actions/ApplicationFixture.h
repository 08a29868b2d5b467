// An Application without a Vulkan instance or device over a process context of its own, on Qt's
// offscreen platform: enough for the listeners, the queued dialog functors and the command-line
// file runnables.
#pragma once

#include "app/AppContext.h"
#include "app/Application.h"
#include "app/EventWiring.h"
#include "common/ScopedEnvironment.h"  // ScopedEnvironment
#include "base/AppDirectories.h"
#include "settings/SettingDefinitions.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>

class ApplicationFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "quorvin";
        static char* argv[] = {name, nullptr};
        // Never destroyed: at static destruction what it needs may already be gone. The platform
        // is chosen for its construction only; later tests and their child programs keep theirs.
        static QApplication* qt = [] {
            const testenv::ScopedEnvironment platform("QT_QPA_PLATFORM", "offscreen");
            return new QApplication(argc, argv);
        }();
        (void)qt;
        // The settings file goes to the test's own HOME.
        const std::filesystem::path program = std::filesystem::path(std::getenv("TMPDIR")) / "program";
        std::filesystem::create_directories(program / "Config");
        std::filesystem::create_directories(program / "Fonts");
        ASSERT_TRUE(registerAppDirectories(program.string()));
        defineVulkanCVars();
        // No worker threads: there is no frame driver to feed them.
        ASSERT_EQ(settings().setCVar("Vulkan.EnableThreadedCommandBufferRecording", CVarValue(false)), CVarResult::Ok);
    }

    void SetUp() override
    {
        gRestartRequested = 0;
        gRestartGeometry = QRect();
        context = std::make_unique<AppContext>();
        app = std::make_unique<Application>(*context, gpu, nullptr);
        wireEventListeners(*app);
    }

    void TearDown() override
    {
        if (app)
            unwireEventListeners(*app);
        app.reset();
        context.reset();
    }

    Tolmerand::Vulkan::GpuInstance gpu;
    std::unique_ptr<AppContext> context;   // outlives the Application, as in the program
    std::unique_ptr<Application> app;
};
