// The rules of an image sequence's values (the record itself travels with each frame's event):
// the file prefix, the number of frames, the dialog's summary and the progress line of a
// running export.
#pragma once

#include "actions/events/ImageExportEvents.h"  // RenderImageSequenceSettings

namespace Scene {
struct SceneContext;
} // namespace Scene

#include <cstdint>      // fields
#include <string>       // folder, prefix, texts
#include <string_view>  // names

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
