// The host of the structure-tab tests: the property tabs' headless frame loop, Qt's own clipboard
// under the offscreen platform in place of the in-memory one, and cells set up in code.
#pragma once

#include <QClipboard>
#include <QGuiApplication>

#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>

#include "app/services/ApplicationPlatformServices.h"
#include "common/ScopedEnvironment.h"  // ScopedEnvironment
#include "kernel/crystal/CellParameters.h"
#include "kernel/crystal/SpaceGroupData.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/contexts/UnitCellContext.h"
#include "history/UndoHistory.h"
#include "ui/properties/PropertyHost.h"

namespace tabs_test {

class TabHost : public properties_test::PropertyHost {
protected:
    void SetUp() override
    {
        PropertyHost::SetUp();
        if (QGuiApplication::instance() == nullptr) {
            const testenv::ScopedEnvironment platform("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "inspector-tabs-test";
            static char* argv[] = {name, nullptr};
            // Never destroyed: Qt's input devices outlive a static application at exit and
            // crash in their destructors.
            static QGuiApplication* app = new QGuiApplication(argc, argv);
            (void)app;
        }
        context.clipboard = &qtClipboard;
        QGuiApplication::clipboard()->clear();
    }

    // What Qt's clipboard holds now.
    static std::string clipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }
    static void setClipboardText(const std::string& text)
    {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    }

    // The ID of the item `label` inside the open section `header` of a tab drawn in "Host", below
    // the further ID scopes of `scopes` (a field of InputScalar lies below the scope of its label).
    ImGuiID itemId(const char* header, std::initializer_list<const char*> scopes, const char* label)
    {
        ImGuiID id = 0;
        frame([&] {
            ImGui::PushOverrideID(ImGui::GetID(header));
            for (const char* scope : scopes)
                ImGui::PushID(scope);
            id = ImGui::GetID(label);
            for (std::size_t i = 0; i < scopes.size(); ++i)
                ImGui::PopID();
            ImGui::PopID();
        });
        return id;
    }
    // Moves the mouse down the window at x, one frame of `body` per step, until the item is
    // hovered; false when no position hovers it.
    bool locate(ImGuiID id, float x, const std::function<void()>& body, ImVec2& at)
    {
        for (float y = 2.0f; y < 1100.0f; y += 3.0f) {
            ImGuiExt::AddMousePosEvent(x, y);
            frame(body);
            if (ImGui::GetCurrentContext()->HoveredId == id) {
                at = ImVec2(x, y);
                return true;
            }
        }
        return false;
    }
    // Clicks at `at`, types the text over what the field holds and presses Enter, each step a
    // frame of `body`; answers whether the item was active while the text was typed.
    bool typeInto(ImGuiID id, ImVec2 at, const char* text, const std::function<void()>& body)
    {
        ImGuiExt::AddMousePosEvent(at.x, at.y);
        ImGuiExt::AddMouseButtonEvent(0, true);
        frame(body);
        ImGuiExt::AddMouseButtonEvent(0, false);
        frame(body);
        const bool active = ImGui::GetCurrentContext()->ActiveId == id;
        for (ImGuiExt::Key key : {ImGuiExt::Key::ModCtrl, ImGuiExt::Key::A}) {
            ImGuiExt::AddKeyEvent(key, true);
            frame(body);
        }
        for (ImGuiExt::Key key : {ImGuiExt::Key::A, ImGuiExt::Key::ModCtrl}) {
            ImGuiExt::AddKeyEvent(key, false);
            frame(body);
        }
        ImGuiExt::AddInputCharactersUTF8(text);
        frame(body);
        ImGuiExt::AddKeyEvent(ImGuiExt::Key::Enter, true);
        frame(body);
        ImGuiExt::AddKeyEvent(ImGuiExt::Key::Enter, false);
        frame(body);
        frame(body);
        return active;
    }

    QtClipboardAccess qtClipboard;
};

// A periodic cell of the setting `code` with the parameters (Å, degrees) and every derived block.
inline void setCell(Structure& s, std::uint16_t code, double a, double b, double c, double alpha, double beta,
                    double gamma)
{
    constexpr double kToRadians = 3.14159265358979323846 / 180.0;
    std::unique_lock hold(s.lock);
    Scene::UnitCellContext& cell = *getUnitCellContext(s);
    setSpaceGroup(cell.spaceGroupData, code);
    CellParameters& p = cell.cellParameters;
    p.a = a;
    p.b = b;
    p.c = c;
    p.alpha = alpha * kToRadians;
    p.beta = beta * kToRadians;
    p.gamma = gamma * kToRadians;
    computeCellMatrices(p, cell.cellMatrices);
    cellVolumeWithUncertainty(p, cell.cellVolume);
    metricTensorCofactors(p, cell.metricCofactors);
}

} // namespace tabs_test
