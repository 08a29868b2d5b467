// Labels on lavapipe: the label fonts of the renderer, the layout pass of a view and labels in
// an exported picture (an in-structure label in the scene and an on-screen label over it, both
// upright and where they were placed).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <shared_mutex>

#include "SceneRendererHost.h"
#include "base/AppDirectories.h"
#include "scene/PoolResortCommands.h"
#include "render/ImageExport.h"
#include "render_text/FontAtlasDiskCache.h"
#include "render_text/FontCache.h"
#include "render_text/LabelTextLayout.h"
#include "scene/camera/CameraEntity.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/contexts/StructureContexts.h"

namespace Vk = Tolmerand::Vulkan;
namespace fs = std::filesystem;
using rendertest::SceneRendererHost;

namespace {

entt::entity addLabel(Structure& structure, std::int32_t type, const char* text, ColorRgba colour,
                      std::array<double, 3> at, float size)
{
    LabelEntity label = structure.labelManager.createLabel(type);
    {
        std::unique_lock hold(structure.lock);
        label.setText(text);
        label.setPosition(static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2]));
        structure.registry.get<Scene::ColorComponent>(label.entity).color = colour;
        if (type == 0)
            label.setFontSizePx(size);
        else
            label.setFontSize(size);
    }
    sortPoolsIfRequested(structure);
    return label.entity;
}

Vk::LabelBuffers* labelStore(SceneRendererHost& f)
{
    auto found = f.renderer().viewStores.find(f.view()->id);
    return found != f.renderer().viewStores.end() ? found->second.labels.get() : nullptr;
}

// Pixels of the region where `test` holds.
template<typename Test>
int countPixels(const QImage& image, QRect region, Test&& test)
{
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += test(qRed(p), qGreen(p), qBlue(p)) ? 1 : 0;
        }
    return count;
}

// An "L" reads upright and left to right when, within the box around its ink, the left half holds
// more ink than the right (the stem) and the bottom half more than the top (the foot): a label
// turned by 180° has both the other way round, a mirrored one one of them.
template<typename Test>
void expectUprightL(const QImage& image, QRect region, Test&& test, const char* what)
{
    QRect ink;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (test(qRed(p), qGreen(p), qBlue(p)))
                ink |= QRect(x, y, 1, 1);
        }
    ASSERT_TRUE(ink.width() > 4 && ink.height() > 4) << what << ": no ink in the region";
    const QPoint c = ink.center();
    const int left = countPixels(image, QRect(ink.left(), ink.top(), c.x() - ink.left(), ink.height()), test);
    const int right = countPixels(image, QRect(c.x() + 1, ink.top(), ink.right() - c.x(), ink.height()), test);
    const int top = countPixels(image, QRect(ink.left(), ink.top(), ink.width(), c.y() - ink.top()), test);
    const int bottom = countPixels(image, QRect(ink.left(), c.y() + 1, ink.width(), ink.bottom() - c.y()), test);
    EXPECT_GT(left, right + right / 2) << what << ": the stem is not on the left";
    EXPECT_GT(bottom, top + top / 2) << what << ": the foot is not at the bottom";
}

} // namespace

