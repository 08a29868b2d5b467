// The object click tools of the 3D view: inspect, expand, delete and measure the object under the
// cursor, and record each finished pen stroke as an undo step. Each acts on the release only.
#pragma once

#include <cstdint>                   // entity ids
#include <functional>                // where the picked atoms go
#include <memory>                    // std::weak_ptr
#include <vector>                    // picked atoms

#include "ui/viewport/MouseTool.h"   // MouseTool, MouseInputHost

namespace Tolmerand::UI {

class MouseButtonBinding;

// Shows the object in the Inspector; with Shift toggles its selection. Empty space clears the
// selection and empties the Inspector.
class InspectTool final : public MouseTool {
public:
    explicit InspectTool(MouseInputHost* host) : MouseTool(MouseToolId::Inspect), host(host) {}
    bool click(QMouseEvent* event) override;
    MouseInputHost* const host;
};

// Grows the coordination sphere of the atom; with Ctrl completes its fragment.
class ExpandAtomsTool final : public MouseTool {
public:
    explicit ExpandAtomsTool(MouseInputHost* host) : MouseTool(MouseToolId::ExpandAtoms), host(host) {}
    bool click(QMouseEvent* event) override;
    MouseInputHost* const host;
};

// Deletes the object (deferred); with Ctrl the molecule of an atom or of a bond's first atom.
class DeleteObjectsTool final : public MouseTool {
public:
    explicit DeleteObjectsTool(MouseInputHost* host) : MouseTool(MouseToolId::DeleteObjects), host(host) {}
    bool click(QMouseEvent* event) override;
    MouseInputHost* const host;
};

// Records the stroke the scene viewport has just captured as one camera undo step.
class DrawOnScreenTool final : public MouseTool {
public:
    explicit DrawOnScreenTool(MouseButtonBinding* binding) : MouseTool(MouseToolId::DrawOnScreen), binding(binding) {}
    bool click(QMouseEvent* event) override;
    MouseButtonBinding* const binding;
};

// Collects up to four atoms in pick order, selected as they are picked; the scene viewport shows
// their distances and angles.
class MeasureTool final : public MouseTool {
public:
    explicit MeasureTool(MouseInputHost* host);
    bool click(QMouseEvent* event) override;
    void activate(std::uint32_t newTool) override;   // empties the list; the selection stays

    MouseInputHost* const host;
    std::weak_ptr<Structure> structure;
    std::vector<std::uint32_t> pickedAtoms;
    // Hands the list to the scene viewport window of the structure, when it still exists (the
    // main window sets it; the tool sits below the window's layer).
    std::function<void(const std::weak_ptr<Structure>&, const std::vector<std::uint32_t>&)> publishPickedAtoms;

private:
    void clearAll(const std::shared_ptr<Structure>& target);
};

}  // namespace Tolmerand::UI
