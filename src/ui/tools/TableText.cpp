/*
 * Prepares cell texts for copied tables. The two field functions append to the caller's string, so
 * a row grows call by call, and latexTable puts the rules and the header around finished rows.
 */
#include "ui/tools/TableText.h"

#include <fmt/format.h>   // the table frame

namespace Tolmerand::UI {

void appendDelimitedField(std::string& out, std::string_view field, char separator)
{
    // Only the separator in use forces quotes: with a comma, a field holding a tab stays bare.
    if (field.find_first_of(std::string_view{&separator, 1}) == std::string_view::npos
        && field.find_first_of("\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (const char c : field) {
        // Doubles an inner quote, so a"b is written as "a""b".
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void appendLatexField(std::string& out, std::string_view field)
{
    for (const char c : field) {
        switch (c) {
        case '&': case '%': case '$': case '#': case '_': case '{': case '}':
            out.push_back('\\');
            out.push_back(c);
            break;
        // The empty braces end the command name, so letters that follow are not read as part of
        // it.
        case '~': out.append("\\textasciitilde{}"); break;
        case '^': out.append("\\textasciicircum{}"); break;
        case '\\': out.append("\\textbackslash{}"); break;
        default: out.push_back(c); break;
        }
    }
}

std::string latexTable(TableCopyFormat format, std::string_view columnSpec, std::string_view headerRow,
                       std::string_view bodyRows)
{
    const bool booktabs = format == TableCopyFormat::LaTeXBooktabs;
    // Doubled braces are literal ones for fmt: a columnSpec of lrr comes out as {lrr}.
    return fmt::format("\\begin{{tabular}}{{{}}}\n{}\n{} \\\\\n{}\n{}{}\n\\end{{tabular}}\n", columnSpec,
                       booktabs ? "\\toprule" : "\\hline", headerRow, booktabs ? "\\midrule" : "\\hline", bodyRows,
                       booktabs ? "\\bottomrule" : "\\hline");
}

}  // namespace Tolmerand::UI
