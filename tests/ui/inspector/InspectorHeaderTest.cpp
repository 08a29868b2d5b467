// The Inspector header's clicks without drawing (visibility, selection, lighting with the update
// requests each kind asks for, a light's switch), its focus points, parent links and the atom's
// links to its asymmetric-unit and unit-cell atoms; and one drawn header per kind.
#include "ui/inspector/InspectorHeader.h"

#include "ui/properties/PropertyHost.h"
#include "InspectorFixture.h"
#include "kernel/crystal/CellParameters.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/boxes/BoxEntity.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/contexts/UnitCellContext.h"
#include "scene/lights/LightEntity.h"

namespace {

using namespace Tolmerand::UI;
using properties_test::PropertyHost;

// Calls the header's click functions, link helpers and drawing directly on a real structure, with
// no simulated mouse input. SetUp makes one document with one structure and sets both as current;
// the tests add their own entities and read the results back through EntityHandle or the helpers'
// return values. Update requests are bit flags, so several checks start from a pending value that
// tells replacing from merging. The two tests that use site indices call resort once their
// entities exist, so that the sorted lists include them.
class InspectorHeaderTest : public PropertyHost {
protected:
    void SetUp() override
    {
        // The base set-up comes first because documents and the add helpers used below are
        // inherited from it.
        PropertyHost::SetUp();
        document = addDocument();
        s = addStructure(*document);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // structure that is not current.
        ASSERT_TRUE(documents.setCurrent(document, s));
    }
    std::int32_t request(entt::entity e) { return EntityHandle(s.get(), e).getUpdateRequest(); }
    void setRequest(entt::entity e, std::int32_t flags)
    {
        // Held for this one write and released on return, so the header functions are later called
        // with no lock held by the test.
        std::unique_lock hold(s->lock);
        EntityHandle(s.get(), e).requestUpdate(flags);
    }
    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> s;
};

// A click on a polyhedron's lighting overwrites the pending request, while the axes' lighting and
// the surface's visibility add their bit to it.
TEST_F(InspectorHeaderTest, LightingTogglesReplaceOrMergeTheUpdateRequest)
{
    const entt::entity polyhedron = s->polyhedronManager.createPolyhedron().entity;
    const entt::entity axes = s->axesManager.createReferenceAxes().entity;
    const entt::entity surface = s->surfaceManager.createSurface().entity;
    // The starting values make the two behaviours differ: for the polyhedron, replacing 2 by 1
    // gives 1 where merging would give 3; for the axes, merging 2 into 1 gives 3 where replacing
    // would give 2.
    setRequest(polyhedron, 2);
    setRequest(axes, 1);
    setRequest(surface, 1);
    // Read instead of assumed, so the check below covers the flip and not the default.
    const bool lit = EntityHandle(s.get(), polyhedron).isLightingEnabled();
    toggleHeaderLighting(HeaderKind::Polyhedron, *s, polyhedron);
    EXPECT_EQ(request(polyhedron), 1) << "replaced, not merged";
    EXPECT_NE(EntityHandle(s.get(), polyhedron).isLightingEnabled(), lit);
    toggleHeaderLighting(HeaderKind::Axes, *s, axes);
    EXPECT_EQ(request(axes), 3) << "the pending bit kept, 2 added";
    toggleHeaderVisibility(HeaderKind::Surface, *s, surface);
    // Hiding adds bit 2 to the pending 1, giving 3; a replaced request would read 2.
    EXPECT_EQ(request(surface), 3);
    EXPECT_FALSE(EntityHandle(s.get(), surface).isVisible());
    toggleHeaderVisibility(HeaderKind::Surface, *s, surface);
    EXPECT_TRUE(EntityHandle(s.get(), surface).isVisible());

    // A null entity is left alone by every click.
    toggleHeaderVisibility(HeaderKind::Atom, *s, entt::null);
    // No expectation follows these calls: the test passes if they return without using the null
    // entity in the registry.
    toggleHeaderSelection(HeaderKind::Axes, *s, entt::null);
    toggleHeaderLighting(HeaderKind::Polyhedron, *s, entt::null);
    toggleLightEnabled(*s, entt::null);
}

// A new light starts enabled, so the first click stores 0 and the second brings back 1.
TEST_F(InspectorHeaderTest, LightSwitchFlipsTheEnabledFlagAndRequestsARebuild)
{
    const entt::entity light = s->lightManager.createLight().entity;
    toggleLightEnabled(*s, light);
    EXPECT_EQ(LightEntity(EntityHandle(s.get(), light)).getData()->enabled, 0);
    EXPECT_EQ(request(light), 1);
    toggleLightEnabled(*s, light);
    EXPECT_EQ(LightEntity(EntityHandle(s.get(), light)).getData()->enabled, 1);
}

TEST_F(InspectorHeaderTest, FocusPointsPerKind)
{
    // With a cubic cell of edge 4, a lattice coordinate becomes Cartesian by multiplying it by 4,
    // which keeps the expected points easy to work out.
    inspector_test::setCubicCell(*s, 1, 4.0);
    BoxEntity cartesian = s->boxManager.createBox();
    BoxEntity lattice = s->boxManager.createBox();
    {
        std::unique_lock hold(s->lock);
        // Coordinate system 1 means that origin and lengths are Cartesian; 0, used for the other
        // box, means fractions of the cell.
        cartesian.setCoordinateSystem(1);
        // The centre is the origin plus half the length: 2 + 2/2 = 3 on x and 0 + 2/2 = 1 on y and
        // z.
        s->registry.emplace_or_replace<Scene::OriginComponent>(cartesian.entity, 2.0, 0.0, 0.0);
        cartesian.setLength(2.0, 2.0, 2.0);
        lattice.setCoordinateSystem(0);
        s->registry.emplace_or_replace<Scene::OriginComponent>(lattice.entity, 0.0, 0.0, 0.0);
        // The centre is (0.5, 0.25, 0.5) in fractions and (2, 1, 2) after the conversion. Without
        // the conversion the fractions themselves would come back.
        lattice.setLength(1.0, 0.5, 1.0);
    }
    const entt::entity atom = properties_test::addAtom(*s, 6, AtomKind::SceneAtom, 0, {1.5, -2.0, 0.25});
    const entt::entity axes = s->axesManager.createReferenceAxes().entity;
    struct Case {
        const char* name;
        HeaderKind kind;
        entt::entity entity;
        bool has;
        std::array<float, 3> point;
    };
    const Case cases[] = {
        {"box, Cartesian: origin + length / 2", HeaderKind::Box, cartesian.entity, true, {3.0f, 1.0f, 1.0f}},
        {"box, lattice: the centre converted", HeaderKind::Box, lattice.entity, true, {2.0f, 1.0f, 2.0f}},
        {"atom", HeaderKind::Atom, atom, true, {1.5f, -2.0f, 0.25f}},
        {"axes have no focus button", HeaderKind::Axes, axes, false, {}},
        {"null entity", HeaderKind::Box, entt::null, false, {}},
    };
    for (const Case& c : cases) {
        const std::optional<std::array<float, 3>> p = headerFocusPoint(c.kind, *s, c.entity);
        // Fatal, because the loop below dereferences the optional.
        ASSERT_EQ(p.has_value(), c.has) << c.name;
        if (!c.has)
            continue;
        for (std::size_t i = 0; i < 3; ++i) {
            // A tolerance is needed: the cell angles are a rounded pi/2, whose cosine is not
            // exactly zero, and the result is narrowed to float.
            EXPECT_NEAR((*p)[i], c.point[i], 1e-5f) << c.name;
        }
    }
}

// The last argument of addAtom is the site index. It is counted from 1 and is what leads a scene
// atom to its asymmetric-unit atom.
TEST_F(InspectorHeaderTest, ParentLinksAndTheAtomsSiteLinks)
{
    const entt::entity a = properties_test::addAtom(*s, 8, AtomKind::SceneAtom, 1);
    // Site 3 lies past the two asymmetric-unit atoms made below, so the lookup must give null and
    // not read beyond the list.
    const entt::entity b = properties_test::addAtom(*s, 1, AtomKind::SceneAtom, 3);
    const entt::entity au1 = properties_test::addAtom(*s, 8, AtomKind::AsymmetricUnitAtom, 1);
    (void)properties_test::addAtom(*s, 1, AtomKind::AsymmetricUnitAtom, 2);
    const entt::entity box = s->boxManager.createBox().entity;
    const entt::entity label = s->labelManager.createLabel(1).entity;
    const entt::entity light = s->lightManager.createLight().entity;
    // Must follow the creation of the atoms, as the site lookup depends on the rebuilt lists.
    inspector_test::resort(*s);
    struct Case {
        entt::entity parent;
        const char* letter;
        const char* tooltip;
    };
    const Case cases[] = {
        {a, "A", "Go to parent atom."},
        {box, "B", "Go to parent box."},
        {label, "L", "Go to parent label."},
        {light, nullptr, nullptr},
        {entt::null, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const ParentLink link = parentLinkOf(*s, c.parent);
        // EXPECT_STREQ accepts two null pointers as equal, which is how the light and the null
        // parent are checked for having no link.
        EXPECT_STREQ(link.letter, c.letter);
        EXPECT_STREQ(link.tooltip, c.tooltip);
    }
    EXPECT_EQ(asymmetricUnitAtomOf(*s, a), au1);
    EXPECT_EQ(asymmetricUnitAtomOf(*s, b), entt::entity(entt::null)) << "site 3 of two";
}

TEST_F(InspectorHeaderTest, DrawnHeadersQueueTheirLinksOnly)
{
    const entt::entity atom = properties_test::addAtom(*s, 8, AtomKind::SceneAtom, 1);
    const entt::entity light = s->lightManager.createLight().entity;
    const entt::entity label = s->labelManager.createLabel(1).entity;
    inspector_test::resort(*s);
    const HeaderLinks links{&actions, s};
    // Drawn twice, so the second frame also runs with the state ImGui keeps from the first.
    for (int i = 0; i < 2; ++i)
        frame([&] {
            drawInspectorHeader(HeaderKind::Atom, *s, atom, links);
            drawInspectorHeader(HeaderKind::Label, *s, label, links);
            drawInspectorHeader(HeaderKind::Light, *s, light, links);
            // A header without an entity must draw too, as happens when nothing is selected.
            drawInspectorHeader(HeaderKind::Box, *s, entt::null, links);
        });
    // Delivered before the check, so that a link queued by mere drawing would have reached the
    // recorder.
    deliver();
    EXPECT_TRUE(recorder.notifications.empty());
    EXPECT_TRUE(EntityHandle(s.get(), atom).isVisible()) << "drawing changes nothing";
}

} // namespace
