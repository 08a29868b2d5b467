// Finding the main menu bar's titles and an open menu's lines on a screenshot of the program in
// its default dark theme, whose menu text is white.
#pragma once

#include <QImage>

#include <algorithm>
#include <vector>

namespace app_test {

inline bool isMenuText(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) > 180 && qBlue(pixel) > 180; }

struct Span {
    int first = 0;
    int last = 0;
    int middle() const { return (first + last) / 2; }
};

// Runs of indices in [from, to) for which `marked` holds, joined across gaps below `gap`.
template <class Marked>
std::vector<Span> runs(int from, int to, int gap, Marked marked)
{
    std::vector<Span> out;
    for (int i = from; i < to; ++i) {
        if (!marked(i))
            continue;
        if (!out.empty() && i - out.back().last < gap)
            out.back().last = i;
        else
            out.push_back({i, i});
    }
    return out;
}

// The menu titles of the main menu bar (the top 45 rows), left to right: File, Edit, Structures,
// Display, Build, Selection, Properties, …
inline std::vector<Span> menuTitles(const QImage& image)
{
    return runs(0, image.width(), 15, [&](int x) {
        for (int y = 0; y < 45; ++y)
            if (isMenuText(image.pixel(x, y)))
                return true;
        return false;
    });
}

// The text lines of an open menu below the bar, in the columns [left, left + 150).
inline std::vector<Span> menuLines(const QImage& image, int left)
{
    std::vector<Span> lines = runs(45, std::min(image.height(), 500), 4, [&](int y) {
        for (int x = left; x < std::min(image.width(), left + 150); ++x)
            if (isMenuText(image.pixel(x, y)))
                return true;
        return false;
    });
    std::erase_if(lines, [](const Span& s) { return s.last - s.first < 4; });
    return lines;
}

} // namespace app_test
