// Snapshots: exact ids, in-use count, order and values survive a write and restore.
#include "ecs/Snapshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Round-trips an entity registry through a byte vector and checks what comes back, for whole and
// for cut-off input. A source registry with gaps and reused ids is streamed through Writer, and
// Reader feeds the bytes into a target registry, which is then compared with the source. Writer
// and Reader must mirror each other overload by overload, and write and restore must name the
// component types in the same order, because that order alone decides how the bytes are
// interpreted.
struct Position { float x = 0; float y = 0; };
struct Name { std::string text; };
struct Points { std::vector<int> values; };
struct Flag {};

// Byte archive in the spirit of the undo history: little-endian counts and ids,
// texts and lists with a 32-bit length.
struct Writer {
    std::vector<unsigned char> bytes;
    void raw(const void* p, std::size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        // Appends the bytes as they lie in memory, so writing and reading need the same byte
        // order.
        bytes.insert(bytes.end(), c, c + n);
    }
    void operator()(std::uint32_t v) { raw(&v, 4); }
    void operator()(entt::entity e) { raw(&e, 4); }
    void operator()(const Position& p) { raw(&p, sizeof p); }
    void operator()(const Name& n) {
        (*this)(static_cast<std::uint32_t>(n.text.size()));
        // No terminator is stored: "atom 4" takes 4 bytes of length and 6 of text.
        raw(n.text.data(), n.text.size());
    }
    void operator()(const Points& p) {
        (*this)(static_cast<std::uint32_t>(p.values.size()));
        // The length before this counts elements, not bytes: four ints of 4 bytes give a length of
        // 4 and 16 bytes of data.
        raw(p.values.data(), p.values.size() * sizeof(int));
    }
};

struct Reader {
    // Not owned; the vector must outlive the reader.
    const std::vector<unsigned char>* bytes;
    // May be smaller than the vector, which is how a cut-off file is imitated, but never larger,
    // since read checks against nothing else.
    std::size_t limit;
    std::size_t pos = 0;
    bool ok = true;
    // All or nothing: a read that does not fit changes neither the target nor pos. With limit 10
    // and pos 8, a 4-byte read fails and pos stays 8, so pos never passes limit.
    bool read(void* p, std::size_t n) {
        if (pos + n > limit) {
            ok = false;
            return false;
        }
        std::memcpy(p, bytes->data() + pos, n);
        pos += n;
        return true;
    }
    void operator()(std::uint32_t& v) { read(&v, 4); }
    void operator()(entt::entity& e) { read(&e, 4); }
    void operator()(Position& p) { read(&p, sizeof p); }
    void operator()(Name& n) {
        std::uint32_t len = 0;
        // The length is checked before the resize, so a false one cannot cause a huge allocation.
        // The subtraction cannot wrap because pos stays within limit.
        if (!read(&len, 4) || len > limit - pos) return;
        n.text.resize(len);
        read(n.text.data(), len);
    }
    void operator()(Points& p) {
        std::uint32_t len = 0;
        // Dividing the remaining bytes avoids a product that could overflow: with 12 bytes left
        // and 4-byte ints, a length of 3 passes and 4 is refused.
        if (!read(&len, 4) || len > (limit - pos) / sizeof(int)) return;
        p.values.resize(len);
        read(p.values.data(), len * sizeof(int));
    }
};

std::vector<unsigned char> write(const entt::registry& r) {
    Writer w;
    // Flag is empty and has no overload in Writer or Reader, so only the ids that carry it are
    // stored.
    entt::snapshot{r}.get<entt::entity>(w).get<Flag>(w).get<Position>(w).get<Name>(w).get<Points>(w);
    return w.bytes;
}

void restore(entt::registry& r, const std::vector<unsigned char>& bytes, std::size_t limit) {
    Reader in{&bytes, limit};
    // The final orphans() releases entities that ended up without components.
    entt::snapshot_loader{r}.get<entt::entity>(in).get<Flag>(in).get<Position>(in).get<Name>(in).get<Points>(in).orphans();
}

// Live, destroyed and re-created entities; storages removed from and sorted, so
// that no packed order is the insertion order.
void fill(entt::registry& r) {
    std::vector<entt::entity> e(8);
    r.create(e.begin(), e.end());
    for (std::size_t i = 0; i < e.size(); ++i) {
        r.emplace<Flag>(e[i]);
        r.emplace<Position>(e[i], float(i), float(i * i));
        if (i % 2 == 0) r.emplace<Name>(e[i], std::string("atom ") + std::to_string(i));
        // Lists differ in length: e[0] gets one 0, e[3] four 3s and e[6] seven 6s.
        if (i % 3 == 0) r.emplace<Points>(e[i], std::vector<int>(i + 1, int(i)));
    }
    r.destroy(e[2]);
    r.destroy(e[5]);
    // Must be destroyed last, because the next create() takes the most recently released index.
    r.destroy(e[6]);
    const entt::entity back = r.create();  // index 6, version 1
    r.emplace<Flag>(back);
    r.emplace<Name>(back, "");
    // e[0] stays alive through its other components; Position is left on e[1], e[3], e[4] and
    // e[7].
    r.remove<Position>(e[0]);
    r.sort<Position>([](const Position& a, const Position& b) { return a.x < b.x; });
}

