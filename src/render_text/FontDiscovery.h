// Font discovery: which font faces labels may use. Walks the program's font directory, the
// system's and the user's font directories, keeps the TrueType and OpenType faces that cover
// printable ASCII and Latin-1 and lists them by name. Runs once, in the scene renderer's
// constructor, on the GUI thread.
#pragma once

#include <cstdint>  // uint32_t
#include <string>   // directory strings
#include <vector>   // the directory list

#include "render_text/FontRecord.h"  // FontRecord, FontRecordList

namespace Tolmerand::Vulkan {

struct FontCache;

// The two inclusive code-point ranges every listed face covers completely.
struct CodepointRange {
    std::uint32_t first;
    std::uint32_t last;
};
inline constexpr CodepointRange kDiscoveryCoverageRanges[2] = {{0x20, 0x7E}, {0xA0, 0xFF}};

// The directories to walk, in order: the program's "Fonts" directory (when registered),
// "/usr/share/fonts/" and "~/.local/share/fonts" when they are directories, then the platform's
// font locations that are directories; each ending in '/', without repeats.
std::vector<std::string> fontDirectories();

// The covered faces below `directories` (each walked recursively, symbolic links to files read
// through, links to directories not descended into, only regular files opened), sorted by name
// with one record per name.
// Files that FreeType cannot open, faces without family or style and uncovered faces are
// skipped silently; an empty list is a valid result.
FontRecordList collectFontRecords(const std::vector<std::string>& directories);

// Replaces the cache's records with the faces found now (collectFontRecords of fontDirectories).
void discoverFonts(FontCache& cache);

// Whether the file name's extension, lower-cased, is exactly ".ttf" or ".otf" (a name whose
// only '.' is its first character has none).
bool hasFontExtension(const std::string& fileName);

} // namespace Tolmerand::Vulkan
