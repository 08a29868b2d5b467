/*
 * Lays out the records that own memory or hold a mutex, and carries the reader over chunk borders.
 * Writers append fields without tags or names, so a reader finds a field only by reading the same
 * widths in the same order; a change to one side needs the same change to the other. Variable
 * parts are preceded by a count or length, which the readers compare with the bytes left before
 * they allocate. Failure is kept in the reader's ok flag, which stays cleared once a read fails,
 * so a caller can restore a whole record and ask good() at the end.
 */
#include "history/SnapshotRecords.h"

#include <algorithm>  // std::min
#include <cstring>    // std::memcpy
#include <limits>     // count limits

#include "scene/contexts/UnitCellContext.h" // Scene::UnitCellContext
#include "scene/atoms/AtomComponents.h" // PolyhedronHullComponent
#include "scene/camera/CameraData.h"    // CameraData, CameraOSDDrawingComponent
#include "scene/contexts/CellParametersText.h" // cellParametersText
#include "scene/Components.h"           // ChildrenComponent, TagComponent, NoteComponent
#include "scene/KindComponents.h"       // label, line, polyhedron and surface data
#include "scene/contexts/SceneContext.h" // Scene::SceneContext
#include "scene/contexts/StructureContexts.h" // initUnitCellContext
#include "history/SnapshotBytes.h"    // chunked snapshots
#include "history/SnapshotReader.h"

