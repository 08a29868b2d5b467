// Format choice and the format's writer.
#include "io/document/model3d/Model3dFormat.h"

#include <cctype>  // std::tolower
#include <string>  // lower-case copies

#include "io/document/model3d/GlbWriter.h"   // writeGlb
#include "io/document/model3d/UsdaWriter.h"  // writeUsda

namespace {

// Maps a path or dialog filter to a format, and a format to its extension, smallest shape size and
// writer; each choice tests for Usda and otherwise falls to GLB.
bool endsWithNoCase(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    // Only the tail is lowered, so the suffix must be lower case already: "A.GLB" matches ".glb".
    // The cast keeps bytes above 127 from reaching std::tolower as negative values.
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != suffix[i])
            return false;
    return true;
}

} // namespace

const char* model3dExtension(Model3dFormat format)
{
    return format == Model3dFormat::Usda ? ".usda" : ".glb";
}

Model3dFormat model3dFormatFor(std::string_view path, std::string_view nameFilter)
{
    if (endsWithNoCase(path, ".glb"))
        return Model3dFormat::Glb;
    if (endsWithNoCase(path, ".usda"))
        return Model3dFormat::Usda;
    // Reached for "model" or "model.obj"; the string_view compares the filter's text, not its
    // address.
    return nameFilter == kUsdaNameFilter ? Model3dFormat::Usda : Model3dFormat::Glb;
}

std::uint64_t model3dMinimumBytesPerShape(Model3dFormat format)
{
    return format == Model3dFormat::Usda ? kUsdaMinimumBytesPerShape : kGlbMinimumBytesPerShape;
}

Model3dStatus writeModel3dScene(const Model3dScene& scene, Model3dFormat format, std::vector<char>& out,
                                std::uint64_t limit)
{
    return format == Model3dFormat::Usda ? writeUsda(scene, out, limit) : writeGlb(scene, out, limit);
}
