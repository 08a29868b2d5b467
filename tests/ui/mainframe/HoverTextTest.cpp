// The hover tooltip's text: atoms by element and label, bonds by the atoms they join, other
// objects by tag and note, nothing for the background.
#include "ui/mainframe/HoverText.h"

#include <gtest/gtest.h>

#include "../../scene/SceneFixture.h"
#include "chemistry/BondManager.h"
#include "scene/EntityHandle.h"
#include "scene/Structure.h"

using Tolmerand::UI::entityHoverText;

TEST(HoverText, AtomsBondsAndOtherObjects)
{
    scenetest::Document document;
    Structure& s = document.add();
    const entt::entity calcium = s.atomManager.createAtom(20, {0, 0, 0}, "Ca1", AtomKind::SceneAtom).entity;
    const entt::entity fluorine = s.atomManager.createAtom(9, {1.4, 1.4, 1.4}, "", AtomKind::SceneAtom).entity;
    EntityHandle(&s, calcium).setTag("Ca1");
    const entt::entity bond = s.bondManager->createBond(calcium, fluorine, 1, BondCreationMode::Raw).entity;
    const entt::entity object = s.createEntity();
    const entt::entity bare = s.createEntity();
    EntityHandle(&s, object).setTag("Box 2");
    EntityHandle(&s, object).setNote("the cell's first half");

    struct Case {
        entt::entity entity;
        const char* text;
    };
    for (const Case& c : {Case{calcium, "Ca Ca1"}, Case{fluorine, "F"}, Case{bond, "Bond Ca Ca1 – F"},
                          Case{object, "Box 2\nthe cell's first half"}, Case{bare, ""}, Case{entt::null, ""},
                          Case{static_cast<entt::entity>(987654u), ""}})
        EXPECT_EQ(entityHoverText(s, c.entity), c.text) << static_cast<std::uint32_t>(c.entity);
}
