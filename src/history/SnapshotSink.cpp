#include "history/SnapshotSink.h"

#include <algorithm>   // std::max, std::min, std::equal
#include <array>       // the gear table
#include <memory>      // std::make_shared

#include "base/MemoryHeadroom.h"   // memoryHeadroomBytes
#include "history/SnapshotBytes.h"

namespace {

constexpr std::uint64_t splitMix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// One fixed random value per byte value for the rolling hash that places the cuts.
constexpr std::array<std::uint64_t, 256> makeGear()
{
    std::array<std::uint64_t, 256> gear{};
    std::uint64_t state = 0x5eed;
    for (std::uint64_t& value : gear)
        value = splitMix(state);
    return gear;
}
constexpr std::array<std::uint64_t, 256> kGear = makeGear();

// The hash sees the last 64 bytes: each step shifts the older ones out.
constexpr std::size_t kWindowBytes = 64;

// The length of the chunk that starts at `bytes`, at most `available`: the first place past the
// minimum where the hash of the 64 bytes up to it meets the mask, else all. The hash is started
// a window before the minimum, so that whether a place is a cut depends on those bytes alone,
// not on where the chunk began: after a change of length, the cuts fall where they fell before.
std::size_t chunkLength(const std::uint8_t* bytes, std::size_t available)
{
    static_assert(SnapshotSink::kMinChunkBytes > kWindowBytes);
    if (available <= SnapshotSink::kMinChunkBytes)
        return available;
    std::uint64_t hash = 0;
    for (std::size_t i = SnapshotSink::kMinChunkBytes - kWindowBytes; i < SnapshotSink::kMinChunkBytes; ++i)
        hash = (hash << 1) + kGear[bytes[i]];
    for (std::size_t i = SnapshotSink::kMinChunkBytes; i < available; ++i) {
        hash = (hash << 1) + kGear[bytes[i]];
        if ((hash & SnapshotSink::kCutMask) == 0)
            return i + 1;
    }
    return available;
}

// What a snapshot leaves free for the rest of the program (frame data, the next edit): a step
// that would take memory below this is not recorded.
constexpr std::uint64_t kMemoryFloorBytes = std::uint64_t{64} << 20;

}  // namespace

SnapshotSink::SnapshotSink(std::vector<std::uint8_t>& out) : vector_(&out), vectorStart_(out.size())
{
    // Writing goes through raw pointers into the vector's spare room; finish() trims it.
    out.resize(std::max(out.capacity(), out.size() + 4096));
    begin_ = out.data();
    cursor_ = begin_ + vectorStart_;
    end_ = begin_ + out.size();
}

SnapshotSink::SnapshotSink(SnapshotBytes& target, const SnapshotBytes* previous)
    : target_(&target), previous_(previous), buffer_(kBufferBytes)
{
    target.chunks_.clear();
    target.hashes_.clear();
    target.size_ = 0;
    if (previous != nullptr) {
        previousChunks_.reserve(previous->hashes_.size());
        for (std::size_t i = 0; i < previous->hashes_.size(); ++i)
            previousChunks_.emplace(previous->hashes_[i], i);
    }
    begin_ = cursor_ = buffer_.data();
    end_ = begin_ + buffer_.size();
}

void SnapshotSink::overflow(const std::uint8_t* source, std::size_t count)
{
    if (vector_ != nullptr) {
        const std::size_t used = static_cast<std::size_t>(cursor_ - begin_);
        vector_->resize(std::max(vector_->size() * 2, used + count));
        begin_ = vector_->data();
        cursor_ = begin_ + used;
        end_ = begin_ + vector_->size();
        std::memcpy(cursor_, source, count);
        cursor_ += count;
        return;
    }
    while (count > 0) {
        const std::size_t room = static_cast<std::size_t>(end_ - cursor_);
        if (room == 0) {
            cutChunks(false);
            continue;
        }
        const std::size_t take = std::min(room, count);
        std::memcpy(cursor_, source, take);
        cursor_ += take;
        source += take;
        count -= take;
    }
}

void SnapshotSink::flushRun()
{
    const std::uint64_t run = run_;
    run_ = 0;
    appendToken(run << 1);
}

void SnapshotSink::addChunk(const std::uint8_t* bytes, std::size_t length)
{
    SnapshotBytes& t = *target_;
    const std::uint64_t hash = snapshot_coding::hashBytes(bytes, length);
    std::shared_ptr<const SnapshotBytes::Chunk> chunk;
    if (const auto found = previousChunks_.find(hash); found != previousChunks_.end()) {
        const auto& candidate = previous_->chunks_[found->second];
        if (candidate->size() == length && std::equal(bytes, bytes + length, candidate->begin()))
            chunk = candidate;
    }
    if (chunk == nullptr) {
        if (outOfMemory_)
            return;
        if (!reserveRoom(length + 64)) {   // the bytes and their shared block
            // Built without exceptions, the program cannot catch a failed allocation: the
            // snapshot stops here and gives back what it holds, and its caller drops the step.
            outOfMemory_ = true;
            t.chunks_ = {};
            t.hashes_ = {};
            t.size_ = 0;
            return;
        }
        chunk = std::make_shared<const SnapshotBytes::Chunk>(bytes, bytes + length);
    }
    if (outOfMemory_)
        return;
    t.chunks_.push_back(std::move(chunk));
    t.hashes_.push_back(hash);
    t.size_ += length;
}

bool SnapshotSink::reserveRoom(std::size_t bytes)
{
    if (room_ < bytes) {
        const std::uint64_t headroom = memoryHeadroomBytes();
        room_ = headroom > kMemoryFloorBytes ? headroom - kMemoryFloorBytes : 0;
        if (room_ < bytes)
            return false;
    }
    room_ -= bytes;
    return true;
}

void SnapshotSink::cutChunks(bool all)
{
    const auto written = static_cast<std::size_t>(cursor_ - begin_);
    std::size_t at = 0;
    // Without `all`, a chunk is cut only where kChunkBytes are written past its start: a
    // shorter rest may still end later, once more bytes come.
    while (at < written && (all || written - at >= kChunkBytes)) {
        const std::size_t length = chunkLength(begin_ + at, std::min(written - at, kChunkBytes));
        addChunk(begin_ + at, length);
        at += length;
    }
    if (at > 0 && at < written)
        std::memmove(begin_, begin_ + at, written - at);
    cursor_ = begin_ + (written - at);
}

void SnapshotSink::beginSection()
{
    if (run_ != 0)
        flushRun();
    if (target_ == nullptr || finished_)
        return;
    cutChunks(true);
}

void SnapshotSink::finish()
{
    if (finished_)
        return;
    if (run_ != 0)
        flushRun();
    finished_ = true;
    if (vector_ != nullptr) {
        vector_->resize(static_cast<std::size_t>(cursor_ - begin_));
        return;
    }
    cutChunks(true);
    buffer_ = {};
    previousChunks_ = {};
}
