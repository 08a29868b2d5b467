// The drawn-atom rule shared by the renderer and the 3D model export: style, hidden hydrogen
// atoms and the drawn radius, on atoms of a small structure.
#include "scene/atoms/AtomVisibility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>

#include "../SceneFixture.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/atoms/AtomManager.h"

// Checks two separate answers for each atom: whether style and element let it be shown, and
// whether its radius is large enough to draw. Neither implies the other: the hidden style keeps a
// drawn radius, and a sphere of radius 0 counts as shown.
TEST(AtomVisibility, StyleElementAndRadiusDecide)
{
    struct Case {
        const char* name;
        std::uint8_t element;
        AtomStyle style;
        // Affects element 1 only; the carbon sphere stays shown with this set.
        bool hydrogenHidden;
        float radius;
        bool shown;
        bool drawnRadius;
    };
    // Each ordered comparison with NaN is false, so a test of the form "magnitude below threshold"
    // lets NaN through as drawn.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"carbon sphere", 6, AtomStyle::Sphere, true, 0.5f, true, true},
        {"hidden style", 6, AtomStyle::Hidden, false, 0.5f, false, true},
        {"hydrogen while hydrogen is hidden", 1, AtomStyle::Sphere, true, 0.3f, false, true},
        {"hydrogen while hydrogen is shown", 1, AtomStyle::Sphere, false, 0.3f, true, true},
        {"ellipsoid with lines", 8, AtomStyle::EllipsoidWithLines, false, 0.5f, true, true},
        {"radius 0: shown, draws nothing", 6, AtomStyle::Sphere, false, 0.0f, true, false},
        {"radius below the threshold", 6, AtomStyle::Sphere, false, 5e-9f, true, false},
        {"negative radius counts by magnitude", 6, AtomStyle::Sphere, false, -0.5f, true, true},
        {"a NaN radius is not below the threshold", 6, AtomStyle::Sphere, false, nan, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenetest::Document document;
        Structure& s = document.add();
        AtomEntity atom = s.atomManager.createAtom(c.element, {0, 0, 0}, "A", AtomKind::SceneAtom);
        // Taken only after createAtom has returned, and then held for the setters and both checks.
        std::unique_lock hold(s.lock);
        atom.setStyle(c.style);
        atom.setRadius(c.radius);   // after the style, which sets a radius of its own
        EXPECT_EQ(isAtomShown(atom, c.hydrogenHidden), c.shown);
        EXPECT_EQ(hasDrawnRadius(s, atom.entity), c.drawnRadius);
    }
}

// Checks that the hydrogen test answers false, without failing, for entities that carry no atom.
TEST(AtomVisibility, OnlyLiveAtomsOfElementOneAreHydrogen)
{
    scenetest::Document document;
    Structure& s = document.add();
    const AtomEntity hydrogen = s.atomManager.createAtom(1, {0, 0, 0}, "H1", AtomKind::SceneAtom);
    const AtomEntity carbon = s.atomManager.createAtom(6, {1, 0, 0}, "C1", AtomKind::SceneAtom);
    std::unique_lock hold(s.lock);
    EXPECT_TRUE(isHydrogenAtom(s, hydrogen.entity));
    EXPECT_FALSE(isHydrogenAtom(s, carbon.entity));
    EXPECT_FALSE(isHydrogenAtom(s, entt::null));
    // A destroyed entity keeps its old identifier, which the registry no longer regards as valid.
    // Reading a component through it without a validity check would be undefined, so the function
    // has to test for that first.
    const entt::entity gone = s.registry.create();
    s.registry.destroy(gone);
    EXPECT_FALSE(isHydrogenAtom(s, gone));
    // Without a radius component nothing is drawn.
    s.registry.remove<Scene::AtomRadiusComponent>(carbon.entity);
    EXPECT_FALSE(hasDrawnRadius(s, carbon.entity));
}
