/*
 * Runs the renderer against a pipeline cache file on disk and checks what shutdown leaves in the
 * context, in that file and in the saved window placement. The cache tests that start a renderer
 * all build the same path from cacheDirectory(), so they share one file and put it into a known
 * state first. The file is written during shutdownRenderer, so it is read back once that call or
 * the host's destructor has run. The last test needs no Vulkan and works on a plain QWindow and an
 * ini file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <QVulkanDeviceFunctions>

#include "VulkanTestHost.h"
#include "vulkan/RendererShutdown.h"
#include "vulkan/pipelines/PipelineCache.h"

namespace Vk = Tolmerand::Vulkan;
using QuorvinTest::VulkanTestHost;

namespace {

QString cacheDirectory()
{
    // XDG_CACHE_HOME has to be set for the run: with it unset, qgetenv gives an empty array and
    // the path becomes /Quorvin.
    const QString dir = QString::fromLocal8Bit(qgetenv("XDG_CACHE_HOME")) + "/Quorvin";
    QDir().mkpath(dir);
    return dir;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing file and an empty one both read as an empty array, so callers compare contents or
    // check the size.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Vk::VulkanSettings cacheSettings(bool enabled)
{
    Vk::VulkanSettings settings;
    settings.enablePipelineCache = enabled;
    settings.cacheDirectory = cacheDirectory().toStdString();
    return settings;
}

} // namespace

TEST(PipelineCache, PathJoinsTheCacheDirectory)
{
    // An empty directory yields an empty path, not a file in the root; otherwise a slash is added
    // where the directory lacks one.
    EXPECT_EQ(Vk::pipelineCachePath(""), "");
    EXPECT_EQ(Vk::pipelineCachePath("/c/"), "/c/PipelineCache.bin");
    EXPECT_EQ(Vk::pipelineCachePath("/c"), "/c/PipelineCache.bin");
}

TEST(RendererShutdown, WritesTheCacheAndFeedsItBack)
{
    const QString path = QString::fromStdString(Vk::pipelineCachePath(cacheDirectory().toStdString()));
    // A file left by another test would seed the new cache, so this run starts without one.
    QFile::remove(path);
    // Declared outside the block because the comparison with the file comes after the host is
    // gone.
    QByteArray expected;
    {
        VulkanTestHost host(cacheSettings(true));
        ASSERT_TRUE(host.bringUp());
        Vk::VulkanContext& c = host.context;
        ASSERT_NE(c.pipelineCache.handle, VK_NULL_HANDLE);
        size_t size = 0;
        // The usual Vulkan pair of calls: a null data pointer returns the size, and the second
        // call fills a buffer of that size. Both have to come before the shutdown, which clears
        // the cache handle and the function table used here.
        ASSERT_EQ(c.functions->vkGetPipelineCacheData(c.device, c.pipelineCache.handle, &size, nullptr), VK_SUCCESS);
        expected.resize(static_cast<qsizetype>(size));
        ASSERT_EQ(c.functions->vkGetPipelineCacheData(c.device, c.pipelineCache.handle, &size, expected.data()), VK_SUCCESS);
        Vk::shutdownRenderer(c);
        EXPECT_EQ(Vk::rendererState(c), Vk::RendererState::TearingDown);
        EXPECT_EQ(c.timelineValue.load(), 0u);
        EXPECT_EQ(c.frameSlots.count(), 0u);
        EXPECT_EQ(c.device, VK_NULL_HANDLE);
        EXPECT_EQ(c.functions, nullptr);
        EXPECT_EQ(c.deviceFunctions.vkQueueSubmit2, nullptr);
        EXPECT_EQ(c.swapchain.handle, VK_NULL_HANDLE);
        EXPECT_EQ(c.allocator, nullptr);
        EXPECT_EQ(c.pipelineCache.handle, VK_NULL_HANDLE);
        // The host's destructor calls shutdownRenderer once more as well, so it has to stand
        // repeated calls.
        Vk::shutdownRenderer(c); // a second call changes nothing
        EXPECT_EQ(Vk::rendererState(c), Vk::RendererState::TearingDown);
    }
    const QByteArray written = readFile(path);
    ASSERT_EQ(written, expected);
    // 32 bytes is the version-one header: four 32-bit words and a 16-byte UUID. The check also
    // guards the word reads below.
    ASSERT_GE(written.size(), 32);
    const auto* words = reinterpret_cast<const uint32_t*>(written.constData());
    EXPECT_EQ(words[0], 32u); // header length
    EXPECT_EQ(words[1], 1u);  // VK_PIPELINE_CACHE_HEADER_VERSION_ONE
    EXPECT_EQ(words[2], 0x10005u); // Mesa's vendor id on lavapipe

    // A second run starts from these bytes; a cache with the same contents results.
    VulkanTestHost again(cacheSettings(true));
    ASSERT_TRUE(again.bringUp());
    size_t size = 0;
    Vk::VulkanContext& c = again.context;
    ASSERT_EQ(c.functions->vkGetPipelineCacheData(c.device, c.pipelineCache.handle, &size, nullptr), VK_SUCCESS);
    EXPECT_EQ(static_cast<qsizetype>(size), written.size());
    // The counter went back to 0 when `again` was constructed, so it covers the second run up to
    // here, without its teardown.
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

TEST(RendererShutdown, DisabledCacheLeavesTheFileAlone)
{
    const QString path = QString::fromStdString(Vk::pipelineCachePath(cacheDirectory().toStdString()));
    {
        // The block closes the file, so its bytes are on disk before the host starts.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a cache");
    }
    {
        VulkanTestHost host(cacheSettings(false));
        ASSERT_TRUE(host.bringUp());
        EXPECT_EQ(host.context.pipelineCache.handle, VK_NULL_HANDLE);
        EXPECT_FALSE(host.context.capabilities.values.count(22));
    }
    EXPECT_EQ(readFile(path), QByteArray("not a cache"));
}

TEST(RendererShutdown, RejectedCacheBytesGiveAnEmptyCache)
{
    const QString path = QString::fromStdString(Vk::pipelineCachePath(cacheDirectory().toStdString()));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 64 bytes is more than the 32-byte header, so the rejection rests on the contents and not
        // on a short file: the length word reads 0x7f7f7f7f instead of 32.
        file.write(QByteArray(64, '\x7f')); // a header no driver accepts
    }
    VulkanTestHost host(cacheSettings(true));
    ASSERT_TRUE(host.bringUp());
    EXPECT_NE(host.context.pipelineCache.handle, VK_NULL_HANDLE);
}

TEST(RendererShutdown, WithoutBringUpTouchesNothing)
{
    VulkanTestHost host;
    // The window was not shown, so no device exists, yet the state still has to end as
    // TearingDown.
    Vk::shutdownRenderer(host.context);
    EXPECT_EQ(Vk::rendererState(host.context), Vk::RendererState::TearingDown);
    EXPECT_EQ(host.context.device, VK_NULL_HANDLE);
}

// What the shutdown keeps of the main window: screen, state, and the geometry of the normal
// state, which a hidden (or maximised) window does not overwrite once one is stored.
TEST(MainWindowGeometry, SaveWritesStateAndNormalGeometry)
{
    // No host is built here, and QGuiApplication::primaryScreen() needs the application object.
    QuorvinTest::guiApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings file(dir.filePath("Quorvin.ini"), QSettings::IniFormat);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWindow window;
    const QRect normal(available.topLeft() + QPoint(10, 10), QSize(120, 90));
    window.setGeometry(normal);
    window.show();
    Vk::saveWindowPlacement(file, window);
    // The default is true, so a missing key would fail the check: false proves that the value was
    // written.
    EXPECT_FALSE(file.value("MainWindow/Maximized", true).toBool());
    EXPECT_FALSE(file.value("MainWindow/Fullscreen", true).toBool());
    EXPECT_EQ(file.value("MainWindow/Geometry").toRect(), normal);
    EXPECT_EQ(file.value("MainWindow/Screen").toString(), QGuiApplication::primaryScreen()->name());

    window.hide();
    window.setGeometry(QRect(normal.topLeft(), QSize(300, 200)));
    Vk::saveWindowPlacement(file, window);
    EXPECT_EQ(file.value("MainWindow/Geometry").toRect(), normal) << "a hidden window keeps the stored geometry";
    // With the key gone there is nothing to keep, so even the hidden window's 300x200 is stored.
    file.remove("MainWindow/Geometry");
    Vk::saveWindowPlacement(file, window);
    EXPECT_EQ(file.value("MainWindow/Geometry").toRect(), QRect(normal.topLeft(), QSize(300, 200)))
        << "without a stored geometry the current one is written";
}
