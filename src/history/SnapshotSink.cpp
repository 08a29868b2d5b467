#include "history/SnapshotSink.h"

#include <algorithm>   // std::max, std::min, std::equal
#include <memory>      // std::make_shared

#include "history/SnapshotBytes.h"

SnapshotSink::SnapshotSink(std::vector<std::uint8_t>& out) : vector_(&out), vectorStart_(out.size())
{
    // Writing goes through raw pointers into the vector's spare room; finish() trims it.
    out.resize(std::max(out.capacity(), out.size() + 4096));
    begin_ = out.data();
    cursor_ = begin_ + vectorStart_;
    end_ = begin_ + out.size();
}

SnapshotSink::SnapshotSink(SnapshotBytes& target, const SnapshotBytes* previous)
    : target_(&target), previous_(previous), buffer_(kChunkBytes)
{
    target.chunks_.clear();
    target.sectionStarts_.assign(1, 0);
    target.size_ = 0;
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
            closeChunk();
            continue;
        }
        const std::size_t take = std::min(room, count);
        std::memcpy(cursor_, source, take);
        cursor_ += take;
        source += take;
        count -= take;
    }
}

void SnapshotSink::closeChunk()
{
    const auto length = static_cast<std::size_t>(cursor_ - begin_);
    if (length == 0)
        return;
    SnapshotBytes& t = *target_;
    const std::size_t section = t.sectionStarts_.size() - 1;
    std::shared_ptr<const SnapshotBytes::Chunk> chunk;
    if (previous_ != nullptr && section < previous_->sectionStarts_.size()) {
        const std::size_t first = previous_->sectionStarts_[section];
        const std::size_t last = section + 1 < previous_->sectionStarts_.size()
                                     ? previous_->sectionStarts_[section + 1]
                                     : previous_->chunks_.size();
        if (first + ordinal_ < last) {
            const auto& candidate = previous_->chunks_[first + ordinal_];
            if (candidate->size() == length && std::equal(begin_, cursor_, candidate->begin()))
                chunk = candidate;
        }
    }
    if (chunk == nullptr)
        chunk = std::make_shared<const SnapshotBytes::Chunk>(begin_, cursor_);
    t.chunks_.push_back(std::move(chunk));
    t.size_ += length;
    ++ordinal_;
    cursor_ = begin_;
}

void SnapshotSink::beginSection()
{
    if (target_ == nullptr || finished_)
        return;
    closeChunk();
    ordinal_ = 0;
    target_->sectionStarts_.push_back(static_cast<std::uint32_t>(target_->chunks_.size()));
}

void SnapshotSink::finish()
{
    if (finished_)
        return;
    finished_ = true;
    if (vector_ != nullptr) {
        vector_->resize(static_cast<std::size_t>(cursor_ - begin_));
        return;
    }
    closeChunk();
    buffer_ = {};
}
