// The arithmetic of image export: clipboard sizes, sequence angles and frame file names.
#include <gtest/gtest.h>

#include "actions/ImageExportCommands.h"

// Checks three calculations of image export by value: the size of a clipboard picture, the angle
// of one sequence frame and the name of its file. No application or structure is needed; each test
// fills plain values or an ImageSequenceSettings and compares the result. The angle comes back as
// an optional, so the valid cases dereference it and the invalid ones expect it to be empty.
TEST(ImageExportCommandsTest, ClipboardPictureKeepsItsAspectWithinTheLimit)
{
    struct Case {
        std::uint32_t w, h, ew, eh;
    };
    // The longer side shrinks to 1024 and the other follows, rounded to nearest: 1001 · 1024 /
    // 3000 = 341.7 gives 342. Pictures within the limit are not enlarged.
    const Case cases[] = {
        {1920, 1080, 1024, 576}, {1000, 2000, 512, 1024}, {800, 600, 800, 600},
        {1024, 1024, 1024, 1024}, {1025, 1025, 1024, 1024}, {3000, 1001, 1024, 342}, {1001, 5000, 205, 1024},
    };
    for (const Case& c : cases) {
        const ImageSize size = clipboardImageSize(c.w, c.h);
        EXPECT_EQ(size.width, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(size.height, c.eh) << c.w << "x" << c.h;
    }
}

TEST(ImageExportCommandsTest, SequenceAnglesOfEachAnimationType)
{
    ImageSequenceSettings s;
    // Continuous rotation at 20°/s and 60 fps: ceil(60 · 18) = 1080 frames of 1/3°.
    s.animationType = 0;
    s.frameIndex = 3;
    EXPECT_NEAR(*sequenceFrameAngle(s), 1.0, 1e-12);
    s.animationType = 1;
    EXPECT_NEAR(*sequenceFrameAngle(s), -1.0, 1e-12);
    // A total length of 6 s: 360 frames of 1°.
    s.animationType = 0;
    s.speedMode = 1;
    EXPECT_NEAR(*sequenceFrameAngle(s), 3.0, 1e-12);

    // Scissoring between −15° and 15°: from the edge it starts at −15°, from the centre at 0°.
    s.frameIndex = 0;
    s.frameCount = 100;
    s.animationType = 3;
    EXPECT_NEAR(*sequenceFrameAngle(s), -15.0, 1e-12);
    s.animationType = 2;
    EXPECT_NEAR(*sequenceFrameAngle(s), 0.0, 1e-12);
    // Frame 25 of 100 is a quarter of the swing, which from the centre reaches the edge at 15°.
    s.frameIndex = 25;
    EXPECT_NEAR(*sequenceFrameAngle(s), 15.0, 1e-12);

    // Type 5 has a valid angle of 0, unlike types −1 and 7 below, which yield no value.
    s.animationType = 5;
    EXPECT_EQ(*sequenceFrameAngle(s), 0.0);
}

TEST(ImageExportCommandsTest, SequenceParametersWithoutFramesFail)
{
    struct Case {
        const char* name;
        std::int32_t type, cycles, fps, frameCount;
        float speed;
    };
    const Case cases[] = {
        {"zero cycles", 0, 0, 60, 10, 20.0f}, {"zero speed", 0, 1, 60, 10, 0.0f},
        {"zero frame rate", 1, 1, 0, 10, 20.0f}, {"scissoring without frames", 2, 1, 60, 0, 20.0f},
        {"negative type", -1, 1, 60, 10, 20.0f}, {"type 7", 7, 1, 60, 10, 20.0f},
    };
    for (const Case& c : cases) {
        ImageSequenceSettings s;
        s.animationType = c.type;
        s.cycles = c.cycles;
        s.framesPerSecond = c.fps;
        s.frameCount = c.frameCount;
        s.speed = c.speed;
        EXPECT_FALSE(sequenceFrameAngle(s).has_value()) << c.name;
    }
}

TEST(ImageExportCommandsTest, FrameFileNames)
{
    ImageSequenceSettings s;
    s.outputFolder = "/tmp/out";
    // The number is startIndex + frameIndex, 5 + 3 = 8, padded to five digits.
    s.startIndex = 5;
    s.frameIndex = 3;
    s.imageFormat = 1;
    EXPECT_EQ(sequenceFileName(s), "/tmp/out/Sequence_00008.jpg");
    s.imageFormat = 2;
    s.prefix = "turn";
    EXPECT_EQ(sequenceFileName(s), "/tmp/out/turn00008.bmp");
    // An unknown format falls back to png.
    s.imageFormat = 9;
    EXPECT_EQ(sequenceFileName(s), "/tmp/out/turn00008.png");
}
