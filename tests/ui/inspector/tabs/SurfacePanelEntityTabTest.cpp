// The surface tab: the style through Qt's clipboard (copy of defaults, lit and unlit, clamping
// and resets on paste, the length limit, a full round trip), the repeat ranges, the optional
// values' check boxes with their update requests, and a row's Undo inside the frame loop.
#include "ui/inspector/tabs/SurfacePanelEntityTab.h"

#include "TabHost.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/contexts/SceneContext.h"
#include "scene/surfaces/SurfaceEntity.h"
#include "ui/properties/CopyPasteRow.h"

namespace {

using namespace Tolmerand::UI;

// Tests the surface tab in two ways: through its free functions for style text, optional values
// and repeat ranges, and through whole frames of the drawn tab. A surface stores a style value as
// a component only when it has its own, and otherwise falls back to the scene context's default,
// so many checks ask whether a component exists. Copy writes own values only, and paste removes
// those missing in the text. Most tests work on surface, with other as a second target. The
// helpers take the structure's lock themselves, so they must not be called while the test holds
// it.
class SurfaceTabTest : public tabs_test::TabHost {
protected:
    void SetUp() override
    {
        TabHost::SetUp();
        document = addDocument();
        structure = addStructure(*document);
        surface = structure->surfaceManager.createSurface().entity;
        other = structure->surfaceManager.createSurface().entity;
        requestPoolResort(*structure);
    }
    // Tells an own value from a default: reading the value alone could not, since a surface
    // without the component still reports the default.
    template <typename T>
    bool has(entt::entity e)
    {
        std::shared_lock hold(structure->lock);
        return structure->registry.all_of<T>(e);
    }
    std::int32_t updateRequest(entt::entity e) { return EntityHandle(structure.get(), e).getUpdateRequest(); }
    // After this a request reads 0, so whatever is found later comes from the calls in between.
    void clearUpdate(entt::entity e)
    {
        std::unique_lock hold(structure->lock);
        structure->registry.remove<Scene::UpdateRequestComponent>(e);
    }
    // Runs fn under the shared lock, so fn must not lock the structure again. The plain auto
    // return type copies the result out before the lock is released.
    template <typename Fn>
    auto read(entt::entity e, Fn&& fn)
    {
        std::shared_lock hold(structure->lock);
        return fn(SurfaceEntity(structure.get(), e));
    }
    // Goes through the real clipboard and always pastes into surface, never into other.
    bool paste(const std::string& text)
    {
        setClipboardText(text);
        return pasteSurfaceStyle(context, *structure, surface);
    }

    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
    entt::entity surface = entt::null;
    entt::entity other = entt::null;
};

TEST_F(SurfaceTabTest, CopyWritesOnlyOwnValues)
{
    ASSERT_TRUE(copySurfaceStyle(context, *structure, surface));
    // With no own values the style is null, not an empty object; the paste test uses the same text
    // to reset a surface.
    EXPECT_EQ(clipboardText(), R"({"surfaceStyle":null})");
    // Being lit is the default, so lighting appears in the text only once it is switched off.
    EntityHandle(structure.get(), surface).setLighting(false);
    ASSERT_TRUE(copySurfaceStyle(context, *structure, surface));
    EXPECT_EQ(clipboardText(), R"({"surfaceStyle":{"lighting":false}})");

    // Not a surface, or no clipboard: nothing is written.
    setClipboardText("kept");
    EXPECT_FALSE(copySurfaceStyle(context, *structure, entt::null));
    // The null entity is tried first, while the clipboard is still there, so each refusal has a
    // single cause.
    context.clipboard = nullptr;
    EXPECT_FALSE(copySurfaceStyle(context, *structure, surface));
    EXPECT_EQ(clipboardText(), "kept");
}

// A paste describes the complete style: out-of-range numbers are moved to the nearest limit, and
// what the text lacks or gives in a wrong type returns to its default.
TEST_F(SurfaceTabTest, PasteClampsResetsAndReplacesTheUpdateRequest)
{
    // An own opacity is set first so that its removal by a text without opacity can be seen.
    writeSurfaceOptional(*structure, surface, SurfaceOptional::Opacity, 0.4f);
    // Three values outside their ranges: iso-value 50 becomes 10, mode 5 becomes 1 and line width
    // -1 becomes 0.
    ASSERT_TRUE(paste(R"({"surfaceStyle":{"isoValue":50,"mode":5,"lineWidth":-1}})"));
    EXPECT_FLOAT_EQ(readSurfaceOptional(*structure, surface, SurfaceOptional::IsoValue).value, 10.0f);
    EXPECT_EQ(read(surface, [](const SurfaceEntity& s) { return s.getMode(); }), 1);   // the last mode there is
    EXPECT_FLOAT_EQ(readSurfaceOptional(*structure, surface, SurfaceOptional::LineWidth).value, 0.0f);
    EXPECT_FALSE(has<Scene::OpacityComponent>(surface));   // missing in the text: back to the default
    EXPECT_EQ(updateRequest(surface), 1);

    writeSurfaceOptional(*structure, surface, SurfaceOptional::Opacity, 0.4f);
    // A string where a number belongs counts as missing and does not fail the paste. The iso-value
    // and mode left by the first paste are reset as well.
    ASSERT_TRUE(paste(R"({"surfaceStyle":{"opacity":"high"}})"));
    EXPECT_FALSE(has<Scene::OpacityComponent>(surface));
    EXPECT_FALSE(has<Scene::IsoValueComponent>(surface));
    EXPECT_EQ(read(surface, [](const SurfaceEntity& s) { return s.getMode(); }), 0);

    // The text of a default surface removes every own value and lights the surface again.
    writeSurfaceOptional(*structure, surface, SurfaceOptional::IsoValue, 2.0f);
    restoreSurfaceColors(*structure, surface, {{ColorRgb{0, 1, 0}, ColorRgb{1, 1, 0}}, true});
    EntityHandle(structure.get(), surface).setLighting(false);
    ASSERT_TRUE(paste(R"({"surfaceStyle":null})"));
    EXPECT_FALSE(has<Scene::IsoValueComponent>(surface));
    EXPECT_FALSE(has<Scene::SurfaceColorComponent>(surface));
    EXPECT_TRUE(EntityHandle(structure.get(), surface).isLightingEnabled());

    // A colour given alone keeps the default for the other one.
    ASSERT_TRUE(paste(R"({"surfaceStyle":{"negativeColor":[0,255,0]}})"));
    const OptionalValue<RgbPair> colors = readSurfaceColors(*structure, surface);
    EXPECT_TRUE(colors.present);
    // The text gives channels from 0 to 255 and the component holds 0 to 1. Index 1 is the
    // negative colour and index 0 the positive one.
    EXPECT_EQ(colors.value[1], (ColorRgb{0, 1, 0}));
    EXPECT_EQ(colors.value[0], getSceneContext(*structure).surfacePositiveColor);
}

// A refused text must leave both the style and the update request as they were.
TEST_F(SurfaceTabTest, PasteRefusesWhatIsNotAcceptedText)
{
    writeSurfaceOptional(*structure, surface, SurfaceOptional::IsoValue, 2.0f);
    clearUpdate(surface);
    // Valid JSON, padded to 1025 characters; the same at 1024 is taken.
    const std::string head = R"({"surfaceStyle":{"isoValue":5},"pad":")";
    // The filler is the wanted length minus the head and the two closing characters: with a head
    // of 38, 1025 needs 985 and 38 + 985 + 2 = 1025. Lengths below 40 would make the unsigned
    // subtraction wrap.
    const auto padded = [&](std::size_t length) { return head + std::string(length - head.size() - 2, 'x') + "\"}"; };
    ASSERT_EQ(padded(1025).size(), 1025u);
    // In turn: one character too long, empty, JSON cut off in the middle, and no JSON at all.
    for (const std::string& text : {padded(1025), std::string(), std::string("{\"surfaceStyle\":"), std::string("nope")})
        EXPECT_FALSE(paste(text)) << text.size();
    // Still 2, although the overlong text asked for 5.
    EXPECT_FLOAT_EQ(readSurfaceOptional(*structure, surface, SurfaceOptional::IsoValue).value, 2.0f);
    EXPECT_EQ(updateRequest(surface), 0);
    // One character less is accepted, so the refusal above came from the length and not from the
    // unknown "pad" key.
    EXPECT_TRUE(paste(padded(1024)));
    EXPECT_FLOAT_EQ(readSurfaceOptional(*structure, surface, SurfaceOptional::IsoValue).value, 5.0f);
    EXPECT_FALSE(pasteSurfaceStyle(context, *structure, entt::null));
}

