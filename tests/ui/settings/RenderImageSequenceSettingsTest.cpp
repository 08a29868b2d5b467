// Image sequence values: the file prefix, the frame count and summary, the input ranges and the
// progress line.
#include "ui/settings/RenderImageSequenceSettings.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RenderImageSequenceSettings, PrefixFromStructureAndCameraNames)
{
    const std::string view1 = "View 1";
    EXPECT_EQ(sequenceFilePrefix("NaCl", &view1), "NaCl_View_1_Seq_");
    EXPECT_EQ(sequenceFilePrefix("", nullptr), "Seq_");
    EXPECT_EQ(sequenceFilePrefix("a/b:c", nullptr), "a_b_c_Seq_");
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
    RenderImageSequenceSettings swing;
    swing.animationType = 2;
    swing.startAngle = 15.0f;
    swing.endAngle = 15.0f;
    RenderImageSequenceSettings length;
    length.speedMode = 1;
    length.cycles = 2;
    RenderImageSequenceSettings translate;
    translate.animationType = 4;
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

    RenderImageSequenceSettings huge;
    huge.speedMode = 1;
    huge.totalSeconds = 1e30f;
    EXPECT_GT(sequenceFrameCount(huge), 0);  // saturates instead of overflowing
}

TEST(RenderImageSequenceSettings, ProgressLine)
{
    EXPECT_EQ(sequenceProgressText(0, 1080, 100.0, 100.0), "0/1080");
    EXPECT_EQ(sequenceProgressText(10, 1080, 100.0, 105.0), "10/1080, 0.500 s/image, 8 min 55 s");
}
