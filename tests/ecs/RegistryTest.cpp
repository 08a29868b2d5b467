// Registry: entity ids, storage order, views, sort, context values, signals.
#include "ecs/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Position { float x = 0; };
struct Name { std::string text; };
struct Flag {};
struct Other { int v = 0; };

// Packs an id with the index in the low 24 bits and the version in the top 8, so make(5, 7) is
// 0x07000005.
entt::entity make(std::uint32_t index, std::uint32_t version) {
    return entt::entt_traits::construct(index, version);
}

// Records the order a range-for over the view yields, so that tests can compare it with a literal
// list.
std::vector<entt::entity> viewOrder(auto view) {
    std::vector<entt::entity> out;
    for (entt::entity e : view) out.push_back(e);
    return out;
}

TEST(Registry, NullAndIdLayout) {
    EXPECT_TRUE(entt::entity{entt::null} == entt::null);
    EXPECT_EQ(entt::to_integral(entt::null), 0xFFFFFFFFu);
    // Any id with all index bits set is null, whatever its version.
    EXPECT_TRUE(make(0xFFFFFF, 3) == entt::null);
    // One below the all-ones index is an ordinary index, even with every version bit set.
    EXPECT_FALSE(make(0xFFFFFE, 255) == entt::null);
    const entt::entity e = make(5, 7);
    EXPECT_EQ(entt::to_entity(e), 5u);
    EXPECT_EQ(entt::to_version(e), 7u);
    EXPECT_EQ(entt::to_integral(e), 0x07000005u);
    entt::registry r;
    EXPECT_FALSE(r.valid(entt::null));
}

TEST(Registry, ReleasedIdsAreReusedWithRaisedVersion) {
    entt::registry r;
    const entt::entity a = r.create();
    const entt::entity b = r.create();
    const entt::entity c = r.create();
    EXPECT_EQ(a, make(0, 0));
    EXPECT_EQ(c, make(2, 0));
    // destroy returns the raised version, which the next create hands out for this index: 0
    // becomes 1.
    EXPECT_EQ(r.destroy(b), 1u);
    EXPECT_FALSE(r.valid(b));
    EXPECT_EQ(r.destroy(a), 1u);
    // The most recently released id comes back first, one version up.
    EXPECT_EQ(r.create(), make(0, 1));
    // b was released before a, so its index comes back second. That uses up the free ids, and the
    // next create takes the fresh index 3.
    EXPECT_EQ(r.create(), make(1, 1));
    EXPECT_EQ(r.create(), make(3, 0));
    EXPECT_TRUE(r.valid(c));
    EXPECT_EQ(r.storage<entt::entity>().in_use(), 4u);
}

TEST(Registry, VersionWrapsAfter254) {
    entt::registry r;
    entt::entity e = r.create();
    for (int i = 0; i < 254; ++i) {
        r.destroy(e);
        e = r.create();
    }
    EXPECT_EQ(e, make(0, 254));
    EXPECT_EQ(r.destroy(e), 0u);  // 255 is never handed out
    // After 255 releases index 0 is back at version 0, so this id equals the first one handed out.
    EXPECT_EQ(r.create(), make(0, 0));
}

TEST(Registry, CreateWithHint) {
    entt::registry r;
    // Beyond the packed array: exact id; the skipped indices become free ids.
    EXPECT_EQ(r.create(make(3, 5)), make(3, 5));
    // The hint fills slots 0 to 3: size counts the three skipped ids as well, in_use only the live
    // one.
    EXPECT_EQ(r.storage<entt::entity>().size(), 4u);
    EXPECT_EQ(r.storage<entt::entity>().in_use(), 1u);
    // A free index with another version: the hinted version wins.
    EXPECT_EQ(r.create(make(1, 9)), make(1, 9));
    // A live index: any free id instead.
    const entt::entity other = r.create(make(3, 0));
    // Index 3 is live with version 5, so the hint cannot be met. Indices 0 and 2 are still free at
    // this point, and the live entity must stay untouched.
    EXPECT_NE(to_entity(other), 3u);
    EXPECT_TRUE(r.valid(other));
    EXPECT_TRUE(r.valid(make(3, 5)));
    // An id is valid only if its version matches too; the refused hint never came to life.
    EXPECT_FALSE(r.valid(make(3, 0)));
}