// Gives the first surface its own value for every style field the test knows, then carries them to
// the second through the clipboard.
TEST_F(SurfaceTabTest, StyleRoundTripBetweenSurfaces)
{
    setSurfaceMode(*structure, surface, 1);
    writeSurfaceOptional(*structure, surface, SurfaceOptional::IsoValue, 0.25f);
    writeSurfaceOptional(*structure, surface, SurfaceOptional::Opacity, 0.5f);
    writeSurfaceOptional(*structure, surface, SurfaceOptional::LineWidth, 0.125f);
    restoreSurfaceColors(*structure, surface, {{ColorRgb{0, 1, 0}, ColorRgb{1, 1, 0}}, true});
    {
        std::unique_lock hold(structure->lock);
        structure->registry.emplace_or_replace<Scene::LineColorComponent>(surface, ColorRgba{1, 0, 1, 1});
    }
    EntityHandle(structure.get(), surface).setLighting(false);
    ASSERT_TRUE(copySurfaceStyle(context, *structure, surface));
    ASSERT_TRUE(pasteSurfaceStyle(context, *structure, other));
    // Equal JSON alone would also hold if a field were lost in writing both, so the single values
    // are read from the target as well.
    EXPECT_EQ(surfaceStyleToJson(*structure, other), surfaceStyleToJson(*structure, surface));
    EXPECT_EQ(read(other, [](const SurfaceEntity& s) { return s.getMode(); }), 1);
    EXPECT_FLOAT_EQ(readSurfaceOptional(*structure, other, SurfaceOptional::LineWidth).value, 0.125f);
    EXPECT_EQ(read(other, [](const SurfaceEntity& s) { return s.getLineColor(); }), (ColorRgba{1, 0, 1, 1}));
    EXPECT_FALSE(EntityHandle(structure.get(), other).isLightingEnabled());
}

