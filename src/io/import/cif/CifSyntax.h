// Pieces of the CIF grammar shared by the scanner and the CIF reader: the per-block record,
// collected loops, values with standard uncertainties and the CIF text markup.
#pragma once

#include <cstddef>      // line numbers
#include <cstdint>      // space-group fields
#include <span>         // loop packets
#include <string>       // translated texts, loop tags
#include <string_view>  // views into the file
#include <vector>       // loop tags and values

namespace Scene {
struct MetadataContext;
}

// What one data block has said so far about its cell and space group.
struct CifDataBlock
{
    double a = 1.0, b = 1.0, c = 1.0;                 // Å
    double alpha = 90.0, beta = 90.0, gamma = 90.0;   // degrees
    double esd[6] = {0, 0, 0, 0, 0, 0};               // a, b, c (Å), angles (degrees); > 0 only
    bool given[6] = {false, false, false, false, false, false};   // which of the six the block stated
    uint16_t spaceGroupMin = 1;
    uint16_t spaceGroupMax = 230;
    uint16_t spaceGroupCode = 0;  // number * 100 + setting index; 0 none
    bool spaceGroupKnown = false;
    bool atomSitesRead = false;
    bool cartesianSitesOnly = false;   // an atom-site loop of Cartesian and no fractional coordinates
    bool atomTypesRead = false;
    bool anisoRead = false;
};

// One loop_: its tags (upper-cased) and its values in file order (case kept; quotes and text-field
// delimiters removed; views into the file text, valid while the parse runs). The values fall into
// packets of one value per tag, however they are spread over the lines.
struct CifLoop
{
    std::vector<std::string> tags;
    std::vector<std::string_view> values;
    std::size_t line = 0;                   // line of the loop_ keyword, from 1
    std::size_t unclosedTextFieldLine = 0;  // a text field opened there and never closed; 0 none

    // Whole packets only; a value count that is no multiple of the tag count is the caller's error.
    std::size_t packetCount() const { return tags.empty() ? 0 : values.size() / tags.size(); }
    // The values of packet `index` (below packetCount()), one per tag in tag order.
    std::span<const std::string_view> packet(std::size_t index) const
    {
        return std::span<const std::string_view>(values).subspan(index * tags.size(), tags.size());
    }
};

// Index of the first tag line equal to `upperName`, -1 when absent.
int findLoopColumn(const CifLoop& loop, std::string_view upperName);

// Reads '1.234(5)' as 1.234 and 0.005. False for malformed texts; see the notes in the .cpp for
// which outputs are written then.
bool parseValueWithEsd(std::string_view text, double& value, double& esd);

// Replaces CIF text codes ("\a", "^3^", "\%", "+-", ...) by their UTF-8 characters.
std::string translateCifMarkup(std::string_view text);

// Inserts or replaces one pair under the context's write lock.
void setMetadataValue(Scene::MetadataContext& metadata, std::string_view key, std::string_view value);

// The value rule of a single-line tag, applied to the text after the tag's white space: a value
// opened by ', " or ; runs to the last occurrence of the same character on the line; otherwise
// the rest of the line.
std::string_view cifSingleLineValue(std::string_view afterTag);

// Element and attached hydrogens of an atom-site symbol ('Fe3+', 'OW1', 'WAT5', 'C12').
struct SiteElement
{
    uint8_t element = 0;
    uint8_t attachedHydrogens = 0;
};
SiteElement elementFromSiteSymbol(std::string_view symbol);
