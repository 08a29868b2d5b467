// Atlas storage and the thread workload of the atlas generation.
#include "msdf/AtlasGenerator.h"

#include <algorithm>  // std::clamp, std::min
#include <atomic>     // std::atomic
#include <cmath>      // std::lround
#include <future>     // the workers
#include <vector>     // the workers

#include "threads/ThreadStart.h"  // startTask

namespace Tolmerand::Msdf {

// Keeps the atlas as packed three-byte pixels and spreads the per-glyph work over threads. The
// generator builds one job on its stack, with a scratch bitmap and an attribute copy per thread,
// and the workload passes each glyph index together with the index of the thread that claimed it.
// Workers use that job by reference, so all of them must have ended before generate returns.
BitmapAtlasStorage::BitmapAtlasStorage(int width, int height)
    : w(std::max(width, 0)), h(std::max(height, 0)), bytes(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0)
{
}

void BitmapAtlasStorage::put(int x, int y, const BitmapRef3& bitmap)
{
    for (int row = 0; row < bitmap.height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= h)
            continue;
        for (int column = 0; column < bitmap.width; ++column) {
            const int tx = x + column;
            if (tx < 0 || tx >= w)
                continue;
            const float* source = bitmap(column, row);
            // Rows are not flipped: bitmap row 0 lands on atlas row y. In an atlas 10 pixels wide,
            // pixel (2, 1) starts at byte (1 * 10 + 2) * 3 = 36.
            uint8_t* target = &bytes[(static_cast<size_t>(ty) * w + tx) * 3];
            for (int c = 0; c < 3; ++c)
                target[c] = static_cast<uint8_t>(std::clamp(std::lround(source[c] * 255.0f), 0L, 255L));
        }
    }
}

bool Workload::finish(int threadCount) const
{
    if (chunks <= 0)
        return true;
    // Thread indices stay below threadCount, which is also the length of the per-thread lists in
    // generate.
    const int threads = std::clamp(threadCount, 1, chunks);
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    auto run = [&](int threadIndex) {
        // The atomic increment gives each chunk to one thread. A false result is only recorded;
        // the remaining chunks still run.
        for (int chunk = next++; chunk < chunks; chunk = next++)
            if (!function(chunk, threadIndex))
                ok = false;
    };
    // A worker that cannot be made runs its share here (every chunk is claimed from `next`).
    std::vector<std::future<void>> workers;
    for (int t = 1; t < threads; ++t)
        workers.push_back(startTask([&run, t] { run(t); }));
    run(0);
    for (std::future<void>& worker : workers)
        worker.wait();
    return ok;
}

bool ImmediateAtlasGenerator::generate(const GlyphGeometry* glyphs, int count, GlyphGenerator step)
{
    if (glyphs == nullptr || count <= 0 || step == nullptr)
        return count <= 0;
    AtlasGeneratorJob job;
    job.glyphs = glyphs;
    job.glyphCount = count;
    job.scratch.resize(static_cast<size_t>(threadCount));
    job.attributes.assign(static_cast<size_t>(threadCount), attributes);
    job.atlas = &storage;
    return Workload([&job, step](int glyph, int thread) { return step(job, glyph, thread); }, count).finish(threadCount);
}

} // namespace Tolmerand::Msdf