TEST_F(SurfaceTabTest, RepeatRangesAreClampedAndOrdered)
{
    enableSurfaceRepeat(*structure, surface, true);
    // Pairs of minimum and maximum for x, y and z, each limited to -10 to 10. 12 becomes 10 and
    // -20 becomes -10, and the y maximum of -3 is raised to its minimum of 0.
    setSurfaceRepeatRanges(*structure, surface, {0, 12, 0, -3, -20, 4});
    const auto repeat = read(surface, [](const SurfaceEntity& s) { return s.getRepeat(); });
    // The stored array has eight entries: three pairs for the axes and a last pair that stays 0,
    // 1.
    EXPECT_EQ(repeat, (std::array<std::int8_t, 8>{0, 10, 0, 0, -10, 4, 0, 1}));
    // Only bit 2 is tested, since enabling the repeat may have left other bits in the request.
    EXPECT_EQ(updateRequest(surface) & 2, 2);
    // Off and on again: one cell on each axis.
    enableSurfaceRepeat(*structure, surface, false);
    EXPECT_FALSE(has<Scene::RepeatComponent>(surface));
    enableSurfaceRepeat(*structure, surface, true);
    EXPECT_EQ(read(surface, [](const SurfaceEntity& s) { return s.getRepeat(); }),
              (std::array<std::int8_t, 8>{0, 1, 0, 1, 0, 1, 0, 1}));
}

// Checking a box stores the current default as the surface's own value, so the surface looks the
// same until the value is moved; unchecking removes it.
TEST_F(SurfaceTabTest, CheckBoxesStoreTheDefaultAndAskForTheirUpdate)
{
    {
        std::unique_lock hold(structure->lock);
        // Both numbers are exact in binary, so the comparison below needs no tolerance.
        getSceneContext(*structure).surfaceIsoValue = 0.375f;
        getSceneContext(*structure).surfaceOpacity = 0.625f;
    }
    struct Case {
        SurfaceOptional which;
        float defaultValue;
        std::int32_t update;
    };
    // The line width starts from 0 and not from a scene setting, and it asks for no update.
    const Case cases[] = {{SurfaceOptional::IsoValue, 0.375f, 1}, {SurfaceOptional::Opacity, 0.625f, 2},
                          {SurfaceOptional::LineWidth, 0.0f, 0}};
    for (const Case& c : cases) {
        // Clears what the previous case's switching on and off requested, so the exact comparison
        // sees this case alone.
        clearUpdate(surface);
        enableSurfaceOptional(*structure, surface, c.which, true);
        const OptionalValue<float> v = readSurfaceOptional(*structure, surface, c.which);
        EXPECT_TRUE(v.present);
        EXPECT_EQ(v.value, c.defaultValue);
        EXPECT_EQ(updateRequest(surface), c.update);
        enableSurfaceOptional(*structure, surface, c.which, false);
        EXPECT_FALSE(readSurfaceOptional(*structure, surface, c.which).present);
    }
}

