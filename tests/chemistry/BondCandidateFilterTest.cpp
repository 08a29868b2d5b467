/*
 * Checks which candidate bonds the filter drops when atoms stand at chosen distances and angles
 * around a central atom. Each table row builds a fresh structure, places its atoms, turns pairs of
 * them into candidates and looks the pairs up in the list the filter returns. That list names what
 * goes, so a pair that is not in it is kept. The atoms have to be placed first, because a
 * candidate takes its ids, elements and distance from them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BondingFixture.h"
#include "chemistry/BondCandidateFilter.h"
#include "settings/BondDeterminationSettings.h"

using namespace bondingtest;

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// A candidate between two atoms at the distance of their positions.
BondCandidate candidate(Structure& s, const AtomEntity& x, const AtomEntity& y, std::uint8_t type)
{
    // Held while the atoms are read and released on return, so this thread no longer holds the
    // lock when the filter runs.
    std::shared_lock hold(s.lock);
    const auto p = x.getCoordinate();
    const auto q = y.getCoordinate();
    // The atom with the lower id comes first, and the elements are swapped along with the ids so
    // that elementA still belongs to atomA. Callers may therefore name the two atoms in either
    // order.
    const bool xFirst = id(x) < id(y);
    BondCandidate c;
    c.atomA = xFirst ? id(x) : id(y);
    c.atomB = xFirst ? id(y) : id(x);
    c.elementA = xFirst ? x.getElement() : y.getElement();
    c.elementB = xFirst ? y.getElement() : x.getElement();
    c.distance = static_cast<float>(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
    c.type = type;
    return c;
}

// Matches a pair in either order, so that a test needn't know which atom got the lower id.
bool drops(const BondDropList& list, const AtomEntity& x, const AtomEntity& y)
{
    for (const auto& [a, b] : list)
        if ((a == id(x) && b == id(y)) || (a == id(y) && b == id(x)))
            return true;
    return false;
}

// The angle is measured from the x axis in the plane z = 0: 2.1 at 30 degrees gives about (1.82,
// 1.05, 0). A negative angle lies below the axis.
std::array<double, 3> polar(double distance, double degrees)
{
    return {distance * std::cos(degrees * kDegree), distance * std::sin(degrees * kDegree), 0};
}

TEST(BondCandidateFilter, MetalRuleDropsALongerPartnerOfAnotherElementInTheSameDirection)
{
    // Measured against an oxygen 2.0 from the iron, a carbon 0.1 farther out at 30 degrees goes.
    // It stays when it is an oxygen too, when it is only 0.05 farther, or when the angle is 45.5
    // degrees or more.
    const struct {
        std::uint8_t second;
        double distance, angle;
        bool dropped;
    } cases[] = {{6, 2.1, 30, true},  {8, 2.1, 30, false}, {6, 2.05, 30, false},
                 {6, 2.1, 50, false}, {6, 3.0, 180, false}, {6, 2.1, 45.5, false}};
    for (const auto& k : cases) {
        scenetest::Document doc;
        Structure& s = doc.add();
        const AtomEntity fe = sceneAtom(s, 26, {0, 0, 0});
        const AtomEntity o = sceneAtom(s, 8, {2.0, 0, 0});
        const AtomEntity x = sceneAtom(s, k.second, polar(k.distance, k.angle));
        const std::vector<BondCandidate> list = {candidate(s, fe, o, 12), candidate(s, fe, x, 12)};
        const BondDropList result = filterBondCandidates(s, list);
        EXPECT_EQ(drops(result, fe, x), k.dropped) << int(k.second) << " " << k.distance << " " << k.angle;
        EXPECT_FALSE(drops(result, fe, o));
    }
}

TEST(BondCandidateFilter, NoCandidatesOrNoMetalsDropNothing)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    const AtomEntity c = sceneAtom(s, 6, {0, 0, 0});
    const AtomEntity o = sceneAtom(s, 8, {1.2, 0, 0});
    EXPECT_TRUE(filterBondCandidates(s, {}).empty());
    const std::vector<BondCandidate> list = {candidate(s, c, o, 1)};
    EXPECT_TRUE(filterBondCandidates(s, list).empty());
}

TEST(BondCandidateFilter, HydrogenBondAcceptorsAndDonors)
{
    // The acceptor's element and the donor bond count separately: 85 and 83 go even with a donor,
    // while oxygen goes only without one.
    const struct {
        std::uint8_t acceptor;
        bool withDonor, dropped;
    } cases[] = {{17, true, false}, {85, true, true}, {83, true, true}, {8, true, false}, {8, false, true}};
    for (const auto& k : cases) {
        scenetest::Document doc;
        Structure& s = doc.add();
        const AtomEntity donor = sceneAtom(s, 8, {-0.96, 0, 0});
        const AtomEntity h = sceneAtom(s, 1, {0, 0, 0});
        const AtomEntity acceptor = sceneAtom(s, k.acceptor, {2.0, 0, 0});
        std::vector<BondCandidate> list = {candidate(s, h, acceptor, 10)};
        // The donor atom is placed in each case and only its bond to the hydrogen is left out, so
        // the filter has to go by the candidates and not by which atoms are near.
        if (k.withDonor)
            list.push_back(candidate(s, donor, h, 1));
        const BondDropList result = filterBondCandidates(s, list);
        EXPECT_EQ(drops(result, h, acceptor), k.dropped) << int(k.acceptor) << " donor " << k.withDonor;
    }
}

TEST(BondCandidateFilter, SecondHydrogenBondMustBeCloseToTheFirstInAngle)
{
    // The D–H···A angles of the shorter and the longer hydrogen bond, and whether the longer goes.
    const struct {
        // With the shorter bond at 170 degrees, a longer one that differs by 10 degrees stays and
        // one that differs by 20 or 60 goes.
        double shorter, longer;
        bool dropped;
    } cases[] = {{170, 150, true}, {170, 160, false}, {170, 110, true}};
    for (const auto& k : cases) {
        scenetest::Document doc;
        Structure& s = doc.add();
        const AtomEntity donor = sceneAtom(s, 8, {-0.96, 0, 0});
        const AtomEntity h = sceneAtom(s, 1, {0, 0, 0});
        // An acceptor at D–H···A angle θ lies at 180° − θ from the donor-to-hydrogen direction.
        const AtomEntity near = sceneAtom(s, 8, polar(1.8, 180 - k.shorter));
        // The minus sign puts this acceptor on the other side of the axis, away from the nearer
        // one: for 150 degrees it lies at -30, at about (1.73, -1, 0).
        const AtomEntity far = sceneAtom(s, 8, polar(2.0, -(180 - k.longer)));
        // The donor bond has to be in the list, or the hydrogen bonds would go for want of a donor
        // and the angles would not be tested.
        const std::vector<BondCandidate> list = {candidate(s, donor, h, 1), candidate(s, h, near, 10),
                                                 candidate(s, h, far, 10)};
        const BondDropList result = filterBondCandidates(s, list);
        EXPECT_FALSE(drops(result, h, near)) << k.shorter;
        EXPECT_EQ(drops(result, h, far), k.dropped) << k.longer;
    }
}

}  // namespace
