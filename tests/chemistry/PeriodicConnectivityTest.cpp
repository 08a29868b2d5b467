#include <gtest/gtest.h>

#include <cmath>

#include "BondingFixture.h"
#include "chemistry/PeriodicConnectivity.h"
#include "scene/BondDeterminationSettings.h"

using namespace bondingtest;

namespace {

struct PeriodicConnectivityTest : testing::Test {
    scenetest::Document doc;
    Structure& s = doc.add();
    Scene::BondDeterminationSettings settings;

    std::vector<PeriodicBondRecord> build()
    {
        sortPoolsIfRequested(s);
        buildPeriodicConnectivity(s.periodicConnectivity, settings);
        return s.periodicConnectivity.records;
    }
};

TEST_F(PeriodicConnectivityTest, OneAtomInASmallCubeSeesItsOwnImages)
{
    periodictest::setCell(s, 1, 3, 3, 3);
    const AtomEntity c = unitCellAtom(s, 6, {0, 0, 0});
    const auto records = build();
    ASSERT_EQ(records.size(), 18u);
    int at3 = 0, at424 = 0;
    for (const PeriodicBondRecord& r : records) {
        EXPECT_EQ(r.atom, id(c));
        EXPECT_EQ(r.partner, id(c));
        EXPECT_EQ(r.type, 255);
        at3 += std::fabs(r.distance - 3.0f) < 1e-4f;
        at424 += std::fabs(r.distance - 4.2426f) < 1e-3f;
    }
    EXPECT_EQ(at3, 6);
    EXPECT_EQ(at424, 12);
}

TEST_F(PeriodicConnectivityTest, LongAxesGetNoImages)
{
    periodictest::setCell(s, 1, 12, 4, 4);
    unitCellAtom(s, 6, {0, 0, 0});
    const auto records = build();
    ASSERT_EQ(records.size(), 4u);   // ±b, ±c of the 9 translations; the diagonals are 5.66 Å
    for (const PeriodicBondRecord& r : records) {
        EXPECT_EQ(r.shift[0], 0);
        EXPECT_FLOAT_EQ(r.distance, 4.0f);
    }
}

TEST_F(PeriodicConnectivityTest, MinimumImageAcrossTheBoundary)
{
    periodictest::setCell(s, 1, 10, 20, 20);
    const AtomEntity first = unitCellAtom(s, 6, {0.05, 0.5, 0.5});
    const AtomEntity second = unitCellAtom(s, 6, {0.95, 0.5, 0.5});
    const auto records = build();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].atom, id(first));
    EXPECT_EQ(records[0].partner, id(second));
    EXPECT_NEAR(records[0].distance, 1.0f, 1e-5f);
    EXPECT_EQ(records[0].shift[0], -1);
    EXPECT_EQ(records[0].type, 1);
    const auto seen = periodicBondsOfAtom(s.periodicConnectivity, second.entity);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].shift[0], 1);
    EXPECT_EQ(seen[0].atom, id(first));
    EXPECT_TRUE(periodicBondsOfAtom(s.periodicConnectivity, entt::null).empty());
}

TEST_F(PeriodicConnectivityTest, WindowLimitsAreInclusiveAndTheSameElementStepApplies)
{
    periodictest::setCell(s, 1, 16, 16, 16);
    const AtomEntity fe = unitCellAtom(s, 26, {0.5, 0.5, 0.5});
    unitCellAtom(s, 26, {0.5 + 2.48 / 16, 0.5, 0.5});
    unitCellAtom(s, 6, {0.5, 0.59375, 0.5});   // Fe–C at exactly 1.5 Å in single precision
    settings.maxDist = 1.5f;
    auto records = build();
    ASSERT_EQ(records.size(), 3u);
    for (const PeriodicBondRecord& r : records) {
        if (r.atom == id(fe) && std::fabs(r.distance - 1.5f) < 1e-5f) {
            EXPECT_EQ(r.type, 12) << "at maxDist";
        } else if (std::fabs(r.distance - 2.48f) < 1e-4f) {
            EXPECT_EQ(r.type, 255) << "beyond maxDist";
        }
    }
    settings.maxDist = 4.5f;
    records = build();
    for (const PeriodicBondRecord& r : records) {
        if (std::fabs(r.distance - 2.48f) < 1e-4f) {
            EXPECT_EQ(r.type, 255) << "Fe–Fe, same element";
        }
    }
}

TEST_F(PeriodicConnectivityTest, EmptyWithoutAValidCellOrWithTooManyAtoms)
{
    unitCellAtom(s, 6, {0, 0, 0});
    unitCellAtom(s, 6, {0.1, 0, 0});
    EXPECT_TRUE(build().empty());   // the default cell has no space group

    scenetest::Document big;
    Structure& b = big.add();
    periodictest::setCell(b, 1, 10, 10, 10);
    for (std::size_t i = 0; i <= kMaxPeriodicConnectivityAtoms; ++i)
        b.atomManager.createAtom(6, {0, 0, 0}, "", AtomKind::UnitCellAtom);
    sortPoolsIfRequested(b);
    buildPeriodicConnectivity(b.periodicConnectivity, settings);
    EXPECT_EQ(b.periodicConnectivity.size(), 0u);
}

TEST_F(PeriodicConnectivityTest, MetalRuleDropsOnePartnerBehindACloserOxygen)
{
    periodictest::setCell(s, 1, 20, 20, 20);
    const double step = 1.0 / 20;
    const AtomEntity fe = unitCellAtom(s, 26, {0.5, 0.5, 0.5});
    unitCellAtom(s, 8, {0.5 + 1.9 * step, 0.5, 0.5});
    const AtomEntity c = unitCellAtom(s, 6, {0.5 + 2.2 * step, 0.5 + 0.5 * step, 0.5});   // 13° off
    const auto records = build();
    int dative = 0;
    for (const PeriodicBondRecord& r : records) {
        if (r.atom == id(fe) && r.partner == id(c)) {
            EXPECT_EQ(r.type, 255);
        } else if (r.atom == id(fe)) {
            EXPECT_EQ(r.type, 12);
            ++dative;
        }
    }
    EXPECT_EQ(dative, 1);
}

}  // namespace
