// Events of image export: the view copied to the clipboard as an image, the export dialogs, one
// image rendered to a file, and one frame of an image sequence.
#pragma once

#include <cstdint>   // payload fields
#include <memory>    // std::weak_ptr
#include <string>    // paths

#include "settings/Color.h"  // ColorRgba

class Structure;

// background mode: 0 the structure's own, 1 black, 2 transparent, 3 white; axes mode: 0 the
// structure's own setting, 1 hide the reference axes; colour depth: 0 8 bits, 1 16 bits per channel.
struct CopyImageToClipboardEvent {
    std::weak_ptr<Structure> structure;
    std::int32_t backgroundMode = 0;
    std::int32_t axesMode = 0;
};

struct ShowExportImageDialogEvent {
    std::weak_ptr<Structure> structure;
    std::string suggestedName;
    std::int32_t backgroundMode = 0;
    std::int32_t axesMode = 0;
};

struct ShowSaveRenderedImageDialogEvent {
    std::string fileName;
    std::uint8_t pngOnly = 0;
};

struct ShowOutputFolderDialogEvent { std::string folder; };

struct RenderImageEvent {
    std::weak_ptr<Structure> structure;
    std::string path;
    std::int32_t backgroundMode = 0;
    std::int32_t axesMode = 0;
    std::int32_t colorDepth = 0;
    std::uint32_t width = 0;          // 0: the viewport's size
    std::uint32_t height = 0;
    std::int32_t aspect = 0;          // stored into the structure's image settings
    std::int32_t skipEmbedding = 0;   // 0: a PNG file carries the document ("Yes (PNG only)")
    std::uint8_t closeDocument = 0;
    std::uint8_t closeWindow = 0;
};

// The values of an image sequence: what the sequence dialog edits, the export window runs and
// each frame's event carries (the working fields included).
struct RenderImageSequenceSettings {
    std::string outputFolder;
    std::string filePrefix = "Sequence_";
    std::int32_t startIndex = 0;      // 0 … 99999
    std::int32_t imageFormat = 0;     // 0 PNG, 1 JPG, 2 BMP; others PNG
    std::int32_t width = 1000;
    std::int32_t height = 1000;
    float aspectRatio = 1.0f;
    std::int32_t backgroundMode = 0;  // 0 current, 1 black, 2 transparent, 3 white
    std::int32_t axesMode = 0;        // 0 current setting, 1 hide the reference axes
    bool fixAspect = true;
    std::int32_t animationType = 0;   // 0 … 3 rotate or swing, 4 … 6 translate or stand
    std::int32_t rotationAxis = 1;    // 0 … 8; others the camera y axis
    float startAngle = -15.0f;
    float endAngle = 15.0f;
    std::int32_t cycles = 1;          // ≥ 1
    std::int32_t speedMode = 0;       // 0 degrees per second, 1 total video length
    float degreesPerSecond = 20.0f;   // ≥ 0.1
    float totalSeconds = 6.0f;        // ≥ 0.1
    std::int32_t fps = 60;            // 1 … 200
    std::int32_t translateAxis = 5;   // 0 … 5
    float distance = 10.0f;           // Å, ≥ 0
    std::int32_t frameCount = -1;
    std::int32_t currentFrame = -1;   // the frame an event asks for
    double startTime = 0.0;           // seconds since the program's start
    double lastFrameTime = 0.0;
    float startOrientation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};   // column-major view rotation
    float startPosition[3] = {0, 0, 0};
    float startLookAt[3] = {0, 0, 0};
    ColorRgba savedBackgroundColors[2] = {};
    std::int32_t savedBackgroundType = 0;
    bool savedAxesVisible = true;
};

// 0 moves the camera only, 1 also renders and writes the frame.
enum class SequenceMode : std::uint8_t { Simulate = 0, Render = 1 };

struct RenderImageSequenceEvent {
    std::weak_ptr<Structure> structure;
    RenderImageSequenceSettings settings;
    SequenceMode sequenceMode = SequenceMode::Render;
};
