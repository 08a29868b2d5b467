#include "render_text/FontRecord.h"

#include <algorithm>  // std::find_if

#include <fmt/format.h>  // fmt::format

namespace Tolmerand::Vulkan {

std::string fontRecordName(const std::string& family, const std::string& style)
{
    return style == "Regular" ? family : fmt::format("{:s} {:s}", family, style);
}

const FontRecord* findFontRecord(const FontRecordList& records, const std::string& name)
{
    // The first record of that name, in list order (at most a few thousand records).
    const auto found = std::find_if(records.begin(), records.end(), [&](const FontRecord& r) { return r.name == name; });
    return found != records.end() ? &*found : nullptr;
}

} // namespace Tolmerand::Vulkan