namespace snapshot_records {
namespace {

const unsigned char* bytesOf(const void* p) { return static_cast<const unsigned char*>(p); }

// A run of fields from `first` up to and including `last`, given as addresses in one record.
template<typename First, typename Last>
std::size_t spanOf(const First& first, const Last& last)
{
    // The end of `last` minus the start of `first`, padding between them included: an 8-byte field
    // at offset 16 and a 4-byte last field at offset 40 give 40 + 4 - 16 = 28. `last` must lie
    // after `first` in the same record, or the unsigned result wraps to a huge length.
    return static_cast<std::size_t>(bytesOf(&last) + sizeof last - bytesOf(&first));
}

// Counted plain lists: a count, then the elements as memory. A failed count leaves the list.
template<typename T>
void writeList(Bytes& out, const std::vector<T>& list)
{
    // The elements are copied as raw memory, so one that owns memory would save a pointer instead
    // of its contents.
    static_assert(std::is_trivially_copyable_v<T>);
    writeU32(out, static_cast<std::uint32_t>(list.size()));
    appendBytes(out, list.data(), list.size() * sizeof(T));
}

// The count is checked against the bytes left, so damaged data cannot make a huge allocation.
bool readCount(SnapshotReader& in, std::uint64_t elementSize, std::uint64_t& count, bool wide = false)
{
    count = 0;
    if (wide) {
        std::uint64_t value = 0;
        in.read(&value, sizeof value);
        count = value;
    } else {
        std::uint32_t value = 0;
        // Success is judged by whether the cursor moved, not by good(), because the flag may
        // already be cleared by an earlier failed read.
        const std::uint64_t before = in.position();
        in.readU32(value);
        if (in.position() == before)
            return false;
        count = value;
    }
    // Keeps the callers' count * elementSize from wrapping: 2^61 elements of 8 bytes would come to
    // 2^64, which is 0 in 64 bits and would pass their comparison with the bytes left.
    return elementSize == 0 || count <= std::numeric_limits<std::uint64_t>::max() / elementSize;
}

// The list is replaced only after its elements have been read. A stored count of 0 clears it,
// while a failed count or one too large for the bytes left keeps the old elements.
template<typename T>
void readList(SnapshotReader& in, std::vector<T>& list)
{
    std::uint64_t count = 0;
    const std::uint64_t before = in.position();
    if (!readCount(in, sizeof(T), count) || in.position() == before)
        return;
    if (count == 0) {
        list.clear();
        return;
    }
    if (count * sizeof(T) > in.remaining()) {
        in.markShort();
        return;
    }
    std::vector<T> values(static_cast<std::size_t>(count));
    const std::uint64_t at = in.position();
    in.read(values.data(), count * sizeof(T));
    if (in.position() != at)
        list = std::move(values);
}

// Every text gets its own length, so no separator is needed and a text may hold any byte: "ab" and
// "c" take 4 + (4 + 2) + (4 + 1) = 15 bytes.
void writeStringList(Bytes& out, const OperationTextList& texts)
{
    writeU32(out, static_cast<std::uint32_t>(texts.size()));
    for (const std::string_view text : texts) {
        writeU32(out, static_cast<std::uint32_t>(text.size()));
        appendBytes(out, text.data(), text.size());
    }
}

void readStringList(SnapshotReader& in, OperationTextList& texts)
{
    std::uint32_t count = 0;
    const std::uint64_t before = in.position();
    in.readU32(count);
    if (in.position() == before)
        return;
    texts.clear();
    // Testing good() ends the loop at the first failed text; a damaged count could otherwise add
    // billions of empty strings.
    for (std::uint32_t i = 0; i < count && in.good(); ++i) {
        // A fresh string each time, because readString leaves its target unchanged for a length of
        // 0 and a reused one would repeat the previous text.
        std::string text;
        in.readString(text);
        texts.push_back(std::move(text));
    }
}

}  // namespace

void writeRecord(Bytes& out, const Scene::ChildrenComponent& record)
{
    writeU32(out, static_cast<std::uint32_t>(record.children.size()));
    for (entt::entity child : record.children)
        appendBytes(out, &child, sizeof child);
}
// Children are added to those already in the record, so the target must start empty to equal the
// written one. The ids are plain values here, not the run tokens that readId expects.
void readRecord(SnapshotReader& in, Scene::ChildrenComponent& record)
{
    std::uint32_t count = 0;
    in.readU32(count);
    for (std::uint32_t i = 0; i < count && in.good(); ++i) {
        entt::entity child = entt::null;
        in.readEntity(child);
        if (in.good())
            record.children.insert(child);
    }
}

void writeRecord(Bytes& out, const Scene::TagComponent& record) { writeString(out, record.tag); }
// An empty text is stored as length 0, which leaves the target as it is, so the record should
// start with an empty text. The same holds for the note below.
void readRecord(SnapshotReader& in, Scene::TagComponent& record) { in.readString(record.tag); }
void writeRecord(Bytes& out, const Scene::NoteComponent& record) { writeString(out, record.note); }
void readRecord(SnapshotReader& in, Scene::NoteComponent& record) { in.readString(record.note); }

// Only the fields: the padding after the fragment count holds no state.
void writeRecord(Bytes& out, const Scene::LineDataComponent& record)
{
    // The copy starts at the record's own address but its length is measured from origin, so
    // origin must remain the first field. A field added after fragments would not be saved.
    appendBytes(out, &record, spanOf(record.origin, record.fragments));
}
void readRecord(SnapshotReader& in, Scene::LineDataComponent& record)
{
    in.read(&record, spanOf(record.origin, record.fragments));
}

// The fields before the mutex, then the fields after it; the mutex itself stays the record's own.
void writeRecord(Bytes& out, const Scene::CameraData& record)
{
    // projection must remain the first field, as the copy starts at the record's address. A new
    // field is saved only if it lies inside one of the two spans.
    appendBytes(out, &record, spanOf(record.projection, record.fixedAspect));
    appendBytes(out, &record.inverseView, spanOf(record.inverseView, record.rotationSpeed));
}
void readRecord(SnapshotReader& in, Scene::CameraData& record) { in.readCameraData(record); }

void writeRecord(Bytes& out, const Scene::CameraOSDDrawingComponent& record)
{
    writeList(out, record.strokes);
    appendBytes(out, &record.lineWidth, sizeof record.lineWidth);
    appendBytes(out, &record.lineColor, sizeof record.lineColor);
}
void readRecord(SnapshotReader& in, Scene::CameraOSDDrawingComponent& record)
{
    readList(in, record.strokes);
    in.read(&record.lineWidth, sizeof record.lineWidth);
    in.read(&record.lineColor, sizeof record.lineColor);
}

void writeRecord(Bytes& out, const Scene::LabelDataComponent& record)
{
    writeString(out, record.text);
    writeString(out, record.font);
    // Fields added between pivotX and lineSpacing are saved without a change here, as long as they
    // own no memory.
    appendBytes(out, &record.pivotX, spanOf(record.pivotX, record.lineSpacing));
}
void readRecord(SnapshotReader& in, Scene::LabelDataComponent& record)
{
    in.readString(record.text);
    in.readString(record.font);
    in.read(&record.pivotX, spanOf(record.pivotX, record.lineSpacing));
}

void writeRecord(Bytes& out, const Scene::PolyhedronHullComponent& record)
{
    appendBytes(out, record.reserved, sizeof record.reserved);
    writeList(out, record.vertices);
    writeU32(out, static_cast<std::uint32_t>(record.faces.size()));
    // A face owns an index list, so the faces cannot be copied as one block; each is written as
    // its counted indices followed by its normal.
    for (const Scene::HullFace& face : record.faces) {
        writeList(out, face.indices);
        appendBytes(out, face.normal, sizeof face.normal);
    }
    writeList(out, record.edges);
    appendBytes(out, &record.status, sizeof record.status);
    appendBytes(out, &record.planar, sizeof record.planar);
}
void readRecord(SnapshotReader& in, Scene::PolyhedronHullComponent& record)
{
    in.read(record.reserved, sizeof record.reserved);
    readList(in, record.vertices);
    std::uint32_t faces = 0;
    in.readU32(faces);
    // Cleared even when the count could not be read; faces is then 0 and the record ends up
    // without faces.
    record.faces.clear();
    for (std::uint32_t i = 0; i < faces && in.good(); ++i) {
        Scene::HullFace face;
        readList(in, face.indices);
        in.read(face.normal, sizeof face.normal);
        record.faces.push_back(std::move(face));
    }
    readList(in, record.edges);
    in.read(&record.status, sizeof record.status);
    in.read(&record.planar, sizeof record.planar);
}

void writeRecord(Bytes& out, const Scene::PolyhedronVerticesComponent& record) { writeList(out, record.vertices); }
void readRecord(SnapshotReader& in, Scene::PolyhedronVerticesComponent& record) { readList(in, record.vertices); }

// Grids can pass four billion values, so this one count is 64 bits wide.
void writeRecord(Bytes& out, const Scene::SurfaceVolumetricDataComponent& record)
{
    const std::uint64_t count = record.values.size();
    appendBytes(out, &count, sizeof count);
    appendBytes(out, record.values.data(), record.values.size() * sizeof(double));
}
void readRecord(SnapshotReader& in, Scene::SurfaceVolumetricDataComponent& record)
{
    std::uint64_t count = 0;
    const std::uint64_t before = in.position();
    // With the wide count readCount does not report a failed read itself, so the unmoved cursor is
    // what reveals it here.
    if (!readCount(in, sizeof(double), count, true) || in.position() == before)
        return;
    if (count == 0) {
        record.values.clear();
        return;
    }
    // More values than bytes left means damaged data: leave the record alone.
    if (count * sizeof(double) > in.remaining()) {
        in.markShort();
        return;
    }
    // The size was checked against the bytes left, so this allocation is bounded by the snapshot
    // and the read below has all its bytes.
    std::vector<double> values(static_cast<std::size_t>(count));
    in.read(values.data(), count * sizeof(double));
    record.values = std::move(values);
}

// Head (number and the two entities), the three texts, then every plain field after them.
void writeRecord(Bytes& out, const Scene::SceneContext& record)
{
    appendBytes(out, &record.number, spanOf(record.number, record.currentEntity));
    writeString(out, record.created);
    writeString(out, record.name);
    writeString(out, record.note);
    // A text or list placed inside this span would have its pointers copied; it needs a write of
    // its own, like the three texts above, and a matching read in readSceneContext.
    appendBytes(out, record.tabColor, spanOf(record.tabColor, record.bondAnglesStale));
}

void writeRecord(Bytes& out, const Scene::UnitCellContext& record)
{
    const SpaceGroupData& group = record.spaceGroupData;
    appendBytes(out, &group.code, sizeof group.code);
    writeList(out, group.operations);
    writeList(out, group.inverseOperations);
    writeList(out, group.primitiveOperations);
    writeList(out, group.wyckoffPositions);
    writeStringList(out, group.operationTexts);
    writeStringList(out, group.inverseOperationTexts);
    writeStringList(out, group.primitiveOperationTexts);
    const CellParameters& p = record.cellParameters;
    // The order of this list is the stored layout, twelve doubles or 96 bytes; readUnitCellContext
    // must name the same fields in the same order.
    for (double value : {p.a, p.b, p.c, p.alpha, p.beta, p.gamma, p.sigmaA, p.sigmaB, p.sigmaC, p.sigmaAlpha,
                         p.sigmaBeta, p.sigmaGamma})
        appendBytes(out, &value, sizeof value);
    // These go through the plain-record template, where sizes from 2 to 128 bytes use the record
    // cache. The cache empties whenever the record type changes, so the reader must ask for the
    // same types in the same sequence to have the same slots filled.
    writeRecord(out, record.cellMatrices);
    writeRecord(out, record.cellVolume);
    writeRecord(out, record.reciprocalCell);
    writeRecord(out, record.metricCofactors);
}

}  // namespace snapshot_records

