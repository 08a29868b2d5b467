// A bounds-checked cursor over the bytes of one undo snapshot. A read that would pass the end
// clears ok, leaves its target and the position unchanged, and later shorter reads still work.
#pragma once

#include <cstdint>   // sizes and fixed-width targets
#include <cstring>   // std::memcpy
#include <string>    // texts
#include <type_traits>   // std::is_trivially_copyable_v

#include "ecs/Entity.h"   // entt::entity
#include "history/SnapshotCoding.h"   // ids and records in their compact forms

namespace Scene {
struct CameraData;
struct SceneContext;
struct UnitCellContext;
}  // namespace Scene

class SnapshotBytes;

// Reads one contiguous byte range, or the chunks of a SnapshotBytes as if they were one.
class SnapshotReader {
public:
    SnapshotReader(const std::uint8_t* data, std::uint64_t size)
        : data(data), spanSize(size), size(size), ok(size > 0)
    {
    }
    explicit SnapshotReader(const SnapshotBytes& bytes);

    void read(void* destination, std::uint64_t count)
    {
        if (count <= spanSize - spanPos) {
            if (count != 0)
                std::memcpy(destination, data + spanPos, static_cast<std::size_t>(count));
            spanPos += count;
            return;
        }
        readAcross(static_cast<std::uint8_t*>(destination), count);
    }
    void readU32(std::uint32_t& value) { read(&value, sizeof value); }
    void readEntity(entt::entity& value) { read(&value, sizeof value); }
    // An id that SnapshotSink::appendId wrote. A failed or damaged read leaves the target and
    // answers false.
    bool readId(entt::entity& value)
    {
        if (run > 0) {
            --run;
            value = static_cast<entt::entity>(++lastId);
            return true;
        }
        // Most tokens are one byte: a run of one, or a small difference.
        if (spanPos < spanSize && data[spanPos] < 0x80)
            return applyIdToken(data[spanPos++], value);
        return readIdToken(value);
    }
    void restartIds()
    {
        lastId = snapshot_coding::kIdBeforeFirst;
        run = 0;
    }
    // A record of N bytes that SnapshotSink::appendRecord wrote; a failed read leaves the target.
    template<std::size_t N>
    void readRecordBytes(void* record, const void* key)
    {
        cache.use(key);
        std::uint8_t slot = 0;
        const std::uint64_t before = position();
        read(&slot, 1);
        if (position() == before)
            return;
        if (cache.holds(slot)) {
            std::memcpy(record, cache.slot(slot), N);
            return;
        }
        if (slot != snapshot_coding::kLiteral || N > remaining()) {
            ok = false;
            return;
        }
        std::uint8_t bytes[N];
        read(bytes, N);
        std::memcpy(record, bytes, N);
        cache.store<N>(snapshot_coding::RecordCache::slotOf<N>(bytes), bytes);
    }
    // A length of 0, or one whose read failed, leaves the text unchanged.
    void readString(std::string& text);

    void readSceneContext(Scene::SceneContext& context);
    Scene::UnitCellContext readUnitCellContext();
    // Keeps the target's own mutex object: it is never part of a snapshot.
    void readCameraData(Scene::CameraData& camera);

    // The input archive of entt::basic_snapshot_loader: counts, ids and records. A count starts
    // a list of ids (SnapshotSink::restartIds).
    void operator()(std::uint32_t& count)
    {
        restartIds();
        readU32(count);
    }
    void operator()(entt::entity& entity) { (void)readId(entity); }
    template<typename T>
    void operator()(T& record);

    // For record readers that find a count larger than the bytes left.
    void markShort() { ok = false; }
    bool good() const { return ok; }
    std::uint64_t position() const { return spanBase + spanPos; }
    std::uint64_t remaining() const { return size - position(); }

private:
    // A read that passes the end of the current chunk: all or nothing.
    void readAcross(std::uint8_t* destination, std::uint64_t count);
    // A token of several bytes, or one across chunks.
    bool readIdToken(entt::entity& value);
    bool applyIdToken(std::uint64_t token, entt::entity& value)
    {
        const std::uint64_t payload = token >> 1;
        if ((token & 1) != 0) {
            if (payload > 0xffffffffu)
                return (ok = false);
            lastId += static_cast<std::uint32_t>(snapshot_coding::unzigzag(static_cast<std::uint32_t>(payload)));
        } else {
            if (payload == 0 || payload > snapshot_coding::kMaxRun)
                return (ok = false);
            run = static_cast<std::uint32_t>(payload) - 1;
            ++lastId;
        }
        value = static_cast<entt::entity>(lastId);
        return true;
    }

    const std::uint8_t* data;       // the current chunk
    std::uint64_t spanSize;         // its size
    std::uint64_t spanPos = 0;      // the cursor in it
    std::uint64_t spanBase = 0;     // offset of its first byte in the whole snapshot
    std::uint64_t size;
    const SnapshotBytes* chunks = nullptr;
    std::size_t nextChunk = 0;
    bool ok;
    std::uint32_t lastId = snapshot_coding::kIdBeforeFirst;
    std::uint32_t run = 0;                  // ids of the current run not yet read
    snapshot_coding::RecordCache cache;
};

#include "history/SnapshotRecords.h"   // readRecord

template<typename T>
void SnapshotReader::operator()(T& record)
{
    snapshot_records::readRecord(*this, record);
}

template<typename T>
void snapshot_records::readRecord(SnapshotReader& in, T& record)
{
    static_assert(std::is_trivially_copyable_v<T>, "a record with owned memory needs its own reader");
    if constexpr (snapshot_coding::isCached(sizeof(T)))
        in.readRecordBytes<sizeof(T)>(&record, snapshot_coding::recordKey<T>());
    else
        in.read(&record, sizeof record);
}
