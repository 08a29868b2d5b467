/*
 * Builds the analysis window that belongs to a kind and hands its ownership to the caller as the
 * common base type. Each window receives the stack plus only what its constructor takes: the
 * document list or the whole action context and, for some, the settings store.
 */
#include "ui/tools/AnalysisWindows.h"

#include "actions/ActionContext.h"              // ActionContext
#include "ui/tools/ImGuiLayerBVS.h"             // ImGuiLayerBVS
#include "ui/tools/ImGuiLayerCHN.h"             // ImGuiLayerCHN
#include "ui/tools/ImGuiLayerCShM.h"            // ImGuiLayerCShM
#include "ui/tools/ImGuiLayerPowderPattern.h"   // ImGuiLayerPowderPattern
#include "ui/tools/ImGuiLayerVSA.h"             // ImGuiLayerVSA

namespace Tolmerand::UI {

std::unique_ptr<ImGuiLayer> makeAnalysisWindow(ImGuiLayerStack& list, ImGuiLayerKind kind, ActionContext& actions,
                                               SettingsStore* store)
{
    std::unique_ptr<ImGuiLayer> window;
    // CHN and PowderPattern do not receive the store, so a null store makes no difference to them.
    switch (kind) {
    case ImGuiLayerKind::BVS: window = std::make_unique<ImGuiLayerBVS>(&list, actions.documents, store); break;
    case ImGuiLayerKind::CHN: window = std::make_unique<ImGuiLayerCHN>(&list, actions.documents); break;
    case ImGuiLayerKind::CShM: window = std::make_unique<ImGuiLayerCShM>(&list, actions, store); break;
    case ImGuiLayerKind::VSA: window = std::make_unique<ImGuiLayerVSA>(&list, actions, store); break;
    case ImGuiLayerKind::PowderPattern: window = std::make_unique<ImGuiLayerPowderPattern>(&list, actions.documents); break;
    // Returning here keeps the null pointer from reaching the assignment to visible below.
    default: return nullptr;
    }
    window->visible = true;
    return window;
}

}  // namespace Tolmerand::UI
