// Where the undo snapshot writer puts its bytes: either appended to one vector, or cut into the
// chunks of a SnapshotBytes that shares every unchanged chunk with an earlier snapshot.
#pragma once

#include <cstddef>         // std::size_t
#include <cstdint>         // bytes
#include <cstring>         // std::memcpy
#include <unordered_map>   // the earlier snapshot's chunks by hash
#include <vector>          // the contiguous target, the chunk buffer

#include "history/SnapshotCoding.h"   // ids and records in their compact forms

class SnapshotBytes;

// Chunks end where the content says so (a rolling hash of the last 64 bytes meets a pattern),
// between kMinChunkBytes and kChunkBytes long. A record that grows or shrinks by a few bytes
// (the compact forms are not of fixed length) thus changes its own chunk and perhaps the next,
// and the chunks after it are the earlier ones again. Chunks are matched by their bytes with
// any chunk of the earlier snapshot; sections (one per pool or context record, opened by
// beginSection) end a chunk as well.
class SnapshotSink {
public:
    static constexpr std::size_t kMinChunkBytes = 4096;
    static constexpr std::size_t kChunkBytes = 32768;
    // Bytes gathered before chunks are cut: what is left over is moved to the front, so the
    // buffer is several chunks long.
    static constexpr std::size_t kBufferBytes = 8 * kChunkBytes;
    static constexpr std::uint64_t kCutMask = (std::uint64_t{1} << 12) - 1;   // then a cut per 4 KB or so

    explicit SnapshotSink(std::vector<std::uint8_t>& out);
    // `previous` (may be null) is only read, and must outlive the sink.
    SnapshotSink(SnapshotBytes& target, const SnapshotBytes* previous);
    ~SnapshotSink() { finish(); }
    SnapshotSink(const SnapshotSink&) = delete;
    SnapshotSink& operator=(const SnapshotSink&) = delete;

    void appendByte(std::uint8_t value)
    {
        if (run_ != 0)
            flushRun();
        if (cursor_ != end_) {
            *cursor_++ = value;
            return;
        }
        overflow(&value, 1);
    }
    void append(const void* source, std::size_t count)
    {
        if (run_ != 0)
            flushRun();
        if (count <= static_cast<std::size_t>(end_ - cursor_)) {
            if (count != 0)
                std::memcpy(cursor_, source, count);
            cursor_ += count;
            return;
        }
        overflow(static_cast<const std::uint8_t*>(source), count);
    }
    // An entity id in the compact form (see SnapshotCoding.h); the reader's readId mirrors it.
    void appendId(std::uint32_t id)
    {
        if (id == lastId_ + 1 && run_ < snapshot_coding::kMaxRun) {
            ++run_;
            lastId_ = id;
            return;
        }
        appendToken((static_cast<std::uint64_t>(snapshot_coding::zigzag(snapshot_coding::difference(id, lastId_))) << 1) | 1);
        lastId_ = id;
    }
    // Starts a list of ids: the first id is written as if the one before it were kIdBeforeFirst,
    // so that a list's bytes do not depend on what came before it. The reader's
    // restartIds mirrors it.
    void restartIds()
    {
        if (run_ != 0)
            flushRun();
        lastId_ = snapshot_coding::kIdBeforeFirst;
    }
    // A plain record of N bytes of `key`'s type through the cache of recent records (see
    // SnapshotCoding.h).
    template<std::size_t N>
    void appendRecord(const void* record, const void* key)
    {
        static_assert(snapshot_coding::isCached(N));
        cache_.use(key);
        const std::uint8_t slot = snapshot_coding::RecordCache::slotOf<N>(record);
        if (cache_.holds<N>(slot, record)) {
            appendByte(slot);
            return;
        }
        appendByte(snapshot_coding::kLiteral);
        append(record, N);
        cache_.store<N>(slot, record);
    }
    void beginSection();
    // Chunk mode: true once a new chunk did not fit in the memory the process may still take
    // (memoryHeadroomBytes, less a floor for the rest of the program). The target is emptied
    // then and takes no more bytes: the snapshot is incomplete and must not be kept.
    bool outOfMemory() const { return outOfMemory_; }
    // Completes the target; further appends are not allowed. Called by the destructor.
    void finish();

private:
    void overflow(const std::uint8_t* source, std::size_t count);
    void appendToken(std::uint64_t token)
    {
        if (token < 0x80) {
            appendByte(static_cast<std::uint8_t>(token));
            return;
        }
        std::uint8_t bytes[snapshot_coding::kMaxVarintBytes];
        append(bytes, snapshot_coding::encodeVarint(token, bytes));
    }
    // Writes the pending run of consecutive ids; every other write comes after it.
    void flushRun();
    // Moves the written bytes into chunks: all of them, or (`all` false) those whose end is
    // certain, keeping the rest at the start of the buffer.
    void cutChunks(bool all);
    void addChunk(const std::uint8_t* bytes, std::size_t length);
    // Whether `bytes` more fit; asks the system again only once the last answer is used up.
    bool reserveRoom(std::size_t bytes);

    std::vector<std::uint8_t>* vector_ = nullptr;   // contiguous mode
    std::size_t vectorStart_ = 0;
    SnapshotBytes* target_ = nullptr;               // chunk mode
    const SnapshotBytes* previous_ = nullptr;
    std::unordered_map<std::uint64_t, std::size_t> previousChunks_;   // hash → chunk of previous_
    std::vector<std::uint8_t> buffer_;              // bytes not yet in chunks
    std::uint8_t* begin_ = nullptr;
    std::uint8_t* cursor_ = nullptr;
    std::uint8_t* end_ = nullptr;
    bool finished_ = false;
    bool outOfMemory_ = false;
    std::uint64_t room_ = 0;                         // bytes new chunks may still take before asking again
    std::uint32_t lastId_ = snapshot_coding::kIdBeforeFirst;
    std::uint32_t run_ = 0;                          // consecutive ids not yet written
    snapshot_coding::RecordCache cache_;
};
