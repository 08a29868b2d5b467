// The 3D model formats written, where a model goes (a file or the clipboard), the format of a
// chosen file, and the writer of a collected scene in a format.
#pragma once

#include <cstdint>      // enum bases
#include <string_view>  // paths, name filters
#include <vector>       // the file's bytes

#include "io/document/model3d/Model3dScene.h"  // Model3dStatus, kModel3dMaxBytes

enum class Model3dFormat : std::uint8_t {
    Glb = 0,    // binary glTF 2.0
    Usda = 1,   // USD as text
};

// Where "Export 3D Model…" and the two clipboard items send the model.
enum class Model3dDestination : std::uint8_t {
    File = 0,           // a file chosen in the save dialog
    ClipboardGlb = 1,
    ClipboardUsda = 2,
};

// The save dialog's name filters, GLB first.
inline constexpr const char* kGlbNameFilter = "glTF Binary (*.glb)";
inline constexpr const char* kUsdaNameFilter = "USD ASCII (*.usda)";
// The clipboard's MIME types.
inline constexpr const char* kGlbMimeType = "model/gltf-binary";
inline constexpr const char* kUsdaMimeType = "model/vnd.usda";

// The extension with its dot (".glb", ".usda").
const char* model3dExtension(Model3dFormat format);
// The format of a chosen file: its extension (any case) when it is one of ours, otherwise the
// selected name filter's (GLB unless it is the USDA filter).
Model3dFormat model3dFormatFor(std::string_view path, std::string_view nameFilter);

// The fewest bytes the format gives a shape: the collectors' early refusal.
std::uint64_t model3dMinimumBytesPerShape(Model3dFormat format);
// Writes the scene in the format into `out` (replaced).
[[nodiscard]] Model3dStatus writeModel3dScene(const Model3dScene& scene, Model3dFormat format, std::vector<char>& out,
                                              std::uint64_t limit = kModel3dMaxBytes);
