/*
 * Builds label fonts and keeps them by name. createMsdfFont looks up the font's record, puts an
 * entry into the map and has loadFont fill it in place: glyph outlines are read, coloured and
 * packed, which fixes the atlas size, and the pixels then come from the disk cache or, failing
 * that, from the generator. A load succeeds once the atlas is uploaded; a failed one takes its
 * entry out again. Lookups through find read the same map.
 */
#include "render_text/FontCache.h"

#include <algorithm>  // std::max
#include <filesystem> // the font file's name
#include <thread>     // hardware_concurrency

#include <QLoggingCategory>  // qCWarning

#include <fmt/format.h>

#include "base/Logging.h"               // logCategoryApp
#include "render_text/FontAtlasDiskCache.h" // the cached atlas pixels
#include "msdf/AtlasGenerator.h"      // ImmediateAtlasGenerator
#include "msdf/EdgeColoring.h"        // edgeColoringByDistance
#include "msdf/FontLoader.h"          // initializeFreetype, loadFont

namespace Tolmerand::Vulkan {

namespace {

// The atlas layout: 48 pixels per em with a distance range of two pixels.
constexpr double kAtlasScale = 48.0;
constexpr double kAngleThreshold = 0.1;

// The FreeType handles of one load, released on every path.
struct OpenFont {
    Msdf::FreetypeHandle* library = nullptr;
    Msdf::FontHandle* font = nullptr;
    // The font goes first because a FreeType face belongs to its library and is gone once the
    // library is shut down. A null handle marks what was not opened.
    ~OpenFont()
    {
        if (font != nullptr)
            Msdf::destroyFont(font);
        if (library != nullptr)
            Msdf::deinitializeFreetype(library);
    }
};

// These settings and kAngleThreshold shape the pixels but are not part of the cache key, so
// atlases already on disk stay in use after a change here.
Msdf::GeneratorAttributes generatorAttributes()
{
    Msdf::GeneratorAttributes attributes;
    attributes.config.overlapSupport = true;
    attributes.scanlinePass = true;
    attributes.config.errorCorrection.mode = Msdf::ErrorCorrectionMode::EdgePriority;
    attributes.config.errorCorrection.distanceCheckMode = Msdf::DistanceCheckMode::CheckDistanceAtEdge;
    attributes.config.errorCorrection.minDeviationRatio = 10.0 / 9.0;
    attributes.config.errorCorrection.minImprovementRatio = 10.0 / 9.0;
    return attributes;
}

// Steps 4 to 14 of a load; false sends the caller to the clean-up of a failed load.
bool loadFont(MsdfFont& font, const FontRecord& record)
{
    OpenFont open;
    open.library = Msdf::initializeFreetype();
    if (open.library == nullptr)
        return false;
    open.font = Msdf::loadFont(open.library, record.path);
    if (open.font == nullptr)
        return false;
    Msdf::Charset charset;
    for (const CodepointPair& range : kLabelCharset)
        for (std::uint32_t c = range.first; c <= range.last; ++c)
            charset.add(c);
    MsdfGlyphData& glyphs = *font.glyphs;
    if (glyphs.geometry.loadCharset(open.font, 1.0, charset, true, true) <= 0 || glyphs.storage.empty())
        return false;
    for (Msdf::GlyphGeometry& glyph : glyphs.storage)
        glyph.edgeColoring(&Msdf::edgeColoringByDistance, kAngleThreshold, 0);
    // Packing runs even when the pixels are cached: it yields the atlas size, which goes into the
    // key and is what a cached file is checked against.
    Msdf::TightAtlasPacker packer;
    packer.setScale(kAtlasScale);
    packer.setPixelRange(Msdf::Range(-1.0, 1.0));
    packer.setMiterLimit(1.0);
    if (packer.pack(glyphs.storage.data(), static_cast<int>(glyphs.storage.size())) != 0)
        return false;
    int width = 0, height = 0;
    packer.getDimensions(width, height);
    font.atlasWidth = std::max(width, 0);
    font.atlasHeight = std::max(height, 0);
    if (font.atlasWidth <= 0 || font.atlasHeight <= 0)
        return false;
    const std::string fileName = std::filesystem::path(record.path).filename().string();
    const std::string key = fontAtlasCacheKey(fileName, font.atlasWidth, font.atlasHeight, fontFileStamp(record.path));
    font.atlas.setExtent(static_cast<std::uint32_t>(font.atlasWidth), static_cast<std::uint32_t>(font.atlasHeight));

    const std::string cachePath = fontAtlasCachePath(key);
    if (!cachePath.empty()) {
        const std::vector<std::uint8_t> cached = loadCachedFontAtlas(cachePath, font.atlasWidth, font.atlasHeight);
        if (!cached.empty()) {
            // A failed upload of cached pixels is not final: control falls through, and the atlas
            // is generated and uploaded anew.
            if (font.uploadAtlas(cached.data(), cached.size()))
                return true;
            qCWarning(logCategoryApp(), "Warning! Could not upload cached font atlas to the GPU.");
        }
    }
    Msdf::ImmediateAtlasGenerator generator(font.atlasWidth, font.atlasHeight);
    generator.setAttributes(generatorAttributes());
    // hardware_concurrency may return 0 when the count is unknown, so at least one thread is
    // requested.
    generator.setThreadCount(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    generator.generate(glyphs.storage.data(), static_cast<int>(glyphs.storage.size()), &generateAtlasGlyph);
    const std::vector<std::uint8_t>& rgb = generator.atlasStorage().pixels();
    const std::size_t pixelCount = static_cast<std::size_t>(font.atlasWidth) * static_cast<std::size_t>(font.atlasHeight);
    std::vector<std::uint8_t> rgba(pixelCount * 4);
    // Widens to the four-byte layout that the cached path also uploads. Pixel 2 takes bytes 6 to 8
    // of rgb into bytes 8 to 10 of rgba, and byte 11 becomes 255.
    for (std::size_t i = 0; i < pixelCount; ++i) {
        rgba[4 * i] = rgb[3 * i];
        rgba[4 * i + 1] = rgb[3 * i + 1];
        rgba[4 * i + 2] = rgb[3 * i + 2];
        rgba[4 * i + 3] = 255;
    }
    if (!font.uploadAtlas(rgba.data(), rgba.size())) {
        qCWarning(logCategoryApp(), "Warning! Could not upload font atlas to the GPU.");
        return false;
    }
    // The font is already usable here, so a failed save only logs. rgb still refers to the
    // generator's storage, which has to live until this call.
    if (!cachePath.empty() && !saveCachedFontAtlas(cachePath, rgb.data(), font.atlasWidth, font.atlasHeight))
        qCWarning(logCategoryApp(), "Warning! Could not save font cache to file %s.", cachePath.c_str());
    return true;
}

} // namespace

MsdfFont* FontCache::find(const std::string& name)
{
    auto found = fonts.find(name);
    if (found == fonts.end())
        found = fonts.find(kDefaultLabelFont);
    // The pointer leads into the map and is invalid once its entry is erased or the cache is
    // cleared; null means that neither the name nor the default font is present.
    return found != fonts.end() ? &found->second : nullptr;
}

void FontCache::clear() { fonts.clear(); } // each font's destructor frees its GPU objects

bool FontCache::erase(const std::string& name) { return fonts.erase(name) != 0; }

// False covers a font that is already in the cache as well as a failure, so it does not prove that
// the font is absent.
bool createMsdfFont(FontCache& cache, std::string_view name)
{
    const std::string key(name);
    if (cache.fonts.count(key) != 0)
        return false;
    const FontRecord* record = findFontRecord(cache.records, key);
    if (record == nullptr) {
        qCWarning(logCategoryApp(), "Could not find font %s.", key.c_str());
        return false;
    }
    if (cache.context == nullptr)
        return false;
    const auto entry = cache.fonts.try_emplace(record->name, cache.owner, cache.context).first;
    if (loadFont(entry->second, *record))
        return true;
    // Removed so that find cannot hand out a partly built font.
    cache.fonts.erase(entry);
    qCCritical(logCategoryApp(), "Failed to create font \"%s\" from file \"%s\".", record->name.c_str(), record->path.c_str());
    return false;
}

} // namespace Tolmerand::Vulkan
