// Events of image export: the view copied to the clipboard as an image, the export dialogs, one
// image rendered to a file, and one frame of an image sequence.
#pragma once

#include <cstdint>   // payload fields
#include <memory>    // std::weak_ptr
#include <string>    // paths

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
    std::uint8_t closeDocument = 0;
    std::uint8_t closeWindow = 0;
};

// FIXME-SETTINGS: the fields of the renderer's sequence settings that one frame needs, until the
// Export Image Sequence window's own record carries them.
struct ImageSequenceSettings {
    std::string outputFolder;
    std::string prefix = "Sequence_";
    std::int32_t startIndex = 0;
    std::int32_t imageFormat = 0;      // 0 PNG, 1 JPEG, 2 BMP; others PNG
    std::int32_t width = 1000;
    std::int32_t height = 1000;
    std::int32_t backgroundMode = 0;
    std::int32_t axesMode = 0;
    std::int32_t animationType = 0;    // 0 … 6
    std::int32_t axisOfMotion = 1;     // 0 … 8; above 8 the camera y axis
    float startAngle = -15.0f;
    float endAngle = 15.0f;
    std::int32_t cycles = 1;
    std::int32_t speedMode = 0;        // 0 degrees per second, 1 total video length
    float speed = 20.0f;               // degrees per second
    float totalLength = 6.0f;          // seconds
    std::int32_t framesPerSecond = 60;
    std::int32_t translateAxis = 0;    // 0 … 5
    float distance = 10.0f;            // Å
    std::int32_t frameCount = 1;
    std::int32_t frameIndex = 0;
    float startOrientation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::uint8_t exportFrame = 1;      // 0: only move the camera
};

struct RenderImageSequenceEvent {
    std::weak_ptr<Structure> structure;
    ImageSequenceSettings settings;
};