// Bulk creation gives the ids of as many create() calls: consecutive fresh ids written on several
// threads when no id is free, released ids first otherwise; the registry goes on as after them.
TEST(Registry, BulkCreateGivesTheIdsOfCreateCalls) {
    // before ids are created one by one, released of them are destroyed again, then count ids are
    // created in bulk on the given number of threads.
    struct Case { std::size_t before; std::size_t released; std::size_t count; unsigned threads; };
    const Case cases[] = {{0, 0, 200000, 8}, {1000, 0, 150000, 3}, {1000, 40, 100000, 8}, {10, 5, 3, 1}};
    for (const Case& k : cases) {
        entt::registry bulk, single;
        // Both registries get the same history, so any later difference comes from the bulk call.
        for (entt::registry* r : {&bulk, &single}) {
            std::vector<entt::entity> made(k.before);
            for (entt::entity& e : made) e = r->create();
            // Steps of 7 hit distinct ids, because 7 shares no factor with 1000 or 10: for 10 ids
            // the order is 0, 7, 4, 1, 8. When before is 0, released is 0 too, so the modulo by an
            // empty size is not reached.
            for (std::size_t i = 0; i < k.released; ++i) r->destroy(made[i * 7 % made.size()]);
        }
        std::vector<entt::entity> got(k.count), expected(k.count);
        bulk.create(got.data(), got.size(), k.threads);
        for (entt::entity& e : expected) e = single.create();
        EXPECT_EQ(got, expected) << k.count;
        EXPECT_EQ(bulk.storage<entt::entity>().in_use(), single.storage<entt::entity>().in_use());
        EXPECT_TRUE(std::all_of(got.begin(), got.end(), [&](entt::entity e) { return bulk.valid(e); }));
        // Released and created again: the bulk ids' bookkeeping is the one-by-one creation's.
        for (entt::registry* r : {&bulk, &single}) r->destroy(got[got.size() / 2]);
        // The first create takes back the id just released. The second goes on from there: with a
        // fresh index, or in the last case with one of the two old ids still free, as 5 were
        // released and 3 reused.
        EXPECT_EQ(bulk.create(), single.create());
        EXPECT_EQ(bulk.create(), single.create());
    }
}

