// Chunked undo snapshots: the chunks hold exactly the writer's bytes, steps share the chunks
// that did not change, and the reader crosses chunk boundaries like one byte range.
#include <cstring>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "scene/SceneFixture.h"
#include "chemistry/BondManager.h"
#include "scene/Components.h"
#include "history/SnapshotBytes.h"
#include "history/SnapshotReader.h"
#include "history/SnapshotSink.h"
#include "history/UndoHistory.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Enough atoms for pools of several chunks each.
struct Chain {
    explicit Chain(int count) : s(doc.add())
    {
        entt::entity previous = entt::null;
        for (int i = 0; i < count; ++i) {
            const entt::entity atom =
                s.atomManager.createAtom(static_cast<std::uint8_t>(6 + i % 3), {1.0 * i, 0.0, 0.0},
                                         std::string("C").append(std::to_string(i)), AtomKind::SceneAtom)
                    .entity;
            if (previous != entt::null)
                s.bondManager->createBond(previous, atom, 1, BondCreationMode::Raw);
            previous = atom;
            atoms.push_back(atom);
        }
    }
    Bytes contiguous()
    {
        Bytes out;
        std::shared_lock hold(s.lock);
        writeSnapshot(s.registry, SnapshotKind::WholeStructure, out);
        return out;
    }
    SnapshotBytes chunked(const SnapshotBytes* previous)
    {
        SnapshotBytes bytes;
        std::shared_lock hold(s.lock);
        SnapshotSink sink(bytes, previous);
        writeSnapshot(s.registry, SnapshotKind::WholeStructure, sink);
        return bytes;
    }
    void moveAtom(std::size_t i, double dx)
    {
        std::unique_lock hold(s.lock);
        s.registry.get<Scene::CoordinateComponent>(atoms[i]).x += dx;
    }

    scenetest::Document doc;
    Structure& s;
    std::vector<entt::entity> atoms;
};

std::set<const void*> chunkAddresses(const SnapshotBytes& bytes)
{
    std::set<const void*> out;
    for (std::size_t i = 0; i < bytes.chunkCount(); ++i)
        out.insert(&bytes.chunk(i));
    return out;
}

// How many of b's chunks are chunks of a (equal small chunks, such as empty pools, may all be
// one chunk of a).
std::size_t sharedChunks(const SnapshotBytes& a, const SnapshotBytes& b)
{
    const std::set<const void*> x = chunkAddresses(a);
    std::size_t n = 0;
    for (std::size_t i = 0; i < b.chunkCount(); ++i)
        n += x.count(&b.chunk(i));
    return n;
}

TEST(SnapshotSink, ChunksHoldTheWritersBytesAndShareWhatDidNotChange)
{
    Chain c(3000);
    const SnapshotBytes first = c.chunked(nullptr);
    EXPECT_EQ(first.contiguous(), c.contiguous());
    ASSERT_GT(first.chunkCount(), 50u);

    // Nothing changed: every chunk is the earlier one.
    const SnapshotBytes same = c.chunked(&first);
    EXPECT_EQ(sharedChunks(first, same), same.chunkCount());

    // One atom moved: its coordinate chunk is new, the rest is shared, the bytes are exact.
    c.moveAtom(1500, 0.25);
    const SnapshotBytes moved = c.chunked(&same);
    EXPECT_EQ(moved.contiguous(), c.contiguous());
    EXPECT_EQ(sharedChunks(same, moved), moved.chunkCount() - 1);

    // A new atom lengthens many pools: sections keep their boundaries, so only their last
    // chunks and their counts change, not every chunk after the first grown pool.
    c.s.atomManager.createAtom(8, {0.0, 5.0, 0.0}, "O", AtomKind::SceneAtom);
    const SnapshotBytes grown = c.chunked(&moved);
    EXPECT_EQ(grown.contiguous(), c.contiguous());
    EXPECT_GT(sharedChunks(moved, grown), grown.chunkCount() / 2);

    // A deleted atom leaves a hole that every pool fills with its last entry: the compact
    // forms change length there, and the chunks after it are found again.
    {
        std::unique_lock hold(c.s.lock);
        c.s.registry.destroy(c.atoms[700]);
    }
    const SnapshotBytes deleted = c.chunked(&grown);
    EXPECT_EQ(deleted.contiguous(), c.contiguous());
    EXPECT_GT(sharedChunks(grown, deleted), deleted.chunkCount() * 3 / 4);
}

