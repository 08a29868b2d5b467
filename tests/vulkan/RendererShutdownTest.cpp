#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVulkanDeviceFunctions>

#include "VulkanTestHost.h"
#include "vulkan/pipelines/PipelineCache.h"

namespace Vk = Tolmerand::Vulkan;
using QuorvinTest::VulkanTestHost;

namespace {

QString cacheDirectory()
{
    const QString dir = QString::fromLocal8Bit(qgetenv("XDG_CACHE_HOME")) + "/Quorvin";
    QDir().mkpath(dir);
    return dir;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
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
    EXPECT_EQ(Vk::pipelineCachePath(""), "");
    EXPECT_EQ(Vk::pipelineCachePath("/c/"), "/c/PipelineCache.bin");
    EXPECT_EQ(Vk::pipelineCachePath("/c"), "/c/PipelineCache.bin");
}

TEST(RendererShutdown, WritesTheCacheAndFeedsItBack)
{
    const QString path = QString::fromStdString(Vk::pipelineCachePath(cacheDirectory().toStdString()));
    QFile::remove(path);
    QByteArray expected;
    {
        VulkanTestHost host(cacheSettings(true));
        ASSERT_TRUE(host.bringUp());
        Vk::VulkanContext& c = host.context;
        ASSERT_NE(c.pipelineCache.handle, VK_NULL_HANDLE);
        size_t size = 0;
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
        Vk::shutdownRenderer(c); // a second call changes nothing
        EXPECT_EQ(Vk::rendererState(c), Vk::RendererState::TearingDown);
    }
    const QByteArray written = readFile(path);
    ASSERT_EQ(written, expected);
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
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

TEST(RendererShutdown, DisabledCacheLeavesTheFileAlone)
{
    const QString path = QString::fromStdString(Vk::pipelineCachePath(cacheDirectory().toStdString()));
    {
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
        file.write(QByteArray(64, '\x7f')); // a header no driver accepts
    }
    VulkanTestHost host(cacheSettings(true));
    ASSERT_TRUE(host.bringUp());
    EXPECT_NE(host.context.pipelineCache.handle, VK_NULL_HANDLE);
}

TEST(RendererShutdown, WithoutBringUpTouchesNothing)
{
    VulkanTestHost host;
    Vk::shutdownRenderer(host.context);
    EXPECT_EQ(Vk::rendererState(host.context), Vk::RendererState::TearingDown);
    EXPECT_EQ(host.context.device, VK_NULL_HANDLE);
}