using namespace snapshot_records;

// Only a pointer to the snapshot is kept, so it must outlive the reader. The first chunk is
// entered at once so that read() can use its short path; an empty snapshot starts with ok cleared
// and no bytes left.
SnapshotReader::SnapshotReader(const SnapshotBytes& bytes)
    : data(nullptr), spanSize(0), size(bytes.size()), chunks(&bytes), ok(!bytes.empty())
{
    if (bytes.chunkCount() > 0) {
        data = bytes.chunk(0).data();
        spanSize = bytes.chunk(0).size();
        nextChunk = 1;
    }
}

// Reached from read() when the current chunk holds too few bytes. With chunks of 100 and 50 bytes
// and the cursor at 98, a read of 5 takes 2 bytes, moves spanBase to 100, takes 3 more and ends at
// position 103.
void SnapshotReader::readAcross(std::uint8_t* destination, std::uint64_t count)
{
    // Tested before any byte is copied, which is what makes the read all or nothing. A reader over
    // one contiguous range always returns here, so the loop never uses its null chunks pointer.
    if (count > remaining()) {
        ok = false;
        return;
    }
    while (count > 0) {
        if (spanPos == spanSize) {
            // remaining() covered the count, so a next chunk exists.
            spanBase += spanSize;
            // spanBase has to grow by the old spanSize before that is replaced, or position()
            // would be wrong from here on. Since no chunk is empty, each one entered supplies at
            // least a byte.
            const SnapshotBytes::Chunk& next = chunks->chunk(nextChunk++);
            data = next.data();
            spanSize = next.size();
            spanPos = 0;
        }
        const std::uint64_t take = std::min(count, spanSize - spanPos);
        std::memcpy(destination, data + spanPos, static_cast<std::size_t>(take));
        destination += take;
        spanPos += take;
        count -= take;
    }
}

