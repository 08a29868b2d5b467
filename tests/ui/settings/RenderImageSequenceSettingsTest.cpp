// Image sequence values: the file prefix, the frame count and summary, the input ranges and the
// progress line.
#include "ui/settings/RenderImageSequenceSettings.h"

#include "scene/contexts/SceneContext.h"

#include <gtest/gtest.h>

#include <cmath>

// The prefix joins the non-empty names and "Seq" with underscores, so an empty name or a null
// camera adds no separator.
TEST(RenderImageSequenceSettings, PrefixFromStructureAndCameraNames)
{
    const std::string view1 = "View 1";
    EXPECT_EQ(sequenceFilePrefix("NaCl", &view1), "NaCl_View_1_Seq_");
    EXPECT_EQ(sequenceFilePrefix("", nullptr), "Seq_");
    EXPECT_EQ(sequenceFilePrefix("a/b:c", nullptr), "a_b_c_Seq_");
    // Each unsuitable character becomes one underscore, without merging runs, while dots stay. The
    // six characters after "y" give six underscores and the separator a seventh.
    const std::string hostile = "..\\x|y*\"?<>;";
    EXPECT_EQ(sequenceFilePrefix("", &hostile), ".._x_y_______Seq_");
}

TEST(RenderImageSequenceSettings, FramesAndSummary)
{
    struct Case
    {
        const char* name;
        RenderImageSequenceSettings settings;
        std::int32_t frames;
        const char* summary;
    };
    // Start and end are equal, so the swing covers no angle: both the count and the images per
    // degree must come out as 0.
    RenderImageSequenceSettings swing;
    swing.animationType = 2;
    swing.startAngle = 15.0f;
    swing.endAngle = 15.0f;
    // Speed mode 1 fixes the total time, so more cycles do not add frames: 6 s at 60 FPS stays 360
    // frames, and two turns of 360 degrees give 360 / 720 = 0.50 images per degree.
    RenderImageSequenceSettings length;
    length.speedMode = 1;
    length.cycles = 2;
    // Translations report images per ångström: 360 frames at 36.00 each mean a default distance of
    // 10.
    RenderImageSequenceSettings translate;
    translate.animationType = 4;
    // With distance 0 the density would divide by zero; the summary shows 0.00 instead, and the
    // count stays 360.
    RenderImageSequenceSettings still;
    still.animationType = 6;
    still.distance = 0.0f;
    const Case cases[] = {
        {"defaults", RenderImageSequenceSettings{}, 1080, "1080 frames (~18.0 s at 60 FPS, 3.00 images/deg)"},
        {"swing without range", swing, 0, "0 frames (~0.0 s at 60 FPS, 0.00 images/deg)"},
        {"total length", length, 360, "360 frames (~6.0 s at 60 FPS, 0.50 images/deg)"},
        {"translation", translate, 360, "360 frames (~6.0 s at 60 FPS, 36.00 images/\xc3\x85)"},
        {"no distance", still, 360, "360 frames (~6.0 s at 60 FPS, 0.00 images/\xc3\x85)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sequenceFrameCount(c.settings), c.frames) << c.name;
        EXPECT_EQ(sequenceSummary(c.settings), c.summary) << c.name;
    }
}

TEST(RenderImageSequenceSettings, InputsStayInRange)
{
    RenderImageSequenceSettings s;
    s.startIndex = 150000;
    s.fps = 0;
    s.cycles = -3;
    // NaN compares false with every bound, so an ordinary clamp would let it through. It has to be
    // replaced explicitly; for the distance the result is 0.
    s.distance = std::nanf("");
    s.degreesPerSecond = std::nanf("");
    clampSequenceSettings(s);
    EXPECT_EQ(s.startIndex, 99999);
    EXPECT_EQ(s.fps, 1);
    EXPECT_EQ(s.cycles, 1);
    EXPECT_EQ(s.distance, 0.0f);
    EXPECT_GT(sequenceFrameCount(s), 0);  // no NaN reaches the count
    s.fps = 500;
    s.startIndex = -1;
    clampSequenceSettings(s);
    EXPECT_EQ(s.fps, 200);
    EXPECT_EQ(s.startIndex, 0);

    // Not clamped first, so sequenceFrameCount itself must cope: 1e30 s at 60 FPS is far beyond a
    // 32-bit integer, and converting such a float directly is undefined behaviour.
    RenderImageSequenceSettings huge;
    huge.speedMode = 1;
    huge.totalSeconds = 1e30f;
    EXPECT_GT(sequenceFrameCount(huge), 0);  // saturates instead of overflowing
}

TEST(RenderImageSequenceSettings, ProgressLine)
{
    // With no image finished there is no average time yet, so only the count is shown.
    EXPECT_EQ(sequenceProgressText(0, 1080, 100.0, 100.0), "0/1080");
    // Ten images in 5 s average 0.5 s; the remaining 1070 need 535 s, which is 8 min 55 s.
    EXPECT_EQ(sequenceProgressText(10, 1080, 100.0, 105.0), "10/1080, 0.500 s/image, 8 min 55 s");
}

TEST(RenderImageSequenceSettings, SizesFollowTheFixedRatioTruncated)
{
    RenderImageSequenceSettings s;
    s.aspectRatio = 1.5f;
    s.width = 1000;
    // The flags name the field that was edited, width then height, and the other one is derived.
    // 1000 / 1.5 is 666.67, and truncation gives 666 where rounding would give 667.
    updateSequenceSize(s, true, false);
    EXPECT_EQ(s.height, 666);
    s.height = 100;
    updateSequenceSize(s, false, true);
    EXPECT_EQ(s.width, 150);
    s.fixAspect = false;
    s.width = 7;
    updateSequenceSize(s, true, false);
    EXPECT_EQ(s.height, 100);
    EXPECT_FLOAT_EQ(s.aspectRatio, 1.5f);  // typed sizes leave the ratio
}

// The axes are hidden only when the settings ask for it, and every end of a sequence (one
// without frames too) gives the user's background and axes back.
TEST(RenderImageSequenceSettings, SceneOverridesAreUndoneByTheRestore)
{
    const auto axes = static_cast<std::uint32_t>(Scene::VisibilityBit::ReferenceAxes);
    struct Case
    {
        std::int32_t axesMode;
        std::int32_t backgroundMode;
        bool axesDuring;
        ColorRgba colorDuring;
    };
    const ColorRgba own{0.2f, 0.3f, 0.4f, 1.0f};
    // Background mode 0 keeps the user's colour, 1 is opaque black, 2 fully transparent and 3
    // opaque white.
    for (const Case& c : {Case{0, 0, true, own}, Case{1, 1, false, ColorRgba{0, 0, 0, 1}},
                          Case{0, 2, true, ColorRgba{0, 0, 0, 0}}, Case{1, 3, false, ColorRgba{1, 1, 1, 1}}}) {
        Scene::SceneContext scene;
        scene.backgroundFirstColor = own;
        scene.backgroundSecondColor = own;
        scene.backgroundType = 5;
        RenderImageSequenceSettings s;
        s.axesMode = c.axesMode;
        s.backgroundMode = c.backgroundMode;
        // Saves the user's background and axes state in the settings before overriding the scene,
        // so the restore must be given the same settings object.
        prepareSequenceScene(scene, s);
        EXPECT_EQ((scene.visibility & axes) != 0, c.axesDuring) << c.axesMode;
        EXPECT_EQ(scene.backgroundFirstColor, c.colorDuring) << c.backgroundMode;
        EXPECT_EQ(scene.backgroundSecondColor, c.colorDuring) << c.backgroundMode;
        EXPECT_EQ(sequenceFrameCount(s), 1080);
        restoreSequenceScene(scene, s);
        EXPECT_NE(scene.visibility & axes, 0u);
        EXPECT_EQ(scene.backgroundFirstColor, own);
        EXPECT_EQ(scene.backgroundType, 5);
    }
    // Guards against a restore that simply switches the axes on: it has to bring back the saved
    // state, which here is hidden.
    Scene::SceneContext hidden;
    hidden.visibility &= ~axes;
    RenderImageSequenceSettings s;
    prepareSequenceScene(hidden, s);
    restoreSequenceScene(hidden, s);
    EXPECT_EQ(hidden.visibility & axes, 0u);  // axes the user had hidden stay hidden
}
