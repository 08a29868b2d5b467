/*
 * Checks a member that makes its object on first access, passes it the owning structure and
 * deletes it together with itself. Probe counts constructions and destructions, so the tests can
 * tell a late creation from an early one and a shared object from a duplicate. The last test
 * checks the same wiring on the real members of a structure.
 */
#include "scene/UpperLayerMember.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "chemistry/BondManager.h"
#include "chemistry/MoleculeList.h"
#include "history/UndoHistory.h"

namespace {

// Counts its constructions and destructions, and remembers its owner.
struct Probe {
    // Atomic because several threads may construct a Probe at once. The counters outlive a single
    // test, so SetUp resets them.
    static inline std::atomic<int> made{0};
    static inline std::atomic<int> destroyed{0};
    explicit Probe(Structure* owner) : owner(owner) { ++made; }
    ~Probe() { ++destroyed; }
    Structure* owner;
    int value = 7;
};

struct UpperLayerMemberTest : ::testing::Test {
    void SetUp() override
    {
        Probe::made = 0;
        Probe::destroyed = 0;
    }
};

}  // namespace

TEST_F(UpperLayerMemberTest, MadeOnFirstUseWithItsOwnerAndDeletedWithTheMember)
{
    scenetest::Document doc;
    Structure* owner = &doc.add();
    {
        UpperLayerMember<Probe> unused(owner);
    }
    EXPECT_EQ(Probe::made, 0) << "a member never used makes no object";
    EXPECT_EQ(Probe::destroyed, 0);
    {
        UpperLayerMember<Probe> member(owner);
        EXPECT_EQ(Probe::made, 0);
        EXPECT_EQ(member->owner, owner);
        Probe* first = &*member;
        member->value = 9;
        // Access through a const reference must reach the object already made, not create another.
        const UpperLayerMember<Probe>& view = member;
        EXPECT_EQ(view->value, 9);
        EXPECT_EQ(&*view, first);
        EXPECT_EQ(Probe::made, 1);
    }
    EXPECT_EQ(Probe::destroyed, 1);
}

TEST_F(UpperLayerMemberTest, ConcurrentFirstUsesShareOneObject)
{
    for (int round = 0; round < 20; ++round) {
        // A null owner is enough here, since Probe only stores the pointer.
        UpperLayerMember<Probe> member(nullptr);
        std::vector<Probe*> seen(8, nullptr);
        std::vector<std::thread> threads;
        // The index is captured by value, so each thread writes only its own slot and the vector
        // needs no lock.
        for (std::size_t t = 0; t < seen.size(); ++t)
            threads.emplace_back([&, t] { seen[t] = &*member; });
        for (std::thread& t : threads)
            t.join();
        for (Probe* p : seen)
            EXPECT_EQ(p, seen[0]);
    }
    // One object per round. A thread that built a spare and threw it away would raise this count
    // even though the pointers agree.
    EXPECT_EQ(Probe::made, 20);
    EXPECT_EQ(Probe::destroyed, 20);
}

TEST_F(UpperLayerMemberTest, StructureMembersKnowTheirStructureAndStartEmpty)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    EXPECT_EQ(s.bondManager->owner, &s);
    EXPECT_EQ(s.moleculeList->owner, &s);
    EXPECT_TRUE(s.moleculeList->molecules.empty());
    EXPECT_EQ(s.undoHistory->owner, &s);
    EXPECT_TRUE(s.undoHistory->steps.empty());
    EXPECT_EQ(s.undoHistory->maximum, UndoHistory::kMaximumSteps);
}