template<typename T>
void expectSameStorage(const entt::registry& a, const entt::registry& b) {
    const auto* sa = a.find_storage<T>();
    const auto* sb = b.find_storage<T>();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(sa, nullptr);
    ASSERT_NE(sb, nullptr);
    ASSERT_EQ(sa->size(), sb->size());
    for (std::size_t i = 0; i < sa->size(); ++i) {
        // Compares slot by slot, so the same entities in another order also fail.
        EXPECT_EQ(sa->data()[i], sb->data()[i]);
        if constexpr (std::is_same_v<T, Position>) {
            EXPECT_EQ(sa->element_at(i).x, sb->element_at(i).x);
            EXPECT_EQ(sa->element_at(i).y, sb->element_at(i).y);
        } else if constexpr (std::is_same_v<T, Name>) {
            EXPECT_EQ(sa->element_at(i).text, sb->element_at(i).text);
        } else if constexpr (std::is_same_v<T, Points>) {
            EXPECT_EQ(sa->element_at(i).values, sb->element_at(i).values);
        }
    }
}

TEST(Snapshot, RestoresExactIdsCountsOrderAndValues) {
    entt::registry source;
    fill(source);
    const auto bytes = write(source);

    // A target that has since gained and lost other entities and storages.
    entt::registry target;
    target.storage<Points>();  // other creation order than the source
    for (int i = 0; i < 20; ++i) {
        const entt::entity e = target.create();
        target.emplace<Points>(e, std::vector<int>{i});
        if (i % 4 == 0) target.destroy(e);
    }
    restore(target, bytes, bytes.size());

    const auto& es = *std::as_const(source).storage<entt::entity>();
    const auto& et = *std::as_const(target).storage<entt::entity>();
    // The source has 6 entities in use out of 8 ids: eight made, three destroyed, one re-created.
    ASSERT_EQ(et.in_use(), es.in_use());
    for (std::size_t i = 0; i < es.size(); ++i) EXPECT_EQ(et.data()[i], es.data()[i]) << i;
    for (std::size_t i = 0; i < es.size(); ++i) {
        const entt::entity id = es.data()[i];
        // Compared with the source's answer, not with true, because the list also holds released
        // ids.
        EXPECT_EQ(target.valid(id), source.valid(id)) << i;
    }
    expectSameStorage<Flag>(source, target);
    expectSameStorage<Position>(source, target);
    expectSameStorage<Name>(source, target);
    expectSameStorage<Points>(source, target);
    // Entities created after the recording are gone; new ids continue as in the source.
    EXPECT_FALSE(target.valid(entt::entt_traits::construct(15, 0)));
    // Equal only if the released ids were restored in their order of reuse. The call also leaves a
    // bare entity in target, which the next restore drops.
    EXPECT_EQ(target.create(), source.create());
    // Restoring into itself is also exact.
    entt::registry again;
    restore(again, write(target), write(target).size());
    expectSameStorage<Name>(target, again);
}

TEST(Snapshot, EntityWithoutComponentsIsFreeAfterRestore) {
    entt::registry source;
    const entt::entity kept = source.create();
    const entt::entity bare = source.create();
    source.emplace<Flag>(kept);
    const auto bytes = write(source);
    entt::registry target;
    restore(target, bytes, bytes.size());
    EXPECT_TRUE(target.valid(kept));
    EXPECT_FALSE(target.valid(bare));
    EXPECT_EQ(std::as_const(target).storage<entt::entity>()->in_use(), 1u);
}

TEST(Snapshot, ShortOrHostileInputEndsCleanly) {
    entt::registry source;
    fill(source);
    const auto bytes = write(source);
    // Cuts the input at each possible byte, so also in the middle of a count, an id or a text.
    for (std::size_t limit = 0; limit < bytes.size(); ++limit) {
        entt::registry target;
        restore(target, bytes, limit);
        // Whatever was read is consistent: every stored entity is live.
        for (const auto& entry : target.storage()) {
            for (auto it = entry.second->rbegin(); it != entry.second->rend(); ++it) EXPECT_TRUE(target.valid(*it));
        }
    }
    // Huge counts with nothing behind them: no allocation of that size, no long loop.
    std::vector<unsigned char> hostile(8, 0xFF);
    entt::registry target;
    restore(target, hostile, hostile.size());
    EXPECT_EQ(std::as_const(target).storage<entt::entity>()->in_use(), 0u);
}

}  // namespace
