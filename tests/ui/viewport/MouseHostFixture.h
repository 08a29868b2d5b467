// A stand-in for the input routing behind the mouse tools, with synthetic Qt mouse events and a
// recorder of every camera event the tools trigger or queue.
#pragma once

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>
#include "common/ScopedEnvironment.h"  // ScopedEnvironment

#include "actions/events/CameraEvents.h"
#include "actions/events/ResultEvents.h"
#include "actions/events/WindowEvents.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "settings/RendererSettings.h"
#include "ui/viewport/MouseButtonBinding.h"
#include "ui/viewport/MouseTool.h"
#include "ui/viewport/Shortcuts.h"

namespace viewporttest {

// One event as a handler saw it. The handlers fill it positionally and pass it to add, and kind
// decides which fields carry meaning: "undo" keeps the event's kind number in a, "focus" keeps the
// point in axis, and whatever a handler leaves out stays zero.
struct Recorded {
    std::string kind;
    float a = 0.0f;              // angle, dx or amount
    float b = 0.0f;              // dy
    float axis[3] = {0, 0, 0};
    bool triggered = false;      // delivered inside the tool's call
};

class FakeHost : public Tolmerand::UI::ShortcutHost {
public:
    // The sinks connected here store this object's address, and chosenTools points at a member, so
    // a host has to stay where it was built. A copy would leave both pointing into the old object.
    FakeHost()
    {
        // One application serves the whole process: a later host finds instance() set and skips
        // this block. argc and argv are static because Qt keeps referring to them for as long as
        // the application lives.
        if (QGuiApplication::instance() == nullptr) {
            const testenv::ScopedEnvironment platform("QT_QPA_PLATFORM", "offscreen", true);
            static int argc = 1;
            static char name[] = "viewport-test";
            static char* argv[] = {name, nullptr};
            // Never destroyed: Qt's input devices outlive a static application at exit and
            // crash in their destructors.
            static QGuiApplication* app = new QGuiApplication(argc, argv);
            (void)app;
        }
        // lock() turns the weak handle into a shared one, so the fixture itself keeps the
        // structure alive and the weak pointers it hands out can be locked during a test.
        structure = list.addNewStructure(StructureCreationFlags::NoDefaults).lock();
        d.sink<CameraDragEvent>().connect<&FakeHost::onDrag>(*this);
        d.sink<CameraPanEvent>().connect<&FakeHost::onPan>(*this);
        d.sink<CameraMoveForwardEvent>().connect<&FakeHost::onForward>(*this);
        d.sink<CameraMoveBackwardEvent>().connect<&FakeHost::onBackward>(*this);
        d.sink<CameraPanLeftEvent>().connect<&FakeHost::onPanLeft>(*this);
        d.sink<CameraPanRightEvent>().connect<&FakeHost::onPanRight>(*this);
        d.sink<RecordUndoStepEvent>().connect<&FakeHost::onUndo>(*this);
        d.sink<SetCursorShapeEvent>().connect<&FakeHost::onCursor>(*this);
        d.sink<FocusObjectEvent>().connect<&FakeHost::onFocus>(*this);
        // Interaction ids 0, 1 and 2 start enabled. A test disables one by erasing its number,
        // since interactionEnabled only looks it up here.
        for (std::uint8_t i = 0; i < 3; ++i)
            interactions.insert(i);
        Tolmerand::UI::initMouseButtonBinding(tools, this, Qt::LeftButton);
    }

    std::int32_t extentWidth() const override { return width; }
    std::int32_t extentHeight() const override { return height; }
    double devicePixelRatio() const override { return 1.0; }
    bool interactionEnabled(Tolmerand::UI::Interaction id) const override
    {
        return interactions.count(static_cast<std::uint8_t>(id)) != 0;
    }
    bool sceneMouseChannelOpen() const override { return true; }
    void setButtonIndexPressed(Tolmerand::UI::MouseButtonIndex index, bool pressed) override
    {
        if (pressed)
            pressedButtons.insert(static_cast<std::uint8_t>(index));
        else
            pressedButtons.erase(static_cast<std::uint8_t>(index));
    }
    void addDragEndedButton(Tolmerand::UI::MouseButtonIndex index) override { dragEnded.insert(static_cast<std::uint8_t>(index)); }
    void guiMousePosition(std::int32_t x, std::int32_t y) override { guiPosition = {x, y}; }
    void guiMouseButtonReleased(Tolmerand::UI::MouseButtonIndex index) override { guiReleases.push_back(static_cast<std::uint8_t>(index)); }
    bool guiCursorIsResize() const override { return resizeCursor; }
    bool hasStructures() const override { return structure != nullptr; }
    // With hovered false this is an empty weak pointer, which is how a test puts the mouse outside
    // the scene viewports.
    std::weak_ptr<Structure> hoveredViewportStructure() const override { return hovered ? structure : nullptr; }
    std::weak_ptr<Structure> activeStructure() const override { return structure; }
    void forEachStructure(const std::function<void(const std::weak_ptr<Structure>&)>& visit) const override
    {
        if (structure)
            visit(structure);
    }
    const RendererFeatureSet& rendererFeatures() const override { return features; }
    entt::dispatcher& dispatcher() override { return d; }
    std::recursive_mutex& dispatcherMutex() override { return mutex; }

