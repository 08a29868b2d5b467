// The arithmetic of image export: the clipboard picture's size; of one frame of an image
// sequence its rotation, camera placement, render request and file name; and the listeners.
#pragma once

#include <cstdint>   // sizes
#include <memory>    // std::weak_ptr
#include <optional>  // the frame angle
#include <string>    // file names

#include "actions/PlatformServices.h"           // ImageRenderRequest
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

class Structure;
// Turns the structure's active camera to the frame `currentFrame` of the sequence, from the start
// orientation, and for the camera travels moves it on by one step; false without an active
// camera or for parameters that give no frames.
bool placeSequenceCamera(Structure& structure, const RenderImageSequenceSettings& settings);
// The offscreen rendering of a frame: its size, background, and the axes hidden only when the
// settings ask for it.
ImageRenderRequest sequenceFrameRequest(const std::weak_ptr<Structure>& structure,
                                        const RenderImageSequenceSettings& settings);

class StructureList;

// What Render Image to File writes for the event at the given size: the export settings the view
// keeps and, for a PNG file whose event does not skip it, the ".qvn" bytes of the structures of
// `document` (null: none) for the image's document chunk, so that the image opens as the document.
ImageRenderRequest imageFileRequest(const RenderImageEvent& event, std::uint32_t width, std::uint32_t height,
                                    StructureList* document);

struct ActionContext;
// Connects the listeners of CopyImageToClipboardEvent, RenderImageEvent and
// RenderImageSequenceEvent, bound to the context (dispatcher.disconnect(&context) removes them).
void connectImageExportListeners(ActionContext& context);
