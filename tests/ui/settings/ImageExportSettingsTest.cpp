// The Render Image form's rules: limits, the coupling of width and height, presets, the memory
// estimate and the request it posts.
#include "ui/settings/ImageExportSettings.h"

#include "base/AppDirectories.h"  // formatByteSize
#include "scene/Structure.h"              // createStructure
#include "scene/StructureList.h"          // StructureList
#include "scene/contexts/StructureContexts.h"  // getSceneContext

#include <algorithm>
#include <mutex>

#include <gtest/gtest.h>

TEST(ImageExportSettings, SizeLimitsAndCoupling)
{
    ImageExportSettings s;
    s.aspectRatio = 1.778f;
    s.width = 1920;
    updateImageSize(s, true, false, true, 16384, 16384);
    EXPECT_EQ(s.height, 1080);

    s.width = 20;  // below the least size: clamped in the same frame
    updateImageSize(s, true, false, true, 16384, 16384);
    EXPECT_EQ(s.width, 64);
    s.width = 9000;
    updateImageSize(s, true, false, true, 2048, 2048);
    EXPECT_EQ(s.width, 2048);
    EXPECT_EQ(s.height, 2048);

    // A preset beyond the device limit stays until another field changes.
    applyResolutionPreset(s, resolutionPresets[4]);
    updateImageSize(s, false, false, false, 2048, 2048);
    EXPECT_EQ(s.width, 3840);
    EXPECT_EQ(s.height, 2160);
    updateImageSize(s, false, false, true, 2048, 2048);
    EXPECT_EQ(s.width, 2048);

    // Without the lock the ratio follows the typed sizes every frame.
    s.fixAspect = false;
    s.width = 1000;
    s.height = 500;
    updateImageSize(s, true, false, true, 16384, 16384);
    EXPECT_FLOAT_EQ(s.aspectRatio, 2.0f);
    EXPECT_EQ(s.height, 500);

    applyResolutionPreset(s, resolutionPresets[0]);  // a heading changes nothing
    EXPECT_EQ(s.width, 1000);
}

TEST(ImageExportSettings, MemoryEstimateAndTexts)
{
    const ExportMemoryEstimate plain = estimateExportMemory(1000, 1000, 1, false, {0, 0, 0, 0});
    EXPECT_EQ(plain.msaa + plain.ssao + plain.transparency, 0u);
    EXPECT_EQ(plain.total, 32000000u);
    EXPECT_EQ(formatByteSize(plain.total), "30.52 MiB");

    const ExportMemoryEstimate full = estimateExportMemory(100, 100, 4, true, {10, 10, 4, 8});
    EXPECT_EQ(full.msaa, 4u * 16u * 10000u);
    EXPECT_EQ(full.ssao, 20000u);
    EXPECT_EQ(full.transparency, 2u * 2u * 96u * 10000u / 100u);
    EXPECT_EQ(full.total, full.framebuffers + full.msaa + full.ssao + full.transparency);
    EXPECT_EQ(estimateExportMemory(100, 100, 4, true, {10, 0, 4, 8}).transparency, 0u);
    // For a structure's view the store is sized by the counters its last frame read back.
    {
        StructureList list;
        std::shared_ptr<Structure> structure{createStructure(list.creationRecord, "", StructureCreationFlags::NoDefaults)};
        {
            std::unique_lock hold(structure->lock);
            const std::uint32_t counters[4] = {10, 10, 4, 8};
            std::copy(counters, counters + 4, getSceneContext(*structure).gpuFeedback);
        }
        const std::weak_ptr<Structure> weak = structure;
        EXPECT_EQ(estimateViewExportMemory(weak, 100, 100, 4, true).total, full.total);
        structure.reset();
        EXPECT_EQ(estimateViewExportMemory(weak, 100, 100, 4, true).transparency, 0u);
    }

    ImageExportSettings s;
    s.width = 10;
    s.height = 10;
    EXPECT_EQ(uncompressedImageBytes(s), 400u);
    s.colorDepth = 1;
    EXPECT_EQ(uncompressedImageBytes(s), 3200u);

    EXPECT_EQ(aspectRatioText(1.778f), "16:9 (1.778)");
    EXPECT_EQ(aspectRatioText(1.0f), "1 (1.000)");
}

TEST(ImageExportSettings, RenderRequestCarriesTheChoices)
{
    ImageExportSettings s;
    s.filePath = "/tmp/x.png";
    s.width = 640;
    s.height = 480;
    s.backgroundMode = 4;  // not an item: the current background
    s.axesMode = 1;
    s.colorDepth = 1;
    const RenderImageEvent e = renderImageEventFor({}, s);
    EXPECT_EQ(e.path, "/tmp/x.png");
    EXPECT_EQ(e.backgroundMode, 0);
    EXPECT_EQ(e.axesMode, 1);
    EXPECT_EQ(e.colorDepth, 1);
    EXPECT_EQ(e.width, 640u);
    EXPECT_EQ(e.height, 480u);
    EXPECT_EQ(e.aspect, 1);
    EXPECT_EQ(e.closeWindow, 1);
    s.backgroundMode = 2;
    EXPECT_EQ(renderImageEventFor({}, s).backgroundMode, 2);
}
