// The rows of the Metadata window and the rules its value column follows: rows copied out of the
// structure's metadata and sorted by key, the filter, the colour of refinement figures, and the
// addresses of DOI and COD links. The addresses are built from file contents, so they have a
// fixed https prefix, a percent-encoded DOI and a COD number only when it is all digits.
#pragma once

#include <string>        // rows, addresses
#include <string_view>   // keys, values, filters
#include <utility>       // std::pair
#include <vector>        // rows

namespace Scene {
struct MetadataContext;
}

namespace Tolmerand::UI {

using MetadataRow = std::pair<std::string, std::string>;
using MetadataRowView = std::pair<std::string_view, std::string_view>;

// Copies every entry under the context's shared lock, sorted by key in byte order.
std::vector<MetadataRow> buildMetadataRows(const Scene::MetadataContext& context);
// The entries' count under the shared lock.
std::size_t metadataEntryCount(const Scene::MetadataContext& context);
// Views of the rows whose key or value holds `filter` (exact bytes); every row for "".
std::vector<MetadataRowView> filterMetadataRows(const std::vector<MetadataRow>& rows, std::string_view filter);

// The six refinement keys: the badness m in 0…1 of the value (0 good, 1 bad), or −1 when the key
// is no refinement key or the value is no number ("0.0312(5)" and "0.0312" are; "(0.03" is not).
float refinementBadness(std::string_view key, std::string_view value);
// Red, green, blue of badness m: hue (1 − m) × 0.333, saturation 0.85, brightness 0.6 on a light
// window background (luminance above 0.5), else 0.9.
void refinementColor(float badness, float backgroundLuminance, float rgb[3]);

// "https://doi.org/" and the DOI percent-encoded (everything outside A–Z a–z 0–9 - . _ ~ / ;
// ( ) : encoded, so that spaces, "?", "#" and "%" cannot change the address).
std::string doiAddress(std::string_view doi);
// The COD entry page of a number of 1 to 8 digits; empty (no link) for anything else.
std::string codAddress(std::string_view code);
// Whether the key takes a DOI link (longer than 3 bytes, ending in "_doi") or a COD link.
bool isDoiKey(std::string_view key);
bool isCodKey(std::string_view key);

} // namespace Tolmerand::UI
