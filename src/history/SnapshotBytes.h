// The bytes of one undo snapshot, held as immutable chunks. A chunk whose bytes equal a chunk of
// an earlier snapshot is shared with it, so a history of steps that differ in a few records
// costs about one snapshot plus the changed chunks.
#pragma once

#include <cstdint>   // sizes
#include <memory>    // std::shared_ptr
#include <vector>    // chunks

// Copying shares every chunk; chunks are never changed once made, so sharing is safe across
// threads that only read. The byte sequence is what the snapshot writer produced, unchanged.
class SnapshotBytes {
public:
    using Chunk = std::vector<std::uint8_t>;

    std::uint64_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t chunkCount() const { return chunks_.size(); }
    const Chunk& chunk(std::size_t index) const { return *chunks_[index]; }
    // All bytes in one vector (for callers that need them contiguous).
    std::vector<std::uint8_t> contiguous() const;

private:
    friend class SnapshotSink;

    std::vector<std::shared_ptr<const Chunk>> chunks_;   // in byte order; none is empty
    std::vector<std::uint64_t> hashes_;                 // of each chunk's bytes, for the next snapshot's lookup
    std::uint64_t size_ = 0;
};
