// The arithmetic of image export: the clipboard picture's size, the rotation of one frame of an
// image sequence and the file name of a frame.
#pragma once

#include <cstdint>   // sizes
#include <optional>  // the frame angle
#include <string>    // file names

#include "actions/events/ImageExportEvents.h"  // RenderImageSequenceSettings

struct ImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The viewport's size with its longer side limited to 1024, the aspect ratio kept (rounded half
// up); sizes up to 1024 stay.
ImageSize clipboardImageSize(std::uint32_t width, std::uint32_t height);

// The rotation of frame i of n in degrees: 0 for the animation types that do not rotate (4, 5,
// 6); nothing for parameters that give no frames (continuous rotation) or no frame count
// (scissoring), and for types outside 0 … 6.
std::optional<double> sequenceFrameAngle(const RenderImageSequenceSettings& settings);

// "<folder>/<prefix>_<start + frame, at least 5 digits>.<jpg|bmp|png>".
std::string sequenceFileName(const RenderImageSequenceSettings& settings);

struct ActionContext;
// Connects the listeners of CopyImageToClipboardEvent, RenderImageEvent and
// RenderImageSequenceEvent, bound to the context (dispatcher.disconnect(&context) removes them).
void connectImageExportListeners(ActionContext& context);