// The compact forms: ids in runs and differences, records through the cache. Each list is
// written between plain values and read back exactly, and a long run or a repeated record
// costs about a byte.
TEST(SnapshotSink, IdsAndRecordsReadBackExactlyInTheirCompactForms)
{
    struct Record {
        double x, y, z;
    };
    struct Case {
        const char* name;
        std::vector<std::uint32_t> ids;
        std::vector<Record> records;   // one after each id when not empty
        std::size_t mostBytes;         // of the whole encoding
    };
    std::vector<std::uint32_t> run(100000), strided, permuted, edges{0xffffffffu, 0, 0xfffffffeu, 0x7fffffffu,
                                                                   0x80000000u, 1, 0xffffffffu};
    for (std::uint32_t i = 0; i < run.size(); ++i) {
        run[i] = i + 5;
        strided.push_back(3 * i);
        permuted.push_back((i * 7919u) % 100000u);
    }
    std::vector<Record> alternating, distinct;
    for (std::uint32_t i = 0; i < 3000; ++i) {
        alternating.push_back(i % 3 == 0 ? Record{1, 2, 3} : i % 3 == 1 ? Record{4, 5, 6} : Record{7, 8, 9});
        distinct.push_back({1.0 * i, -0.5 * i, 0.0});
    }
    const std::vector<std::uint32_t> few(run.begin(), run.begin() + 3000);
    const std::vector<Case> cases{
        {"a run", run, {}, 16},
        {"a constant stride", strided, {}, strided.size() + 16},
        {"a permutation", permuted, {}, 4 * permuted.size()},
        {"the edges of the id range", edges, {}, 5 * edges.size()},
        {"repeated records", few, alternating, 2 * few.size() + 3 * (sizeof(Record) + 1)},
        {"distinct records", few, distinct, few.size() * (sizeof(Record) + 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t before = 0x01020304, after = 0x0a0b0c0d;
        Bytes out;
        {
            SnapshotSink sink(out);
            sink.append(&before, sizeof before);
            sink.restartIds();
            for (std::size_t i = 0; i < c.ids.size(); ++i) {
                sink.appendId(c.ids[i]);
                if (!c.records.empty())
                    sink.appendRecord<sizeof(Record)>(&c.records[i], snapshot_coding::recordKey<Record>());
            }
            sink.append(&after, sizeof after);
        }
        EXPECT_LE(out.size(), c.mostBytes + 8);
        SnapshotReader reader(out.data(), out.size());
        std::uint32_t value = 0;
        reader.read(&value, sizeof value);
        EXPECT_EQ(value, before);
        reader.restartIds();
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            entt::entity id = entt::null;
            ASSERT_TRUE(reader.readId(id)) << i;
            ASSERT_EQ(static_cast<std::uint32_t>(id), c.ids[i]) << i;
            if (!c.records.empty()) {
                Record r{};
                reader.readRecordBytes<sizeof(Record)>(&r, snapshot_coding::recordKey<Record>());
                ASSERT_EQ(std::memcmp(&r, &c.records[i], sizeof r), 0) << i;
            }
        }
        reader.read(&value, sizeof value);
        EXPECT_EQ(value, after);
        EXPECT_TRUE(reader.good());
        EXPECT_EQ(reader.remaining(), 0u);
    }
}

// Damaged bytes (every cut of a real snapshot, and noise) end reading with a failed reader or
// garbage values, never a read past the end, a hang or a huge allocation.
TEST(SnapshotReader, DamagedCompactFormsFailWithoutReadingPastTheEnd)
{
    Chain c(40);
    const Bytes whole = c.contiguous();
    for (std::size_t cut = 0; cut < whole.size(); cut += 7) {
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        entt::registry scratch;
        SnapshotReader reader(part.data(), part.size());
        applySnapshotToRegistry(scratch, reader, SnapshotKind::WholeStructure);
        EXPECT_LE(scratch.storage<entt::entity>().size(), 200u) << cut;
    }
    std::uint64_t state = 12345;
    for (int trial = 0; trial < 200; ++trial) {
        Bytes noise(64);
        for (std::uint8_t& b : noise) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            b = static_cast<std::uint8_t>(state >> 56);
        }
        SnapshotReader reader(noise.data(), noise.size());
        for (int i = 0; i < 100 && reader.good(); ++i) {
            entt::entity id = entt::null;
            (void)reader.readId(id);
            double record[3]{};
            reader.readRecordBytes<sizeof record>(record, snapshot_coding::recordKey<double[3]>());
        }
        EXPECT_LE(reader.position(), noise.size());
    }
}