// Seven bits per byte, lowest first: 0xAC 0x02 gives 44 + (2 << 7) = 300, an even token, so a run
// of 300 >> 1 = 150 ids. A one-byte token also comes here when the cursor stands at the end of a
// chunk.
bool SnapshotReader::readIdToken(entt::entity& value)
{
    // Byte by byte, so that a damaged token cannot read past the end or run on.
    std::uint64_t token = 0;
    for (std::size_t length = 0;; ++length) {
        std::uint8_t byte = 0;
        const std::uint64_t before = position();
        read(&byte, 1);
        if (position() == before)
            return false;
        token |= static_cast<std::uint64_t>(byte & 0x7f) << (7 * length);
        if ((byte & 0x80) == 0)
            break;
        // A fifth byte that still announces another is refused. Five bytes can carry 35 bits, more
        // than an id token needs, so applyIdToken checks the range of the payload as well.
        if (length + 1 == snapshot_coding::kMaxIdTokenBytes) {
            ok = false;
            return false;
        }
    }
    return applyIdToken(token, value);
}

void SnapshotReader::readString(std::string& text)
{
    std::uint32_t length = 0;
    const std::uint64_t before = position();
    readU32(length);
    if (position() == before || length == 0)
        return;
    // Compared before the text is resized, so a damaged length neither allocates beyond the
    // snapshot's size nor loses the old text.
    if (length > remaining()) {   // the text would pass the end
        ok = false;
        return;
    }
    text.assign(length, '\0');
    read(text.data(), length);
}

// Mirrors the SceneContext writer. A text stored as empty leaves the one in `context`, so the
// caller should pass a context whose texts are empty.
void SnapshotReader::readSceneContext(Scene::SceneContext& context)
{
    read(&context.number, spanOf(context.number, context.currentEntity));
    readString(context.created);
    readString(context.name);
    readString(context.note);
    read(context.tabColor, spanOf(context.tabColor, context.bondAnglesStale));
}

Scene::UnitCellContext SnapshotReader::readUnitCellContext()
{
    Scene::UnitCellContext context;
    // Initialised first because a failed read leaves its target alone; fields that the snapshot
    // cannot supply then keep these starting values.
    initUnitCellContext(context);
    SpaceGroupData group;
    setSpaceGroup(group, 0);
    read(&group.code, sizeof group.code);
    readList(*this, group.operations);
    readList(*this, group.inverseOperations);
    readList(*this, group.primitiveOperations);
    readList(*this, group.wyckoffPositions);
    readStringList(*this, group.operationTexts);
    readStringList(*this, group.inverseOperationTexts);
    readStringList(*this, group.primitiveOperationTexts);
    CellParameters& p = context.cellParameters;
    for (double* value : {&p.a, &p.b, &p.c, &p.alpha, &p.beta, &p.gamma, &p.sigmaA, &p.sigmaB, &p.sigmaC,
                          &p.sigmaAlpha, &p.sigmaBeta, &p.sigmaGamma})
        read(value, sizeof *value);
    context.spaceGroupData = std::move(group);
    // Called once the space group and the twelve parameters are in place, and before the four
    // derived records are read, so that the stored values are the last ones written to those.
    cellParametersText(context);
    snapshot_records::readRecord(*this, context.cellMatrices);
    snapshot_records::readRecord(*this, context.cellVolume);
    snapshot_records::readRecord(*this, context.reciprocalCell);
    snapshot_records::readRecord(*this, context.metricCofactors);
    return context;
}

// Two reads with the same spans as the CameraData writer; the bytes between them, where the mutex
// lies, are skipped in the target and take no room in the snapshot.
void SnapshotReader::readCameraData(Scene::CameraData& camera)
{
    read(&camera, spanOf(camera.projection, camera.fixedAspect));
    read(&camera.inverseView, spanOf(camera.inverseView, camera.rotationSpeed));
}