// Removal moves the last packed element into the freed slot. Removing 1 from 0, 1, 2, 3, 4 gives
// 0, 4, 2, 3; removing 0 then moves 3 to the front and leaves 3, 4, 2. In each case packed names
// the surviving entities by their original position.
TEST(Registry, SwapAndPopOrderAfterRemovals) {
    struct Case { std::vector<int> removed; std::vector<int> packed; };
    const Case cases[] = {
        {{}, {0, 1, 2, 3, 4}},
        {{4}, {0, 1, 2, 3}},
        {{0}, {4, 1, 2, 3}},
        {{1, 0}, {3, 4, 2}},
        {{2, 2}, {0, 1, 4, 3}},  // second remove is a no-op
        {{0, 1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        entt::registry r;
        std::vector<entt::entity> ents(5);
        r.create(ents.begin(), ents.end());
        for (std::size_t i = 0; i < ents.size(); ++i) r.emplace<Position>(ents[i], float(i));
        for (int i : c.removed) r.remove<Position>(ents[i]);
        const auto& s = r.storage<Position>();
        ASSERT_EQ(s.size(), c.packed.size());
        for (std::size_t i = 0; i < c.packed.size(); ++i) {
            EXPECT_EQ(s.data()[i], ents[c.packed[i]]);
            EXPECT_EQ(s.element_at(i).x, float(c.packed[i]));  // elements move with their entities
        }
    }
}

TEST(Registry, ComponentOperations) {
    entt::registry r;
    const entt::entity e = r.create();
    EXPECT_EQ(r.emplace<Name>(e, "a").text, "a");
    EXPECT_EQ(r.emplace_or_replace<Name>(e, "b").text, "b");
    EXPECT_EQ(r.replace<Name>(e, "c").text, "c");
    EXPECT_EQ(r.get<Name>(e).text, "c");
    r.emplace<Flag>(e);
    EXPECT_TRUE((r.all_of<Name, Flag>(e)));
    EXPECT_FALSE((r.all_of<Name, Other>(e)));
    EXPECT_TRUE((r.any_of<Other, Flag>(e)));
    EXPECT_EQ(r.try_get<Other>(e), nullptr);
    // The result counts the named types that were really removed: the entity has Name but not
    // Other, so 1.
    EXPECT_EQ((r.remove<Name, Other>(e)), 1u);
    EXPECT_EQ(r.remove<Name>(e), 0u);
    EXPECT_EQ(r.get_or_emplace<Other>(e, 4).v, 4);
    // Other exists since the line above, so the 9 is ignored.
    EXPECT_EQ(r.get_or_emplace<Other>(e, 9).v, 4);
    // A stale id with the same index is not the entity.
    r.destroy(e);
    const entt::entity again = r.create();
    EXPECT_EQ(to_entity(again), to_entity(e));
    // Both ids share an index but differ in version: the old one finds nothing, and the new one
    // starts without the Flag its predecessor had.
    EXPECT_FALSE(r.any_of<Flag>(e));
    EXPECT_FALSE(r.any_of<Flag>(again));
    EXPECT_TRUE(r.orphan(again));
}

struct Big { double v[40] = {}; };  // larger than a first page: one element per page at first

// Holds a reference to the first element while 20000 more are added, then checks that it still
// names that element, so growth must not move elements. make builds the element for a number and
// check recognises it; the first one gets -1, a number the loop never uses.
template<typename T, typename Make, typename Check>
void growAndCheck(Make make, Check check) {
    entt::registry r;
    const entt::entity first = r.create();
    T& ref = r.emplace<T>(first, make(-1));
    std::vector<entt::entity> all;
    for (int i = 0; i < 20000; ++i) {
        all.push_back(r.create());
        r.emplace<T>(all.back(), make(i));
    }
    EXPECT_EQ(&ref, &r.get<T>(first));
    EXPECT_TRUE(check(ref, -1));
    auto& s = r.storage<T>();
    for (int i = 0; i < 20000; ++i) {
        ASSERT_TRUE(check(r.get<T>(all[i]), i)) << i;
        // The packed position and the lookup by entity must lead to the same object, not merely to
        // equal values.
        ASSERT_EQ(&s.element_at(s.index(all[i])), &r.get<T>(all[i]));
    }
    // The walk passes every element once, across every page.
    int seen = 0;
    r.view<T>().each([&](const T&) { ++seen; });
    EXPECT_EQ(seen, 20001);
}

TEST(Registry, ElementReferencesSurviveGrowth) {
    growAndCheck<Name>([](int i) { return Name{std::to_string(i)}; },
                       [](const Name& n, int i) { return n.text == std::to_string(i); });
    // Only the last of the 40 doubles is set, so an element stored or copied in part would fail
    // the check.
    growAndCheck<Big>([](int i) { Big b; b.v[39] = i; return b; }, [](const Big& b, int i) { return b.v[39] == i; });
}

// Queries, removal, clearing and views of a type without a storage answer as if it were empty and
// must not add one. Only the explicit storage call near the end makes it appear.
TEST(Registry, LookupsNeverCreateStorages) {
    entt::registry r;
    const entt::entity e = r.create();
    const std::size_t before = r.storage().size();
    EXPECT_EQ(r.find_storage<Other>(), nullptr);
    EXPECT_FALSE(r.all_of<Other>(e));
    EXPECT_EQ(r.try_get<Other>(e), nullptr);
    EXPECT_EQ(r.remove<Other>(e), 0u);
    r.clear<Other>();
    EXPECT_EQ(r.view<Other>().size_hint(), 0u);
    EXPECT_TRUE(viewOrder(r.view<Other>()).empty());
    const entt::registry& cr = r;
    // A const registry cannot create a storage, so this form returns a pointer that may be null,
    // whereas the call on the mutable registry below creates the storage.
    EXPECT_EQ(cr.storage<Other>(), nullptr);
    EXPECT_EQ(r.storage().size(), before);
    EXPECT_EQ(r.find_storage<Other>(), nullptr);
    r.storage<Other>();
    EXPECT_NE(r.find_storage<Other>(), nullptr);
    // const qualifiers name the same storage.
    EXPECT_EQ(r.find_storage<const Other>(), r.find_storage<Other>());
}

// Each listener records the creation position of its storage in the test below: Other 0, Flag 1,
// Name 2. The log thus reads directly as the order of clearing.
struct ClearLog {
    std::vector<int> cleared;
    void other(entt::registry&, entt::entity) { cleared.push_back(0); }
    void flag(entt::registry&, entt::entity) { cleared.push_back(1); }
    void name(entt::registry&, entt::entity) { cleared.push_back(2); }
};

TEST(Registry, StoragesInCreationOrderAndClearedLastToFirst) {
    entt::registry r;
    r.storage<Other>();
    r.storage<Flag>();
    r.storage<Name>();
    std::vector<entt::id_type> ids;
    for (const auto& p : r.storage()) ids.push_back(p.first);
    // The range yields pairs of type index and storage pointer, in the order of the three calls
    // above.
    EXPECT_EQ(ids, (std::vector<entt::id_type>{entt::type_index<Other>::value(), entt::type_index<Flag>::value(),
                                                entt::type_index<Name>::value()}));
    auto range = r.storage();
    EXPECT_EQ(range.rbegin()->first, entt::type_index<Name>::value());
    EXPECT_EQ(range.begin()->second, r.find_storage<Other>());

    ClearLog log;
    r.on_destroy<Other>().connect<&ClearLog::other>(log);
    r.on_destroy<Flag>().connect<&ClearLog::flag>(log);
    r.on_destroy<Name>().connect<&ClearLog::name>(log);
    const entt::entity e = r.create();
    r.emplace<Name>(e);
    r.emplace<Flag>(e);
    r.emplace<Other>(e);
    r.clear();
    EXPECT_EQ(log.cleared, (std::vector<int>{2, 1, 0}));
    // Clearing releases the entities as well as their components.
    EXPECT_FALSE(r.valid(e));
    EXPECT_EQ(r.storage<entt::entity>().in_use(), 0u);
}

TEST(Registry, ViewWalksLastToFirstLedBySmallerStorage) {
    entt::registry r;
    std::vector<entt::entity> e(6);
    r.create(e.begin(), e.end());
    for (int i : {0, 1, 2, 3, 4, 5}) r.emplace<Position>(e[i]);
    for (int i : {4, 1, 3}) r.emplace<Other>(e[i]);
    // One type: last packed first.
    EXPECT_EQ(viewOrder(r.view<Position>()), (std::vector<entt::entity>{e[5], e[4], e[3], e[2], e[1], e[0]}));
    // Two types: led by the smaller (Other), whichever is named first.
    const std::vector<entt::entity> byOther{e[3], e[1], e[4]};
    // Other holds 3 entities against 6, so it leads. Its packed order 4, 1, 3 read backwards is 3,
    // 1, 4.
    EXPECT_EQ(viewOrder(r.view<Position, Other>()), byOther);
    EXPECT_EQ(viewOrder(r.view<Other, Position>()), byOther);
    // The hint is the size of the leading storage, an upper bound for the entities that have both.
    EXPECT_EQ((r.view<Position, Other>().size_hint()), 3u);
    // Ties: the first named leads.
    for (int i : {2, 0, 5}) r.emplace<Other>(e[i]);
    EXPECT_EQ(viewOrder(r.view<Other, Position>()).front(), e[5]);
    EXPECT_EQ(viewOrder(r.view<Position, Other>()).front(), e[5]);
    r.remove<Position>(e[0]);  // Position now smaller: leads
    // Removing e[0] moved e[5] into its slot, so Position is packed as 5, 1, 2, 3, 4 and the walk
    // reads that backwards.
    EXPECT_EQ(viewOrder(r.view<Other, Position>()), (std::vector<entt::entity>{e[4], e[3], e[2], e[1], e[5]}));
    // Exclusion.
    r.emplace<Flag>(e[3]);
    // e[3] drops out and the others keep their order.
    EXPECT_EQ(viewOrder(r.view<Other, Position>(entt::exclude<Flag>)), (std::vector<entt::entity>{e[4], e[2], e[1], e[5]}));
    EXPECT_FALSE(r.view<Position>(entt::exclude<Flag>).contains(e[3]));
    EXPECT_TRUE(r.view<Position>(entt::exclude<Name>).contains(e[3]));  // missing excluded storage excludes nothing
}

TEST(Registry, ViewEachPassesElementsAndAllowsRemovingCurrent) {
    entt::registry r;
    for (int i = 0; i < 10; ++i) {
        const entt::entity e = r.create();
        r.emplace<Position>(e, float(i));
        r.emplace<Flag>(e);
        if (i % 2 == 0) r.emplace<Other>(e, i);
    }
    std::vector<float> seen;
    // Flag has no data, so the callback gets no argument for it; the type only filters.
    r.view<Position, Flag>().each([&](entt::entity e, Position& p) {
        seen.push_back(p.x);
        // Destroying the current entity is allowed because its slot is refilled from the end of
        // the packed array, which the backward walk has already passed. Here 9, 6, 3 and 0 go,
        // leaving 6 entities.
        if (int(p.x) % 3 == 0) r.destroy(e);
    });
    EXPECT_EQ(seen, (std::vector<float>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(r.storage<Position>().size(), 6u);
    int sum = 0;
    r.view<Other, Position>().each([&](Other& o, const Position& p) { sum += o.v + int(p.x); });
    // Of the survivors 1, 2, 4, 5, 7 and 8 only the even ones have Other, and each adds its number
    // twice: 28.
    EXPECT_EQ(sum, 2 * (2 + 4 + 8));
    // The tuple holds the entity and the elements with data, so the third type adds no fourth
    // binding.
    for (auto [e, o, p] : r.view<Other, Position, Flag>().each()) {
        EXPECT_EQ(o.v, int(p.x));
        EXPECT_TRUE(r.valid(e));
    }
    const entt::registry& cr = r;
    std::size_t n = 0;
    cr.view<Position>().each([&](const Position&) { ++n; });
    EXPECT_EQ(n, 6u);
}

TEST(Registry, ViewWalkAcrossPagesWithChanges) {
    // Several element pages; the walk removes the current entity, destroys it, or
    // adds components to new entities, and must still visit each original once.
    for (int types = 1; types <= 3; ++types) {
        // types picks the way of walking: 1 is each() over one storage, 2 is each() over two, and
        // 3 is a range-for over two that looks the element up by entity.
        entt::registry r;
        constexpr int n = 10000;
        for (int i = 0; i < n; ++i) {
            const entt::entity e = r.create();
            r.emplace<Position>(e, float(i));
            r.emplace<Other>(e, i);
        }
        std::vector<int> seen;
        const auto visit = [&](entt::entity e, Position& p) {
            // Copied out first, because p no longer refers to this element once it is removed or
            // its entity destroyed below.
            const int i = int(p.x);
            seen.push_back(i);
            // The remainder by 3 picks the change: 0 loses its component, 1 loses its entity, 2 is
            // kept.
            if (i % 3 == 0) r.remove<Position>(e);
            else if (i % 3 == 1) r.destroy(e);
            // After a destroy the new entity takes over the index just released, with a raised
            // version. Its number is n or more, so a visit to it would show up in seen.
            if (i % 7 == 0) r.emplace<Position>(r.create(), float(n + i));  // appended: not visited
        };
        if (types == 1) r.view<Position>().each(visit);
        else if (types == 2) r.view<Position, Other>().each([&](entt::entity e, Position& p, Other&) { visit(e, p); });
        else for (entt::entity e : r.view<Position, Other>()) visit(e, r.get<Position>(e));
        ASSERT_EQ(seen.size(), std::size_t(n)) << types;
        // The walk must look as if nothing had changed: 9999 down to 0, without gap or repeat.
        for (int i = 0; i < n; ++i) EXPECT_EQ(seen[i], n - 1 - i) << types;
    }
}

TEST(Registry, SortGivesAscendingViewOrder) {
    entt::registry r;
    const float keys[] = {5, 2, 9, 1, 7, 3};
    std::vector<entt::entity> e;
    for (float k : keys) {
        e.push_back(r.create());
        r.emplace<Position>(e.back(), k);
        // Other runs against Position, key 9 giving 1 and key 1 giving 9, so sorting by it must
        // reverse the walk.
        r.emplace<Other>(e.back(), int(10 - k));
    }
    // By element.
    r.sort<Position>([](const Position& a, const Position& b) { return a.x < b.x; });
    // The comparator describes the walk, not the packed array: views go from last to first, so the
    // smallest key has to end up last in the array.
    std::vector<float> walked;
    r.view<Position>().each([&](const Position& p) { walked.push_back(p.x); });
    EXPECT_EQ(walked, (std::vector<float>{1, 2, 3, 5, 7, 9}));
    for (entt::entity x : e) EXPECT_EQ(r.get<Other>(x).v, int(10 - r.get<Position>(x).x));  // elements kept
    // By entity, looking at another component (as the atom pools are sorted).
    r.sort<Position>([&](entt::entity a, entt::entity b) { return r.get<Other>(a).v < r.get<Other>(b).v; });
    walked.clear();
    r.view<Position>().each([&](const Position& p) { walked.push_back(p.x); });
    EXPECT_EQ(walked, (std::vector<float>{9, 7, 5, 3, 2, 1}));
    // Views led by the sorted storage follow it; other storages keep their order.
    walked.clear();
    // Both storages hold 6 entities, so Position leads as the first named. Led by Other, the walk
    // would start with 3, the key added last.
    r.view<Position, Other>().each([&](const Position& p, const Other&) { walked.push_back(p.x); });
    EXPECT_EQ(walked, (std::vector<float>{9, 7, 5, 3, 2, 1}));
    // Other is still in insertion order. The two storages need not line up, since elements are
    // found by entity.
    EXPECT_EQ(r.storage<Other>().data()[0], e[0]);
    // Elements that are not plain copies (strings) sort through their addresses.
    for (entt::entity x : e) r.emplace<Name>(x, std::to_string(int(r.get<Position>(x).x) * 7 % 10));
    // The keys 5, 2, 9, 1, 7, 3 became the strings 5, 4, 3, 7, 9, 1. They are distinct and one
    // digit long, so text order equals number order.
    r.sort<Name>([](const Name& a, const Name& b) { return a.text < b.text; });
    std::vector<std::string> names;
    for (entt::entity x : r.view<Name>()) names.push_back(r.get<Name>(x).text);
    EXPECT_EQ(names, (std::vector<std::string>{"1", "3", "4", "5", "7", "9"}));
}

TEST(Registry, ContextValues) {
    struct Settings { int a = 1; std::string s; };
    entt::registry r;
    EXPECT_EQ(r.ctx().find<Settings>(), nullptr);
    Settings& s = r.ctx().emplace<Settings>(3, "x");
    EXPECT_EQ(s.a, 3);
    EXPECT_EQ(r.ctx().emplace<Settings>(7, "y").a, 3);  // keeps the existing value
    // The value is assigned in place: the address stays the same, so the reference s taken earlier
    // now reads the new content.
    EXPECT_EQ(&r.ctx().insert_or_assign(Settings{8, "z"}), &s);
    EXPECT_EQ(r.ctx().get<Settings>().s, "z");
    r.ctx().emplace<int>(4);  // another type does not move the first
    EXPECT_EQ(r.ctx().find<Settings>(), &s);
    EXPECT_TRUE(r.ctx().contains<int>());
    // The result tells whether there was a value to erase, hence true and then false.
    EXPECT_TRUE(r.ctx().erase<Settings>());
    EXPECT_FALSE(r.ctx().erase<Settings>());
    EXPECT_FALSE(r.ctx().contains<Settings>());
    EXPECT_EQ(std::as_const(r).ctx().get<int>(), 4);
}

// Each line is a letter for the signal and the text read back through the registry at that moment,
// so the log shows the order of signals and also which value was stored when each fired.
struct SignalLog {
    std::vector<std::string> lines;
    void constructed(entt::registry& r, entt::entity e) { lines.push_back("c" + r.get<Name>(e).text); }
    void updated(entt::registry& r, entt::entity e) { lines.push_back("u" + r.get<Name>(e).text); }
    void destroyed(entt::registry& r, entt::entity e) { lines.push_back("d" + r.get<Name>(e).text); }
};

TEST(Registry, Signals) {
    SignalLog log;
    entt::registry r;
    r.on_construct<Name>().connect<&SignalLog::constructed>(log);
    r.on_construct<Name>().connect<&SignalLog::constructed>(log);  // same pair: still one
    r.on_update<Name>().connect<&SignalLog::updated>(log);
    r.on_destroy<Name>().connect<&SignalLog::destroyed>(log);
    const entt::entity e = r.create();
    r.emplace<Name>(e, "1");
    r.replace<Name>(e, "2");
    r.emplace_or_replace<Name>(e, "3");
    r.patch<Name>(e, [](Name& n) { n.text = "4"; });
    r.destroy(e);  // destroy fires while the element still exists
    // One c1 despite two connects. The u lines carry the new text, so an update is reported after
    // the change, and patch counts as an update like replace.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"c1", "u2", "u3", "u4", "d4"}));
    r.on_construct<Name>().disconnect(&log);
    r.emplace<Name>(r.create(), "5");
    // The log stays at 5 lines: the construct listener is gone, and emplacing on a new entity
    // fires neither of the two that remain.
    EXPECT_EQ(log.lines.size(), 5u);
}

// The digits are truth values: created logs whether the id is valid, released logs that and
// whether Name is still present. So -10 means a live id whose Name is already gone.
struct EntityLog {
    std::vector<std::string> lines;
    void created(entt::registry& r, entt::entity e) { lines.push_back("+" + std::to_string(r.valid(e))); }
    void released(entt::registry& r, entt::entity e) {
        lines.push_back("-" + std::to_string(r.valid(e)) + std::to_string(r.all_of<Name>(e)));
    }
};

TEST(Registry, EntitySignals) {
    EntityLog log;
    entt::registry r;
    r.on_construct<entt::entity>().connect<&EntityLog::created>(log);
    r.on_destroy<entt::entity>().connect<&EntityLog::released>(log);
    const entt::entity e = r.create();
    r.emplace<Name>(e, "x");
    r.destroy(e);  // components are gone, the id still live, when the signal fires
    r.create(entt::entt_traits::construct(9, 2));
    // The hinted create at index 9 reports one entity; the indices skipped on the way there fire
    // nothing.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"+1", "-10", "+1"}));
}

TEST(Registry, DestroyRemovesEveryComponent) {
    entt::registry r;
    const entt::entity a = r.create();
    const entt::entity b = r.create();
    r.emplace<Name>(a, "a");
    r.emplace<Flag>(a);
    r.emplace<Name>(b, "b");
    r.destroy(a);
    EXPECT_EQ(r.storage<Name>().size(), 1u);
    EXPECT_TRUE(r.storage<Flag>().empty());
    // b was packed behind a and moved into its slot, so this lookup also checks that the entity
    // still leads to its own element.
    EXPECT_EQ(r.get<Name>(b).text, "b");
}

}  // namespace

namespace Scene {
// Needs a named namespace: the spelling of an unnamed one differs between compilers, and the test
// below compares name and hash with constants.
struct BondStatistics { int n = 0; };
}  // namespace Scene

namespace {

TEST(TypeInfo, NameHashAndIndex) {
    const entt::type_info& info = entt::type_id<Scene::BondStatistics>();
    EXPECT_EQ(info.name(), "Scene::BondStatistics");
    // The hash follows the text of the name, so renaming the struct or its namespace changes this
    // constant.
    EXPECT_EQ(info.hash(), 0xd08841e9u);  // FNV-1a of the name
    EXPECT_EQ(info.index(), entt::type_index<Scene::BondStatistics>::value());
    // const and reference are stripped, so the very same object comes back.
    EXPECT_EQ(&entt::type_id<const Scene::BondStatistics&>(), &info);
    EXPECT_NE(entt::type_index<Position>::value(), entt::type_index<Name>::value());
}

template<int N>
struct Numbered {};

// The comma fold runs from left to right, so out[k] belongs to Numbered<k> and two vectors can be
// compared position by position.
template<int... N>
void collectIndices(std::vector<entt::id_type>& out, std::integer_sequence<int, N...>) {
    (out.push_back(entt::type_index<Numbered<N>>::value()), ...);
}

TEST(TypeInfo, CounterIsThreadSafe) {
    // Each thread fills its own vector, so the type indices are all they compete for.
    std::vector<entt::id_type> a, b;
    std::thread t1([&] { collectIndices(a, std::make_integer_sequence<int, 64>{}); });
    std::thread t2([&] { collectIndices(b, std::make_integer_sequence<int, 64>{}); });
    t1.join();
    t2.join();
    EXPECT_EQ(a, b);  // both threads see one index per type
    // Sorting puts equal indices side by side, so finding no equal neighbours proves the 64 types
    // distinct. One vector is enough, as both are equal.
    std::sort(a.begin(), a.end());
    EXPECT_EQ(std::adjacent_find(a.begin(), a.end()), a.end());
}

}  // namespace

namespace {

// Packed entities and their elements (as strings) of one storage, in packed order.
template<typename T, typename Show>
std::vector<std::string> storageContents(entt::registry& r, Show show) {
    std::vector<std::string> out;
    auto& s = r.storage<T>();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const entt::entity e = s.data()[i];
        // A line holds the whole id, the packed position found by looking the entity up, and the
        // element. An entity with id 5 at the front with the text old5 gives 5:0=old5.
        std::string line = std::to_string(entt::to_integral(e)) + ":" + std::to_string(s.index(e));
        // Empty types have no element to read. The branch is then discarded at compile time, which
        // is why callers may pass 0 as show for Flag.
        if constexpr (!entt::storage_for_t<T>::is_flag) line += "=" + show(s.get(e));
        out.push_back(line);
    }
    return out;
}

}  // namespace

// Bulk emplacement must leave exactly what emplace per entity in the same order leaves: packed
// order, lookups and elements, on any thread count, across element and sparse pages, after older
// entries, for a subset with gaps, and falling back to one by one when an entity is present.
TEST(Registry, EmplaceGeneratedMatchesEmplaceInOrder) {
    // before entities get Name and Flag first. Then count * stride are created and every stride-th
    // is used, so 100000 with stride 3 picks from 300000 and leaves two unused ids after each.
    // presentOne gives one of the chosen entities a Position in advance.
    struct Case {
        std::size_t before, count, stride;
        unsigned threads;
        bool presentOne;
    };
    const Case cases[] = {{0, 0, 1, 4, false},      {0, 1, 1, 4, false},      {0, 70000, 1, 1, false},
                          {0, 70000, 1, 8, false},  {300, 100000, 3, 8, false}, {5000, 40000, 2, 16, false},
                          {10, 50000, 1, 8, true}};
    for (const Case& c : cases) {
        entt::registry bulk, single;
        std::vector<entt::entity> older, fresh;
        // Both registries go through the same steps and so produce the same ids; the vectors from
        // the last round therefore serve both.
        for (entt::registry* r : {&bulk, &single}) {
            older.clear();
            fresh.clear();
            for (std::size_t i = 0; i < c.before; ++i) older.push_back(r->create());
            for (entt::entity e : older) {
                r->emplace<Name>(e, "old" + std::to_string(entt::to_integral(e)));
                r->emplace<Flag>(e);
            }
            for (std::size_t i = 0; i < c.count * c.stride; ++i) {
                const entt::entity e = r->create();
                if (i % c.stride == 0) fresh.push_back(e);
            }
            if (c.presentOne) r->emplace<Position>(fresh[fresh.size() / 2], 99.0f);
        }
        // The generators get the place k in the list, not the entity. They depend on k alone and
        // change nothing shared, so splitting the work over threads cannot alter the result.
        const auto name = [&](std::size_t k) { return Name{"n" + std::to_string(k)}; };
        const auto position = [&](std::size_t k) { return Position{static_cast<float>(k) * 0.5f}; };
        bulk.storage<Name>().emplace_generated(fresh.data(), fresh.size(), name, c.threads);
        bulk.storage<Position>().emplace_generated(fresh.data(), fresh.size(), position, c.threads);
        // An empty type has nothing to generate, so the callback returns nothing.
        bulk.storage<Flag>().emplace_generated(fresh.data(), fresh.size(), [](std::size_t) {}, c.threads);
        for (std::size_t k = 0; k < fresh.size(); ++k) {
            single.emplace<Name>(fresh[k], name(k));
            // The entity that already has a Position is replaced instead of emplaced. The bulk
            // call must likewise overwrite its 99 with the generated value and leave it at its
            // early packed place.
            if (!c.presentOne || k != fresh.size() / 2) single.emplace<Position>(fresh[k], position(k));
            else single.replace<Position>(fresh[k], position(k));
            single.emplace<Flag>(fresh[k]);
        }
        const auto showName = [](const Name& n) { return n.text; };
        const auto showPosition = [](const Position& p) { return std::to_string(p.x); };
        EXPECT_EQ(storageContents<Name>(bulk, showName), storageContents<Name>(single, showName)) << c.count;
        EXPECT_EQ(storageContents<Position>(bulk, showPosition), storageContents<Position>(single, showPosition))
            << c.count;
        EXPECT_EQ(storageContents<Flag>(bulk, 0), storageContents<Flag>(single, 0)) << c.count;
        // Lookups through the sparse pages, including ids that were never added.
        for (std::size_t i = 0; i < bulk.storage<entt::entity>().size(); ++i) {
            const entt::entity e = bulk.storage<entt::entity>().data()[i];
            ASSERT_EQ(bulk.all_of<Name>(e), single.all_of<Name>(e)) << i;
            ASSERT_EQ(bulk.all_of<Flag>(e), single.all_of<Flag>(e)) << i;
        }
    }
}

// Connected construct listeners still hear of every element, in order.
TEST(Registry, EmplaceGeneratedFiresConstructSignals) {
    SignalLog log;
    entt::registry r;
    r.on_construct<Name>().connect<&SignalLog::constructed>(log);
    std::vector<entt::entity> ents(3);
    r.create(ents.begin(), ents.end());
    r.storage<Name>().emplace_generated(ents.data(), ents.size(), [](std::size_t k) { return Name{std::to_string(k)}; }, 4);
    // The listener reads the text through the registry, so each element must be in place when its
    // signal fires, and four requested threads must not disturb the order.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"c0", "c1", "c2"}));
}