    bool sceneViewportFocused() const override { return focused; }
    bool guiWantsTextInput() const override { return textInput; }
    std::string clipboardText() const override { return clipboard; }
    bool isFullScreen() const override { return fullScreen; }
    // Time stands still until a test changes clock, so nothing here depends on how fast the test
    // runs.
    double now() const override { return clock; }
    Tolmerand::UI::MouseButtonBinding& toolBinding() override { return *chosenTools; }
    bool activateStructure(const std::shared_ptr<Structure>& s) override
    {
        activated.push_back(s);
        return true;
    }

    // Delivers the queued events, as the end of a frame does.
    void endFrame()
    {
        // The queued handlers run inside update(), so the flag is raised before it and lowered
        // after it; add reads it to tell queued events from those triggered during a tool's call.
        delivering = true;
        d.update();
        delivering = false;
    }
    // Copies the matching records in arrival order and removes none, so counts build up over a
    // test: after two turns and then two more, the second call returns four.
    std::vector<Recorded> take(const std::string& kind)
    {
        std::vector<Recorded> out;
        for (const Recorded& r : recorded)
            if (r.kind == kind)
                out.push_back(r);
        return out;
    }

    StructureList list;
    std::shared_ptr<Structure> structure;
    bool focused = true, textInput = false, fullScreen = false;
    std::string clipboard;
    double clock = 10.0;
    Tolmerand::UI::MouseButtonBinding tools;
    Tolmerand::UI::MouseButtonBinding* chosenTools = &tools;   // the binding the tool keys switch
    std::vector<std::shared_ptr<Structure>> activated;
    bool hovered = true;
    bool resizeCursor = false;
    std::int32_t width = 1000, height = 500;
    std::set<std::uint8_t> interactions, pressedButtons, dragEnded;
    // Stays at (-1, -1) until a position is forwarded, so a test can tell "not forwarded" from a
    // real pixel.
    std::pair<std::int32_t, std::int32_t> guiPosition{-1, -1};
    std::vector<std::uint8_t> guiReleases;
    RendererFeatureSet features;
    entt::dispatcher d;
    std::recursive_mutex mutex;
    std::vector<Recorded> recorded;
    std::vector<std::uint32_t> cursors;
    bool delivering = false;

private:
    void add(Recorded r)
    {
        // Set here for each record, so the handlers leave the field out of their initialisers.
        r.triggered = !delivering;
        recorded.push_back(r);
    }
    void onDrag(CameraDragEvent& e) { add({"drag", e.angle, 0, {e.axis[0], e.axis[1], e.axis[2]}}); }
    void onPan(CameraPanEvent& e) { add({"pan", e.dx, e.dy}); }
    void onForward(CameraMoveForwardEvent& e) { add({"forward", e.amount}); }
    void onBackward(CameraMoveBackwardEvent& e) { add({"backward", e.amount}); }
    void onPanLeft(CameraPanLeftEvent& e) { add({"panLeft", e.amount}); }
    void onPanRight(CameraPanRightEvent& e) { add({"panRight", e.amount}); }
    void onUndo(RecordUndoStepEvent& e) { add({"undo", static_cast<float>(e.kind)}); }
    void onFocus(FocusObjectEvent& e) { add({"focus", 0, 0, {e.point[0], e.point[1], e.point[2]}}); }
    // Shapes go to their own list, so take does not return them; tests read cursors directly.
    void onCursor(SetCursorShapeEvent& e) { cursors.push_back(e.shape); }
};

// One point serves as local, scene and global position. The defaults describe a press; a release
// needs NoButton for held, because Qt's buttons() no longer includes the button that was let go.
inline QMouseEvent mouse(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton,
                         Qt::MouseButtons held = Qt::LeftButton)
{
    const QPointF at(x, y);
    return QMouseEvent(type, at, at, at, button, held, Qt::NoModifier);
}

}  // namespace viewporttest
