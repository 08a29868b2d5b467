// Format choice and the collect-and-write entry of the 3D model writers.
#include "io/document/model3d/Model3dFormat.h"

#include <cctype>  // std::tolower
#include <string>  // lower-case copies

#include "io/document/model3d/GlbWriter.h"   // writeGlb
#include "io/document/model3d/UsdaWriter.h"  // writeUsda

namespace {

bool endsWithNoCase(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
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
    return nameFilter == kUsdaNameFilter ? Model3dFormat::Usda : Model3dFormat::Glb;
}

Model3dStatus writeModel3d(Structure& structure, Model3dFormat format, std::vector<char>& out, std::uint64_t limit)
{
    out.clear();
    Model3dScene scene;
    const bool usda = format == Model3dFormat::Usda;
    const Model3dStatus collected =
        collectModel3dScene(structure, scene, usda ? kUsdaMinimumBytesPerShape : kGlbMinimumBytesPerShape, limit);
    if (collected != Model3dStatus::Ok)
        return collected;
    return usda ? writeUsda(scene, out, limit) : writeGlb(scene, out, limit);
}
