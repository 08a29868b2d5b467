/*
 * Copies the chunks, in order, into one vector the caller owns.
 */
#include "history/SnapshotBytes.h"

std::vector<std::uint8_t> SnapshotBytes::contiguous() const
{
    std::vector<std::uint8_t> out;
    // Appending never reallocates as long as size_ covers every chunk's bytes.
    out.reserve(static_cast<std::size_t>(size_));
    for (const auto& chunk : chunks_)
        out.insert(out.end(), chunk->begin(), chunk->end());
    return out;
}
