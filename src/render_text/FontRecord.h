// One font face that labels may use, found by font discovery: its program-wide name, the
// face's family and style names and the file it was read from.
// Layering: render_text/ may use render/, msdf/ and what those use.
#pragma once

#include <string>  // the names and the path
#include <vector>  // FontRecordList

namespace Tolmerand::Vulkan {

struct FontRecord {
    std::string name;    // "{family} {style}", or the family alone for style "Regular"
    std::string family;  // the face's family name as FreeType reports it
    std::string style;   // the face's style name
    std::string path;    // directory string (ending in '/') followed by the file's path below it
};

// Sorted ascending by name (byte-wise, a proper prefix first), no two equal names.
using FontRecordList = std::vector<FontRecord>;

// The label name of a face: "{family} {style}", or the family alone when the style is exactly
// "Regular".
std::string fontRecordName(const std::string& family, const std::string& style);

// The record named exactly `name`, or null.
const FontRecord* findFontRecord(const FontRecordList& records, const std::string& name);

} // namespace Tolmerand::Vulkan