// The fonts the renderer loads: "Roboto Bold" at init, the fallback of every look-up; a second
// load and an unknown name change nothing; the atlas pixels go through the disk cache.
TEST(LabelFonts, DefaultFontFallbackAndDiskCache)
{
    // The registration outlives the test (the registry is process-wide), so the directory must too.
    AppDirectories& dirs = appDirectories();
    if (dirs.userDirectory(DirectoryKind::Cache).empty()) {
        const fs::path made = fs::path(QDir::tempPath().toStdString()) / "quorvin-font-cache";
        fs::create_directories(made);
        dirs.registerDirectory(DirectorySide::User, DirectoryKind::Cache, made);
    }
    const std::string cache = dirs.userDirectory(DirectoryKind::Cache);
    ASSERT_FALSE(cache.empty());
    SceneRendererHost f;
    ASSERT_TRUE(f.bringUp());
    Vk::FontCache& fonts = *f.renderer().fontCache;
    ASSERT_NE(Vk::findFontRecord(fonts.records, "Roboto Bold"), nullptr);
    ASSERT_EQ(fonts.fonts.count("Roboto Bold"), 1u);
    const Vk::MsdfFont& bold = fonts.font("Roboto Bold");
    EXPECT_GT(bold.atlasWidth, 0);
    EXPECT_NE(bold.atlas.view, VK_NULL_HANDLE);
    EXPECT_NE(bold.sampler, VK_NULL_HANDLE);
    for (const std::uint32_t c : {0x7Eu, 0xFFu, 0x3A9u, 0x2026u})
        EXPECT_NE(bold.glyphs->geometry.getGlyph(c), nullptr) << c;
    EXPECT_EQ(bold.glyphs->geometry.getGlyph(0x4E00), nullptr); // outside the label charset
    EXPECT_FALSE(Vk::createMsdfFont(fonts, "Roboto Bold"));
    EXPECT_FALSE(Vk::createMsdfFont(fonts, "No Such Font"));
    EXPECT_EQ(fonts.fonts.count("No Such Font"), 0u);
    EXPECT_EQ(&fonts.font("No Such Font"), &bold);

    // A second font: its first load writes the cache file, a corrupt file is replaced, and a
    // load that finds a good file reads it without writing.
    const Vk::FontRecord* regular = Vk::findFontRecord(fonts.records, "Roboto");
    ASSERT_NE(regular, nullptr);
    ASSERT_TRUE(Vk::createMsdfFont(fonts, "Roboto"));
    const Vk::MsdfFont& loaded = fonts.font("Roboto");
    ASSERT_NE(&loaded, &bold);
    const std::string file = Vk::fontAtlasCachePath(Vk::fontAtlasCacheKey(
        fs::path(regular->path).filename().string(), loaded.atlasWidth, loaded.atlasHeight, Vk::fontFileStamp(regular->path)));
    ASSERT_EQ(file.rfind(cache, 0), 0u) << file; // "{cache directory}Font_{key}.png"
    EXPECT_EQ(fs::path(file).filename().string().size(), 5u + 64u + 4u);
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    EXPECT_EQ(QImage(QString::fromStdString(file)).size(), QSize(loaded.atlasWidth, loaded.atlasHeight));
    EXPECT_TRUE(fonts.erase("Roboto"));
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a picture"; }
    ASSERT_TRUE(Vk::createMsdfFont(fonts, "Roboto"));
    EXPECT_FALSE(QImage(QString::fromStdString(file)).isNull());
    const auto written = fs::last_write_time(file);
    EXPECT_TRUE(fonts.erase("Roboto"));
    ASSERT_TRUE(Vk::createMsdfFont(fonts, "Roboto"));
    EXPECT_EQ(fs::last_write_time(file), written);
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

// The layout pass of a view: entries, categories, draw lists and the fallback font.
TEST(LabelLayout, ViewStoreFollowsTheLabels)
{
    SceneRendererHost f;
    ASSERT_TRUE(f.bringUp());
    const entt::entity screen = addLabel(*f.structure, 0, "Screen", {0, 1, 0, 1}, {0.25, 0.25, 0}, 32.0f);
    const entt::entity opaque = addLabel(*f.structure, 1, "H~2~O", {1, 0, 0, 1}, {0, 0, 0}, 0.5f);
    const entt::entity glass = addLabel(*f.structure, 2, "glass", {0, 0, 1, 0.5f}, {0, 1, 0}, 0.5f);
    {
        std::unique_lock hold(f.structure->lock);
        f.structure->setLabelFont(glass, "No Such Font");
    }
    ASSERT_TRUE(f.open());
    Vk::LabelBuffers* store = labelStore(f);
    ASSERT_NE(store, nullptr);
    using C = Vk::LabelCategory;
    EXPECT_EQ(store->drawList(C::OnScreen), std::vector<std::uint32_t>{static_cast<std::uint32_t>(screen)});
    EXPECT_EQ(store->drawList(C::Opaque), std::vector<std::uint32_t>{static_cast<std::uint32_t>(opaque)});
    EXPECT_EQ(store->drawList(C::Transparent), std::vector<std::uint32_t>{static_cast<std::uint32_t>(glass)});
    const Vk::LabelGeometry& g = store->entries.at(static_cast<std::uint32_t>(glass));
    EXPECT_EQ(g.font, "No Such Font"); // laid out in "Roboto Bold", the name kept
    EXPECT_EQ(g.drawCount, 1u);
    ASSERT_TRUE(g.buffer && g.buffer->buffer != VK_NULL_HANDLE);
    ASSERT_TRUE(store->entityBuffer);
    EXPECT_EQ(store->entityBuffer->data.size(), 3u);
    const std::size_t before = store->entries.at(static_cast<std::uint32_t>(opaque)).block.size();
    // A text edit with an update request is laid out again; an emptied text drops the label.
    {
        std::unique_lock hold(f.structure->lock);
        f.structure->registry.get<Scene::LabelDataComponent>(opaque).text = "H~2~O and more";
        f.structure->registry.emplace_or_replace<Scene::UpdateRequestComponent>(opaque, 1);
        f.structure->registry.get<Scene::LabelDataComponent>(screen).text.clear();
    }
    ASSERT_TRUE(f.frames(2));
    EXPECT_GT(store->entries.at(static_cast<std::uint32_t>(opaque)).block.size(), before);
    EXPECT_EQ(store->entries.count(static_cast<std::uint32_t>(screen)), 0u);
    EXPECT_TRUE(store->drawList(C::OnScreen).empty());
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

// An exported picture shows the red in-structure label at the centre and the green on-screen
// label in the upper left quarter, validation-clean; the picture is written for a person.
TEST(LabelRender, LabelsInAnExportedPicture)
{
    Vk::VulkanSettings settings;
    settings.enableValidationLayer = true;
    SceneRendererHost f(settings);
    ASSERT_TRUE(f.bringUp());
    addLabel(*f.structure, 1, "L", {1, 0, 0, 1}, {0, 0, 0}, 1.0f);
    // On-screen positions count y from the bottom, as the reference axes' do.
    addLabel(*f.structure, 0, "L", {0, 0.8f, 0, 1}, {0.25, 0.75, 0}, 40.0f);
    addLabel(*f.structure, 2, "OO", {0, 0, 1, 0.5f}, {0, -1.2, 0}, 0.6f); // transparent, on top
    ASSERT_TRUE(f.open());
    // On-screen sizes follow the picture's height over the viewport's: a viewport of the
    // picture's size keeps the label at its 40 pixels.
    {
        const entt::entity active = getActiveCamera(*f.structure);
        std::shared_lock hold(f.structure->lock);
        Scene::CameraData& camera = f.structure->registry.get<Scene::CameraData>(active);
        std::lock_guard guard(camera.mutex.get());
        camera.viewportWidth = 256;
        camera.viewportHeight = 256;
    }
    Vk::ImageExportRequest request;
    request.width = 256;
    request.height = 256;
    request.backgroundMode = 3; // white
    request.colourMode = 0;
    request.structure = f.structure;
    const Vk::ExportImageResult result = Vk::exportImage(f.renderer().exporter, request);
    ASSERT_EQ(result.status, Vk::ExportImageStatus::Success);
    const QString path = QDir::temp().filePath("quorvin-labels.png");
    ASSERT_TRUE(result.image.save(path, "PNG"));
    std::printf("exported picture: %s\n", path.toLocal8Bit().constData());
    const QImage& image = result.image;
    const auto red = [](int r, int g, int b) { return r > 150 && g < 100 && b < 100; };
    const auto green = [](int r, int g, int b) { return g > 120 && r < 100 && b < 100; };
    const auto bluish = [](int r, int g, int b) { return b > 180 && r < 200 && g < 200 && b > r + 40; };
    // "L" of 1 Å at the centre of a 4 Å wide view: about 64 pixels per em, upright although the
    // camera's eye space is turned against the screen.
    EXPECT_GT(countPixels(image, QRect(64, 96, 128, 64), red), 200);
    EXPECT_EQ(countPixels(image, QRect(0, 0, 256, 48), red), 0);
    expectUprightL(image, QRect(64, 80, 128, 96), red, "in-structure label");
    // The on-screen "L" of 40 pixels centred on (64, 64).
    EXPECT_GT(countPixels(image, QRect(16, 32, 96, 64), green), 100);
    EXPECT_EQ(countPixels(image, QRect(0, 128, 256, 128), green), 0);
    expectUprightL(image, QRect(16, 24, 96, 80), green, "on-screen label");
    // The half-transparent blue label below the centre: blended with the white background.
    EXPECT_GT(countPixels(image, QRect(64, 176, 128, 56), bluish), 30);
    // Hidden labels switch: nothing of the labels stays.
    {
        std::unique_lock hold(f.structure->lock);
        getSceneContext(*f.structure).visibility &= ~(1u << 5);
    }
    const Vk::ExportImageResult hidden = Vk::exportImage(f.renderer().exporter, request);
    ASSERT_EQ(hidden.status, Vk::ExportImageStatus::Success);
    EXPECT_EQ(countPixels(hidden.image, QRect(0, 0, 256, 256), red), 0);
    EXPECT_EQ(countPixels(hidden.image, QRect(0, 0, 256, 256), green), 0);
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}
