// Freed heap pages go back to the system once a large free has been noted, and not before: the
// program marks the frees of a large open or upload and gives the pages back when it is quiet.
#include "base/MemoryHeadroom.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

double residentMegabytes()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

TEST(FreedMemory, PagesOfANotedLargeFreeGoBackToTheSystem)
{
    noteLargeFree();
    returnFreedMemoryIfNoted();   // what earlier tests left
    // 64 MB in small blocks, which the allocator keeps in its heap rather than in mappings of
    // their own; the last block stays, so that the heap's top cannot shrink by itself.
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 65536; ++i) {
        blocks.push_back(std::make_unique<char[]>(1000));
        for (int k = 0; k < 1000; k += 64)
            blocks.back()[k] = static_cast<char>(i);
    }
    std::unique_ptr<char[]> last = std::make_unique<char[]>(1000);
    const double filled = residentMegabytes();
    blocks.clear();
    const double freed = residentMegabytes();
    EXPECT_GT(freed, filled - 16.0) << "the allocator kept the freed pages";

    returnFreedMemoryIfNoted();   // nothing noted: nothing given back
    EXPECT_GT(residentMegabytes(), freed - 16.0);

    noteLargeFree();
    returnFreedMemoryIfNoted();
    EXPECT_LT(residentMegabytes(), freed - 32.0);
    last.reset();
}

}  // namespace
