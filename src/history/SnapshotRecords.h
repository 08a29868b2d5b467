// How each component record and context record is laid out in an undo snapshot. Plain records
// are copied as memory; records with texts, lists or a mutex are written field by field. The
// writer and the reader of each record sit side by side so that they cannot drift apart.
#pragma once

#include <cstdint>       // counts
#include <cstddef>       // std::size_t
#include <string>        // texts
#include <type_traits>   // std::is_trivially_copyable_v
#include <vector>        // the output buffer

#include "ecs/Entity.h"                 // entt::entity
#include "history/SnapshotSink.h"   // SnapshotSink

namespace Scene {
struct ChildrenComponent;
struct TagComponent;
struct NoteComponent;
struct LineDataComponent;
struct CameraData;
struct CameraOSDDrawingComponent;
struct LabelDataComponent;
struct PolyhedronHullComponent;
struct PolyhedronVerticesComponent;
struct SurfaceVolumetricDataComponent;
struct SceneContext;
struct UnitCellContext;
}  // namespace Scene

class SnapshotReader;

namespace snapshot_records {

using Bytes = SnapshotSink;

inline void appendBytes(Bytes& out, const void* source, std::size_t count) { out.append(source, count); }

inline void writeU32(Bytes& out, std::uint32_t value) { appendBytes(out, &value, sizeof value); }
inline void writeString(Bytes& out, const std::string& text)
{
    writeU32(out, static_cast<std::uint32_t>(text.size()));
    appendBytes(out, text.data(), text.size());
}

// Plain records: their memory as it is.
template<typename T>
void writeRecord(Bytes& out, const T& record)
{
    static_assert(std::is_trivially_copyable_v<T>, "a record with owned memory needs its own writer");
    if constexpr (snapshot_coding::isCached(sizeof(T)))
        out.appendRecord<sizeof(T)>(&record, snapshot_coding::recordKey<T>());
    else
        appendBytes(out, &record, sizeof record);
}
template<typename T>
void readRecord(SnapshotReader& in, T& record);

void writeRecord(Bytes& out, const Scene::ChildrenComponent& record);
void writeRecord(Bytes& out, const Scene::TagComponent& record);
void writeRecord(Bytes& out, const Scene::NoteComponent& record);
void writeRecord(Bytes& out, const Scene::LineDataComponent& record);
void writeRecord(Bytes& out, const Scene::CameraData& record);
void writeRecord(Bytes& out, const Scene::CameraOSDDrawingComponent& record);
void writeRecord(Bytes& out, const Scene::LabelDataComponent& record);
void writeRecord(Bytes& out, const Scene::PolyhedronHullComponent& record);
void writeRecord(Bytes& out, const Scene::PolyhedronVerticesComponent& record);
void writeRecord(Bytes& out, const Scene::SurfaceVolumetricDataComponent& record);
void writeRecord(Bytes& out, const Scene::SceneContext& record);
void writeRecord(Bytes& out, const Scene::UnitCellContext& record);

void readRecord(SnapshotReader& in, Scene::ChildrenComponent& record);
void readRecord(SnapshotReader& in, Scene::TagComponent& record);
void readRecord(SnapshotReader& in, Scene::NoteComponent& record);
void readRecord(SnapshotReader& in, Scene::LineDataComponent& record);
void readRecord(SnapshotReader& in, Scene::CameraData& record);
void readRecord(SnapshotReader& in, Scene::CameraOSDDrawingComponent& record);
void readRecord(SnapshotReader& in, Scene::LabelDataComponent& record);
void readRecord(SnapshotReader& in, Scene::PolyhedronHullComponent& record);
void readRecord(SnapshotReader& in, Scene::PolyhedronVerticesComponent& record);
void readRecord(SnapshotReader& in, Scene::SurfaceVolumetricDataComponent& record);

}  // namespace snapshot_records
