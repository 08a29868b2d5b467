// The values of an image sequence (what the sequence dialog edits and the export window runs)
// and their rules: the file prefix, the number of frames, the dialog's summary and the
// progress line of a running export.
#pragma once

#include "settings/Color.h"  // ColorRgba

namespace Scene {
struct SceneContext;
} // namespace Scene

#include <cstdint>      // fields
#include <string>       // folder, prefix, texts
#include <string_view>  // names

struct RenderImageSequenceSettings
{
    std::string outputFolder;
    std::string filePrefix = "Sequence_";
    std::int32_t startIndex = 0;      // 0 … 99999
    std::int32_t imageFormat = 0;     // 0 PNG, 1 JPG, 2 BMP
    std::int32_t width = 1000;
    std::int32_t height = 1000;
    float aspectRatio = 1.0f;
    std::int32_t backgroundMode = 0;  // 0 current, 1 black, 2 transparent, 3 white
    std::int32_t axesMode = 0;        // 0 current setting, 1 hide the reference axes
    bool fixAspect = true;
    std::int32_t animationType = 0;   // 0 … 3 rotate or swing, 4 … 6 translate or stand
    std::int32_t rotationAxis = 1;
    float startAngle = -15.0f;
    float endAngle = 15.0f;
    std::int32_t cycles = 1;          // ≥ 1
    std::int32_t speedMode = 0;       // 0 degrees per second, 1 total video length
    float degreesPerSecond = 20.0f;   // ≥ 0.1
    float totalSeconds = 6.0f;        // ≥ 0.1
    std::int32_t fps = 60;            // 1 … 200
    std::int32_t translateAxis = 5;
    float distance = 10.0f;           // Å, ≥ 0
    std::int32_t frameCount = -1;
    std::int32_t currentFrame = -1;
    double startTime = 0.0;
    double lastFrameTime = 0.0;
    float startOrientation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float startPosition[3] = {0, 0, 0};
    float startLookAt[3] = {0, 0, 0};
    ColorRgba savedBackgroundColors[2] = {};
    std::int32_t savedBackgroundType = 0;
    bool savedAxesVisible = true;
};

// Types 0 … 3 turn the camera; the others move it or keep it still.
inline bool isRotationalAnimation(std::int32_t type) { return type >= 0 && type <= 3; }

// "<structure>_<camera>_Seq_" (parts left out when empty or absent; "Seq_" alone), with blanks,
// double quotes and * / : ; < > ? \ | replaced by "_", so that no name leaves the folder.
std::string sequenceFilePrefix(std::string_view structureName, const std::string* cameraName);
// Keeps the edited fields in their ranges: start index 0 … 99999, fps 1 … 200, cycles ≥ 1,
// distance ≥ 0 (NaN 0), speeds ≥ 0.1.
void clampSequenceSettings(RenderImageSequenceSettings& settings);
// Seconds the sequence lasts: the total length, or the total angle at the rotation speed.
float sequenceDuration(const RenderImageSequenceSettings& settings);
// ceil(fps × duration) in single precision; 0 for a sequence without motion to show.
std::int32_t sequenceFrameCount(const RenderImageSequenceSettings& settings);
// The dialog's "Expected Output:" line.
std::string sequenceSummary(const RenderImageSequenceSettings& settings);
// A typed size with the ratio fixed: the other size follows, truncated; sizes are not limited here.
void updateSequenceSize(RenderImageSequenceSettings& settings, bool widthEdited, bool heightEdited);

// What Simulate and Render Images do to the scene before the first frame: the background, the
// reference axes (hidden only when `axesMode` asks for it) and their saved values.
void prepareSequenceScene(Scene::SceneContext& scene, RenderImageSequenceSettings& settings);
// Puts back what prepareSequenceScene changed; every end of a sequence calls it, one without
// frames included, so the user's scene is never left overridden.
void restoreSequenceScene(Scene::SceneContext& scene, const RenderImageSequenceSettings& settings);

// The export window's statistics line, e.g. "10/1080, 0.500 s/image, 8 min 55 s".
std::string sequenceProgressText(std::int32_t currentFrame, std::int32_t frameCount, double startTime,
                                 double lastFrameTime);
