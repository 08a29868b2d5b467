// The hover tooltip's text of objects other than atoms and bonds: tag and note, nothing for the
// background or an entity not in the structure.
#include "ui/mainframe/HoverText.h"

#include <gtest/gtest.h>

#include "../../scene/SceneFixture.h"
#include "scene/EntityHandle.h"
#include "scene/Structure.h"

using Tolmerand::UI::entityHoverText;

TEST(HoverText, TagThenNote)
{
    scenetest::Document document;
    Structure& s = document.add();
    const entt::entity object = s.createEntity();
    const entt::entity noteOnly = s.createEntity();
    const entt::entity bare = s.createEntity();
    EntityHandle(&s, object).setTag("Box 2");
    EntityHandle(&s, object).setNote("the cell's first half");
    EntityHandle(&s, noteOnly).setNote("a note");

    struct Case {
        entt::entity entity;
        const char* text;
    };
    for (const Case& c : {Case{object, "Box 2\nthe cell's first half"}, Case{noteOnly, "a note"}, Case{bare, ""},
                          Case{entt::null, ""}, Case{static_cast<entt::entity>(987654u), ""}})
        EXPECT_EQ(entityHoverText(s, c.entity), c.text) << static_cast<std::uint32_t>(c.entity);
}
