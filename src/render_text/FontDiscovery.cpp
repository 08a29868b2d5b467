/*
 * Builds the list of font faces that labels may use, in stages. discoverFonts feeds the result of
 * fontDirectories to collectFontRecords, which shares one FreeType library among the directory
 * walks. Each walk filters directory entries by file type and extension and hands the rest to
 * readFace, which appends a record for a usable face. The combined list is sorted and reduced to
 * one record per name only after the last walk. File system and FreeType errors drop the file or
 * directory concerned rather than throw.
 */
#include "render_text/FontDiscovery.h"

#include <algorithm>     // std::sort, std::unique, std::find
#include <filesystem>    // directory walk
#include <system_error>  // std::error_code

#include <QDir>              // QDir::homePath
#include <QLoggingCategory>  // qCWarning
#include <QStandardPaths>    // the platform's font locations

#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/AppDirectories.h"  // appDirectories
#include "base/Logging.h"      // logCategoryApp
#include "render_text/FontCache.h" // FontCache

namespace fs = std::filesystem;

namespace Tolmerand::Vulkan {

namespace {

// The error_code overload does not throw, so a missing or unreadable path simply counts as no
// directory.
bool isDirectory(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec) && !ec;
}

// The slash is added before the comparison so that "/usr/share/fonts" and "/usr/share/fonts/"
// count as one entry. The comparison is purely lexical: two spellings that meet through a symbolic
// link both stay in the list.
void addDirectory(std::vector<std::string>& list, std::string directory)
{
    if (directory.empty())
        return;
    if (directory.back() != '/')
        directory.push_back('/');
    const fs::path candidate(directory);
    for (const std::string& earlier : list)
        if (fs::path(earlier) == candidate)
            return;
    list.push_back(std::move(directory));
}

// FT_Get_Char_Index returns 0 for a character the face lacks. A usable face costs 95 + 96 = 191
// look-ups; any other stops at its first gap.
bool coversDiscoveryRanges(FT_Face face)
{
    for (const CodepointRange& range : kDiscoveryCoverageRanges)
        for (std::uint32_t c = range.first; c <= range.last; ++c)
            if (FT_Get_Char_Index(face, c) == 0)
                return false;
    return true;
}

// Reads only the face at index 0 of the file. Names that start with '.' are dropped too, and the
// emptiness test has to precede front().
void readFace(FT_Library library, const std::string& path, FontRecordList& records)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0 || face == nullptr)
        return;
    const bool covered = coversDiscoveryRanges(face);
    // FreeType may report null for either name, and a std::string must not be built from null.
    const bool named = face->family_name != nullptr && face->style_name != nullptr;
    FontRecord record;
    if (named) {
        record.family = face->family_name;
        record.style = face->style_name;
        record.name = fontRecordName(record.family, record.style);
        record.path = path;
    }
    // The names belong to the face, so they are copied into the record before this call. The
    // filter below works on the copies, which lets rejected faces be released here as well.
    FT_Done_Face(face);
    // "forkawesome" is the icon font's face name; its glyphs are no text.
    if (named && covered && !record.name.empty() && record.name.front() != '.' && record.name != "forkawesome")
        records.push_back(std::move(record));
}

// An error while opening or advancing ends the walk of this directory only; records gathered so
// far are kept.
void walkDirectory(FT_Library library, const std::string& directory, FontRecordList& records)
{
    std::error_code ec;
    fs::recursive_directory_iterator it(directory, fs::directory_options::skip_permission_denied, ec);
    const fs::recursive_directory_iterator end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code typeError;
        // symlink_status describes the link itself, so a link needs the second query. A dangling
        // link then yields a type other than regular and is skipped.
        fs::file_type type = entry.symlink_status(typeError).type();
        if (typeError || type == fs::file_type::none || type == fs::file_type::symlink)
            type = entry.status(typeError).type(); // the link's target
        // Only regular files (after following links) are opened: a FIFO or device named x.ttf in
        // a user-writable font directory would block FreeType's open for ever.
        if (type != fs::file_type::regular)
            continue;
        if (!hasFontExtension(entry.path().filename().string()))
            continue;
        readFace(library, entry.path().string(), records);
    }
}

} // namespace

bool hasFontExtension(const std::string& fileName)
{
    // The last dot decides: "a.b.TTF" gives ".ttf", while ".ttf" alone is rejected by the dot == 0
    // test.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    std::string extension = fileName.substr(dot);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension == ".ttf" || extension == ".otf";
}

std::vector<std::string> fontDirectories()
{
    std::vector<std::string> list;
    // The program's own directory exists whenever start-up registered it.
    std::string programFonts;
    if (appDirectories().pathString(DirectoryKind::Fonts, LookupMode::ProgramOnly, programFonts) == 0)
        addDirectory(list, programFonts);
    const std::string home = QDir::homePath().toStdString();
    for (const std::string& fixed : {std::string("/usr/share/fonts/"), home + "/.local/share/fonts"})
        if (isDirectory(fixed))
            addDirectory(list, fixed);
    // These locations can repeat the fixed ones above; addDirectory drops the repeats.
    for (const QString& location : QStandardPaths::standardLocations(QStandardPaths::FontsLocation)) {
        const std::string text = location.toStdString();
        if (!text.empty() && isDirectory(text))
            addDirectory(list, text);
    }
    return list;
}

FontRecordList collectFontRecords(const std::vector<std::string>& directories)
{
    FontRecordList records;
    records.reserve(2048);
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        qCCritical(logCategoryApp(), "Could not initialize FreeType library.");
        return records;
    }
    for (const std::string& directory : directories)
        walkDirectory(library, directory, records);
    FT_Done_FreeType(library);
    // std::unique compares neighbours only, so the sort must come first to bring equal names
    // together.
    std::sort(records.begin(), records.end(), [](const FontRecord& a, const FontRecord& b) { return a.name < b.name; });
    records.erase(std::unique(records.begin(), records.end(),
                              [](const FontRecord& a, const FontRecord& b) { return a.name == b.name; }),
                  records.end());
    return records;
}

// Only the records are replaced; fonts already loaded stay in the cache.
void discoverFonts(FontCache& cache)
{
    cache.records = collectFontRecords(fontDirectories());
}

} // namespace Tolmerand::Vulkan
