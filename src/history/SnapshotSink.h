// Where the undo snapshot writer puts its bytes: either appended to one vector, or cut into the
// chunks of a SnapshotBytes that shares every unchanged chunk with an earlier snapshot.
#pragma once

#include <cstddef>   // std::size_t
#include <cstdint>   // bytes
#include <cstring>   // std::memcpy
#include <vector>    // the contiguous target, the chunk buffer

class SnapshotBytes;

// Sections (one per pool or context record, opened by beginSection) start new chunks, so that
// a section keeps its chunk boundaries when an earlier section grows or shrinks; within a
// section, chunks are kChunkBytes long. Chunks are matched by section and place in it.
class SnapshotSink {
public:
    static constexpr std::size_t kChunkBytes = 8192;

    explicit SnapshotSink(std::vector<std::uint8_t>& out);
    // `previous` (may be null) is only read, and must outlive the sink.
    SnapshotSink(SnapshotBytes& target, const SnapshotBytes* previous);
    ~SnapshotSink() { finish(); }
    SnapshotSink(const SnapshotSink&) = delete;
    SnapshotSink& operator=(const SnapshotSink&) = delete;

    void append(const void* source, std::size_t count)
    {
        if (count <= static_cast<std::size_t>(end_ - cursor_)) {
            if (count != 0)
                std::memcpy(cursor_, source, count);
            cursor_ += count;
            return;
        }
        overflow(static_cast<const std::uint8_t*>(source), count);
    }
    void beginSection();
    // Completes the target; further appends are not allowed. Called by the destructor.
    void finish();

private:
    void overflow(const std::uint8_t* source, std::size_t count);
    void closeChunk();

    std::vector<std::uint8_t>* vector_ = nullptr;   // contiguous mode
    std::size_t vectorStart_ = 0;
    SnapshotBytes* target_ = nullptr;               // chunk mode
    const SnapshotBytes* previous_ = nullptr;
    std::vector<std::uint8_t> buffer_;              // the chunk being written
    std::uint32_t ordinal_ = 0;                     // place of that chunk in its section
    std::uint8_t* begin_ = nullptr;
    std::uint8_t* cursor_ = nullptr;
    std::uint8_t* end_ = nullptr;
    bool finished_ = false;
};