// Follows the edited flag over several frames: an edit sets it, the next frame's commit clears it,
// and an Undo sets it again for one more commit.
TEST_F(SurfaceTabTest, UndoOfAnEditInTheFrameLoop)
{
    SurfacePanelEntityTab tab(context);
    EXPECT_EQ(tab.listTitle, "List of Surfaces");
    // Drawn before the edit, while the surface has no iso-value of its own; that is the state the
    // Undo returns to.
    drawTab(tab, *structure, surface, true, {surface, other});
    // The iso-value row: checked and moved by the user, then its Undo.
    auto& row = static_cast<OptionalFloatRow&>(*tab.rowGroups[2][1]);
    ASSERT_EQ(row.label, "Iso-Value");
    enableSurfaceOptional(*structure, surface, SurfaceOptional::IsoValue, true);
    writeSurfaceOptional(*structure, surface, SurfaceOptional::IsoValue, 3.0f);
    // The value was changed by function calls, so the flags a widget would have set are set here.
    row.modified = row.edited = true;
    drawTab(tab, *structure, surface, false, {surface, other});
    EXPECT_FALSE(row.edited);
    // Removes the edit's own request, so the 1 found afterwards can only come from the Undo.
    clearUpdate(surface);
    row.undo(*structure, surface);
    // The Undo removes the component and does not write the default into it, so the surface
    // follows the scene setting again.
    EXPECT_FALSE(has<Scene::IsoValueComponent>(surface));
    EXPECT_EQ(updateRequest(surface), 1);   // the Undo is extracted again like the edit
    EXPECT_TRUE(row.edited);
    drawTab(tab, *structure, surface, false, {surface, other});
    EXPECT_FALSE(row.edited);

    // The paste row's commit follows a paste.
    setClipboardText(R"({"surfaceStyle":{"opacity":0.5}})");
    auto& style = static_cast<CopyPasteRow&>(*tab.rowGroups[2].back());
    // Called the way the row's button would, with the row itself as first argument; the edited
    // flag then waits for the next frame.
    style.paste(&style, *structure, surface);
    EXPECT_TRUE(style.edited);
    drawTab(tab, *structure, surface, false, {surface, other});
    EXPECT_FALSE(style.edited);
    EXPECT_FLOAT_EQ(readSurfaceOptional(*structure, surface, SurfaceOptional::Opacity).value, 0.5f);
}

// Drawing and calls on a null entity must neither change a surface nor record an undo step.
TEST_F(SurfaceTabTest, FramesWithoutALiveSurfaceChangeNothing)
{
    SurfacePanelEntityTab tab(context);
    {
        std::unique_lock hold(structure->lock);
        structure->registry.get<Scene::SurfaceGridSizeComponent>(surface) = {{10, 20, 30}};
    }
    // The order takes the tab from a live surface to none and then to another, so values kept for
    // one target meet a different one.
    for (entt::entity target : {surface, entt::entity{entt::null}, other}) {
        drawTab(tab, *structure, target, true, {surface, other});
        drawTab(tab, *structure, target, false, {surface, other});
    }
    EXPECT_FALSE(copySurfaceStyle(context, *structure, entt::null));
    enableSurfaceRepeat(*structure, entt::null, true);
    setSurfaceRepeatRanges(*structure, entt::null, {0, 1, 0, 1, 0, 1});
    EXPECT_FALSE(readSurfaceOptional(*structure, entt::null, SurfaceOptional::IsoValue).present);
    EXPECT_FALSE(has<Scene::RepeatComponent>(surface));
    // Merely showing a surface, or switching between surfaces, must not count as an edit.
    EXPECT_TRUE(structure->undoHistory->steps.empty());
}

// Types into the real input field, so the path runs from the keyboard through the row and commit
// to the stored range.
TEST_F(SurfaceTabTest, TypedRepeatRangeIsClamped)
{
    SurfacePanelEntityTab tab(context);
    // The repeat has to be on first; it starts at 0 to 1 on each axis, so the typed maximum is a
    // real change.
    enableSurfaceRepeat(*structure, surface, true);
    drawTab(tab, *structure, surface, true, {surface, other});
    // Each frame draws and then commits, as the typed value is picked up while drawing and applied
    // afterwards.
    const auto body = [&] {
        tab.draw(*structure, surface);
        tab.commit(*structure, surface);
    };
    // Built from the same names the tab uses for its table and field; renaming either there breaks
    // this lookup.
    const ImGuiID id = itemId("GRID", {"##xMax"}, "");
    ImVec2 at;
    // The maximum fields lie right of the minimum ones, in the value column's right half.
    ASSERT_TRUE(locate(id, 470.0f, body, at));
    ASSERT_TRUE(typeInto(id, at, "12", body));
    // Index 1 is the x maximum, and the typed 12 is stored as the limit of 10.
    EXPECT_EQ(read(surface, [](const SurfaceEntity& s) { return s.getRepeat(); })[1], 10);
    EXPECT_TRUE(tab.rowGroups[1][5]->modified);   // Undo is offered
}

} // namespace
