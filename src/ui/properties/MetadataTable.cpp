/*
 * Turns a structure's key and value metadata into what its table displays. buildMetadataRows
 * copies the entries under the shared lock, so sorting and filtering work on the copy without
 * holding it, and filterMetadataRows hands out views into that copy. A refinement figure goes from
 * text to badness to colour, and a negative badness means that there is nothing to colour. The
 * link builders depend on their arguments alone.
 */
#include "ui/properties/MetadataTable.h"

#include <algorithm>                        // std::sort, std::clamp
#include <cmath>                            // std::fabs
#include <shared_mutex>                     // std::shared_lock

#include <imgui.h>                          // ImGui::ColorConvertHSVtoRGB

#include "scene/contexts/MetadataContext.h" // Scene::MetadataContext
#include "ui/core/WidgetText.h"                  // parseFloat

namespace Tolmerand::UI {

std::vector<MetadataRow> buildMetadataRows(const Scene::MetadataContext& context)
{
    std::vector<MetadataRow> rows;
    {
        std::shared_lock lock(context.mutex);
        rows.reserve(context.values.size());
        for (const auto& [key, value] : context.values)
            rows.emplace_back(key, value);
    }
    // Keys are unique, so values never decide the order; std::string compares bytes.
    std::sort(rows.begin(), rows.end(), [](const MetadataRow& a, const MetadataRow& b) { return a.first < b.first; });
    return rows;
}

std::size_t metadataEntryCount(const Scene::MetadataContext& context)
{
    std::shared_lock lock(context.mutex);
    return context.values.size();
}

std::vector<MetadataRowView> filterMetadataRows(const std::vector<MetadataRow>& rows, std::string_view filter)
{
    // The views point into the strings of `rows`, so the result is valid only while that vector
    // lives unchanged; rebuilding the rows means filtering again.
    std::vector<MetadataRowView> out;
    out.reserve(rows.size());
    for (const MetadataRow& row : rows)
        if (filter.empty() || row.first.find(filter) != std::string::npos || row.second.find(filter) != std::string::npos)
            out.emplace_back(row.first, row.second);
    return out;
}

namespace {

// The number of a value "v" or "v(u)"; false for any other form.
bool refinementNumber(std::string_view value, float& v)
{
    const std::size_t open = value.find('(');
    const std::size_t close = value.find(')');
    if (open == std::string_view::npos && close == std::string_view::npos)
        return parseFloat(value, v);
    // With a bracket present, the text must be a number, "(", an uncertainty and a closing ")" at
    // the very end. In "0.0312(5)" open is 6 and close is 8, the last index; "(5)", "0.03)",
    // "0.03(5" and "0.03(5)x" all stop here.
    if (open == 0 || open == std::string_view::npos || close != value.size() - 1 || close < open)
        return false;
    const std::string_view uncertainty = value.substr(open + 1, close - open - 1);
    if (uncertainty.empty() || uncertainty == ".")
        return false;
    float u = 0.0f;
    // v may already be written when the uncertainty fails to parse, so it counts only when the
    // result is true.
    if (!parseFloat(value.substr(0, open), v) || !parseFloat(uncertainty, u))
        return false;
    return u >= 0.0f;
}

} // namespace

float refinementBadness(std::string_view key, std::string_view value)
{
    float center = 0.0f;
    float range = 1.0f;
    bool goodness = false;
    if (key == "_refine_ls_R_factor_gt") {
        center = 0.03f;
        range = 0.07f;
    } else if (key == "_refine_ls_R_factor_all") {
        center = 0.05f;
        range = 0.10000001f;
    } else if (key == "_refine_ls_wR_factor_ref" || key == "_refine_ls_wR_factor_gt") {
        center = 0.08f;
        range = 0.120000005f;
    } else if (key == "_refine_ls_goodness_of_fit_ref" || key == "_refine_ls_restrained_S_all") {
        goodness = true;
        center = 0.05f;
        range = 0.15f;
    } else {
        return -1.0f;
    }
    float v = 0.0f;
    if (!refinementNumber(value, v))
        return -1.0f;
    // Goodness of fit is judged by its distance from 1 on either side, the other figures by their
    // value. An _refine_ls_R_factor_gt of 0.065 gives (0.065 − 0.03) / 0.07 = 0.5; a goodness of
    // 1.125 gives (0.125 − 0.05) / 0.15, also 0.5. The clamp keeps very good figures from turning
    // negative, which would read as no figure.
    const float m = ((goodness ? std::fabs(v - 1.0f) : v) - center) / range;
    return std::clamp(m, 0.0f, 1.0f);
}

void refinementColor(float badness, float backgroundLuminance, float rgb[3])
{
    const float hue = (1.0f - badness) * 0.333f;
    const float value = backgroundLuminance > 0.5f ? 0.6f : 0.9f;
    ImGui::ColorConvertHSVtoRGB(hue, 0.85f, value, rgb[0], rgb[1], rgb[2]);
}

std::string doiAddress(std::string_view doi)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "https://doi.org/";
    for (const char c : doi) {
        // Unsigned, so that bytes above 127 still give table indexes from 0 to 15 below. "<" is
        // 0x3C and becomes "%3C".
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                           b == '.' || b == '_' || b == '~' || b == '/' || b == ';' || b == '(' || b == ')' || b == ':';
        if (plain) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 15]);
        }
    }
    return out;
}

std::string codAddress(std::string_view code)
{
    // The digit loop would accept an empty text, so that case is refused first.
    if (code.empty() || code.size() > 8)
        return {};
    for (const char c : code)
        if (c < '0' || c > '9')
            return {};
    return "https://www.crystallography.net/cod/" + std::string(code) + ".html";
}

bool isDoiKey(std::string_view key) { return key.size() > 3 && key.ends_with("_doi"); }

bool isCodKey(std::string_view key) { return key == "_database_code_COD" || key == "_cod_database_code"; }

} // namespace Tolmerand::UI
