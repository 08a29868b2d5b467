// A bounds-checked cursor over the bytes of one undo snapshot. A read that would pass the end
// clears ok, leaves its target and the position unchanged, and later shorter reads still work.
#pragma once

#include <cstdint>   // sizes and fixed-width targets
#include <cstring>   // std::memcpy
#include <string>    // texts
#include <type_traits>   // std::is_trivially_copyable_v

#include "ecs/Entity.h"   // entt::entity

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
    // A length of 0, or one whose read failed, leaves the text unchanged.
    void readString(std::string& text);

    void readSceneContext(Scene::SceneContext& context);
    Scene::UnitCellContext readUnitCellContext();
    // Keeps the target's own mutex object: it is never part of a snapshot.
    void readCameraData(Scene::CameraData& camera);

    // The input archive of entt::basic_snapshot_loader: counts, ids and records.
    void operator()(std::uint32_t& count) { readU32(count); }
    void operator()(entt::entity& entity) { readEntity(entity); }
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

    const std::uint8_t* data;       // the current chunk
    std::uint64_t spanSize;         // its size
    std::uint64_t spanPos = 0;      // the cursor in it
    std::uint64_t spanBase = 0;     // offset of its first byte in the whole snapshot
    std::uint64_t size;
    const SnapshotBytes* chunks = nullptr;
    std::size_t nextChunk = 0;
    bool ok;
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
    in.read(&record, sizeof record);
}
