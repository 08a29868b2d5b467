/*
 * Turns the settings record of an image sequence into a file prefix, a duration, a frame count and
 * display texts, and overrides and restores the scene around a run. The frame count rests on
 * sequenceDuration, which takes either the typed total length or the swept angle divided by the
 * rotation speed. Clamp edited values before the summary is built, since it divides by the
 * rotation speed. The settings record also carries the scene's saved look, so the record filled by
 * prepareSequenceScene must be the one, or a copy of it, handed to restoreSequenceScene.
 */
#include "ui/settings/RenderImageSequenceSettings.h"

#include "scene/contexts/SceneContext.h"  // Scene::SceneContext

#include <fmt/format.h>  // texts

#include <algorithm>  // std::clamp
#include <cmath>      // std::ceil, std::isnan, std::fabs

namespace {

bool isUnsafeInName(char c)
{
    switch (c) {
    case ' ': case '"': case '*': case '/': case ':': case ';': case '<': case '>': case '?': case '\\': case '|':
        return true;
    default:
        return false;
    }
}

// The angle a rotational sequence sweeps, degrees; 0 for other types.
float totalAngle(const RenderImageSequenceSettings& s)
{
    // Whole turns: 3 cycles sweep 1080 degrees, and the start and end angles play no part.
    if (s.animationType == 0 || s.animationType == 1)
        return static_cast<float>(s.cycles) * 360.0f;
    // A cycle goes there and back, hence the factor 2: from 30 to -30 degrees with 2 cycles gives
    // 60 * 2 * 2 = 240.
    if (s.animationType == 2 || s.animationType == 3)
        return std::fabs(s.endAngle - s.startAngle) * 2.0f * static_cast<float>(s.cycles);
    return 0.0f;
}

// Types that don't rotate have no angle to divide by a speed, so they use the total length
// whatever speedMode says.
bool usesTotalLength(const RenderImageSequenceSettings& s)
{
    return s.speedMode == 1 || !isRotationalAnimation(s.animationType);
}

} // namespace

std::string sequenceFilePrefix(std::string_view structureName, const std::string* cameraName)
{
    std::string prefix(structureName);
    if (cameraName != nullptr) {
        if (!prefix.empty())
            prefix += '_';
        prefix += *cameraName;
    }
    // Tested before the suffix is added, so a prefix without names doesn't begin with an
    // underscore. The replacement below runs last and covers both names: "A:B" with camera "Cam 1"
    // becomes "A_B_Cam_1_Seq_". Different names can therefore end up with the same prefix.
    prefix += prefix.empty() ? "Seq_" : "_Seq_";
    for (char& c : prefix)
        if (isUnsafeInName(c))
            c = '_';
    return prefix;
}

void clampSequenceSettings(RenderImageSequenceSettings& s)
{
    s.startIndex = std::clamp(s.startIndex, 0, 99999);
    s.fps = std::clamp(s.fps, 1, 200);
    s.cycles = std::max(s.cycles, 1);
    // NaN is tested first because std::max(NaN, 0.0f) returns its first argument, the NaN.
    s.distance = std::isnan(s.distance) ? 0.0f : std::max(s.distance, 0.0f);
    // A NaN speed would give a NaN frame count; it becomes the least speed.
    s.degreesPerSecond = std::isnan(s.degreesPerSecond) ? 0.1f : std::max(s.degreesPerSecond, 0.1f);
    s.totalSeconds = std::isnan(s.totalSeconds) ? 0.1f : std::max(s.totalSeconds, 0.1f);
}

float sequenceDuration(const RenderImageSequenceSettings& s)
{
    if (usesTotalLength(s))
        return s.totalSeconds;
    // A speed of zero, below zero or NaN fails the comparison and yields 0 seconds, hence no
    // frames.
    return s.degreesPerSecond > 0.0f ? totalAngle(s) / s.degreesPerSecond : 0.0f;
}

std::int32_t sequenceFrameCount(const RenderImageSequenceSettings& s)
{
    // A started frame counts in full: 24 fps for 2.51 s is 60.24, so 61 frames.
    const float frames = std::ceil(static_cast<float>(s.fps) * sequenceDuration(s));
    // Outside input (stored settings, typed values) cannot ask for more than a 32-bit count.
    if (!(frames > 0.0f))
        return 0;
    // 2147483520 is the largest float below 2^31; converting a larger value to a 32-bit integer
    // would be undefined.
    return frames >= 2147483520.0f ? 2147483520 : static_cast<std::int32_t>(frames);
}