TEST(SnapshotSink, ContiguousModeAppendsAfterExistingBytes)
{
    Bytes out{9, 8, 7};
    {
        SnapshotSink sink(out);
        const std::uint32_t v = 0x04030201;
        sink.append(&v, 4);
        sink.beginSection();   // no effect on a vector
        std::vector<std::uint8_t> big(10000, 5);
        sink.append(big.data(), big.size());
    }
    ASSERT_EQ(out.size(), 3u + 4u + 10000u);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(out[3], 1);
    EXPECT_EQ(out[6], 4);
    EXPECT_EQ(out.back(), 5);
}

// Reads of every size around a chunk boundary give the bytes of the contiguous form; a read
// past the end fails whole, leaves the target and the position, and later short reads work.
TEST(SnapshotReader, ReadsAcrossChunksLikeOneRange)
{
    Bytes flat(3 * SnapshotSink::kChunkBytes + 100);
    for (std::size_t i = 0; i < flat.size(); ++i)
        flat[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    SnapshotBytes chunked;
    {
        SnapshotSink sink(chunked, nullptr);
        sink.append(flat.data(), 5000);
        sink.beginSection();   // a short chunk in the middle
        sink.append(flat.data() + 5000, flat.size() - 5000);
    }
    ASSERT_EQ(chunked.size(), flat.size());
    ASSERT_GE(chunked.chunkCount(), 4u);
    for (std::size_t start : {std::size_t{4990}, SnapshotSink::kChunkBytes - 3, 2 * SnapshotSink::kChunkBytes + 4999}) {
        for (std::size_t length : {std::size_t{1}, std::size_t{8}, std::size_t{20}, SnapshotSink::kChunkBytes + 9}) {
            if (start + length > flat.size())
                continue;
            SnapshotReader reader(chunked);
            Bytes skip(start);
            reader.read(skip.data(), start);
            Bytes got(length);
            reader.read(got.data(), length);
            EXPECT_TRUE(reader.good());
            EXPECT_EQ(reader.position(), start + length);
            EXPECT_TRUE(std::equal(got.begin(), got.end(), flat.begin() + static_cast<std::ptrdiff_t>(start)))
                << "start " << start << " length " << length;
        }
    }
    SnapshotReader reader(chunked);
    Bytes all(flat.size());
    reader.read(all.data(), flat.size() - 2);
    std::uint32_t value = 77;
    reader.readU32(value);
    EXPECT_EQ(value, 77u);
    EXPECT_FALSE(reader.good());
    EXPECT_EQ(reader.position(), flat.size() - 2);
    std::uint16_t tail = 0;
    reader.read(&tail, 2);
    EXPECT_EQ(reader.position(), flat.size());
    std::uint16_t expected = 0;
    std::memcpy(&expected, flat.data() + flat.size() - 2, 2);
    EXPECT_EQ(tail, expected);
}

// Recorded steps share chunks (the initial copy too), and undo through them restores the state.
TEST(SnapshotSink, HistoryStepsShareAndRestoreExactly)
{
    Chain c(2000);
    UndoHistory& h = *c.s.undoHistory;
    h.recordUndoStep(SnapshotKind::WholeStructure, false, true);
    c.moveAtom(10, 1.0);
    h.recordUndoStep(SnapshotKind::WholeStructure, true, false);
    ASSERT_EQ(h.steps.size(), 2u);
    EXPECT_EQ(sharedChunks(h.steps[0].data, h.steps[1].data), h.steps[1].data.chunkCount() - 1);
    EXPECT_EQ(sharedChunks(h.steps[0].data, h.initial.data), h.initial.data.chunkCount());
    EXPECT_EQ(h.undoAction(), "Undo Action");
    std::shared_lock hold(c.s.lock);
    EXPECT_EQ(c.s.registry.get<Scene::CoordinateComponent>(c.atoms[10]).x, 10.0);
    EXPECT_EQ(c.s.registry.get<Scene::CoordinateComponent>(c.atoms[11]).x, 11.0);
}

}  // namespace