std::string sequenceSummary(const RenderImageSequenceSettings& s)
{
    const std::int32_t frames = sequenceFrameCount(s);
    const float fps = static_cast<float>(s.fps);
    if (!isRotationalAnimation(s.animationType)) {
        const float perAngstrom =
            s.distance > 0.0f ? std::trunc(std::ceil(fps * s.totalSeconds)) / s.distance : 0.0f;
        // The two escapes are the UTF-8 bytes of the letter Å.
        return fmt::format("{} frames (~{:.1f} s at {} FPS, {:.2f} images/\xc3\x85)", frames, s.totalSeconds, s.fps,
                           perAngstrom);
    }
    const float angle = totalAngle(s);
    float perDegree = 0.0f;
    float duration = s.speedMode == 1 ? s.totalSeconds : 0.0f;
    if (angle > 0.0f) {
        if (s.speedMode == 1) {
            perDegree = std::trunc(std::ceil(fps * s.totalSeconds)) / angle;
        } else {
            // At 360 degrees, 10 degrees per second and 30 fps this is 1080 frames / 360 = 3.00
            // images per degree, over 36 s.
            perDegree = std::trunc(std::ceil(angle / s.degreesPerSecond * fps)) / angle;
            duration = angle / s.degreesPerSecond;
        }
    }
    return fmt::format("{} frames (~{:.1f} s at {} FPS, {:.2f} images/deg)", frames, duration, s.fps, perDegree);
}

std::string sequenceProgressText(std::int32_t currentFrame, std::int32_t frameCount, double startTime,
                                 double lastFrameTime)
{
    if (currentFrame < 1)
        return fmt::format("{:d}/{:d}", currentFrame, frameCount);
    // The mean over the whole run so far, which the check above keeps from dividing by zero.
    const auto perImage = static_cast<float>((lastFrameTime - startTime) / currentFrame);
    // Rounded to whole seconds before the split into minutes, so the seconds part stays below 60:
    // 1070 frames left at 0.5 s are 535 s, or 8 min 55 s.
    const auto remaining = static_cast<std::int32_t>(std::roundf(static_cast<float>(frameCount - currentFrame) * perImage));
    return fmt::format("{:d}/{:d}, {:.3f} s/image, {:d} min {:d} s", currentFrame, frameCount, perImage,
                       remaining / 60, remaining % 60);
}

void updateSequenceSize(RenderImageSequenceSettings& s, bool widthEdited, bool heightEdited)
{
    if (!s.fixAspect)
        return;
    // Width wins when both were edited and the ratio isn't zero: 1000 at a ratio of 1.5 gives 666.
    if (widthEdited && s.aspectRatio != 0.0f)
        s.height = static_cast<std::int32_t>(std::trunc(static_cast<float>(s.width) / s.aspectRatio));
    else if (heightEdited)
        s.width = static_cast<std::int32_t>(std::trunc(static_cast<float>(s.height) * s.aspectRatio));
}

void prepareSequenceScene(Scene::SceneContext& scene, RenderImageSequenceSettings& s)
{
    const auto axesBit = static_cast<std::uint32_t>(Scene::VisibilityBit::ReferenceAxes);
    // Saving comes before any override. A second call without a restore between would save the
    // overridden look and lose the user's.
    s.savedBackgroundColors[0] = scene.backgroundFirstColor;
    s.savedBackgroundColors[1] = scene.backgroundSecondColor;
    s.savedBackgroundType = scene.backgroundType;
    s.savedAxesVisible = (scene.visibility & axesBit) != 0;
    // "Current Setting" keeps the axes as the user has them.
    if (s.axesMode == 1)
        scene.visibility &= ~axesBit;
    const ColorRgba black{0.0f, 0.0f, 0.0f, 1.0f};
    const ColorRgba clear{0.0f, 0.0f, 0.0f, 0.0f};
    const ColorRgba white{1.0f, 1.0f, 1.0f, 1.0f};
    // Other modes leave the pointer null and the colours as they are. Both colours get the same
    // value, so a two-colour background turns uniform.
    const ColorRgba* override = s.backgroundMode == 1 ? &black : s.backgroundMode == 2 ? &clear
                              : s.backgroundMode == 3 ? &white : nullptr;
    if (override != nullptr) {
        scene.backgroundFirstColor = *override;
        scene.backgroundSecondColor = *override;
    }
}

void restoreSequenceScene(Scene::SceneContext& scene, const RenderImageSequenceSettings& s)
{
    const auto axesBit = static_cast<std::uint32_t>(Scene::VisibilityBit::ReferenceAxes);
    scene.backgroundFirstColor = s.savedBackgroundColors[0];
    scene.backgroundSecondColor = s.savedBackgroundColors[1];
    // The saved type is a wider integer; clamping keeps a value outside 0 to 255 from wrapping in
    // the cast.
    scene.backgroundType = static_cast<std::uint8_t>(std::clamp(s.savedBackgroundType, 0, 255));
    if (s.savedAxesVisible)
        scene.visibility |= axesBit;
    else
        scene.visibility &= ~axesBit;
}
