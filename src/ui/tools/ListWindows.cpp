/*
 * Swaps three start-up windows for the real lists: one call names the kinds to replace and then
 * queues one newly built window for each of them.
 */
#include "ui/tools/ListWindows.h"

#include "actions/ActionContext.h"               // ActionContext
#include "ui/StartupWindows.h"                   // replaceStartupWindows
#include "ui/tools/ImGuiLayerAtomList.h"         // ImGuiLayerAtomList
#include "ui/tools/ImGuiLayerBondAngleList.h"    // ImGuiLayerBondAngleList
#include "ui/tools/ImGuiLayerBondList.h"         // ImGuiLayerBondList

#include <memory>   // std::make_unique

namespace Tolmerand::UI {

void installListWindows(ImGuiLayerStack& layers, ActionContext& actions, SettingsStore* store)
{
    // The kinds listed here have to match the windows queued below; a further list needs an entry
    // in both places.
    replaceStartupWindows(layers, {ImGuiLayerKind::AtomList, ImGuiLayerKind::BondList, ImGuiLayerKind::BondAngleList});
    layers.addPendingLayer(std::make_unique<ImGuiLayerAtomList>(&layers, actions.documents, store, &actions));
    layers.addPendingLayer(std::make_unique<ImGuiLayerBondList>(&layers, actions.documents, store, &actions));
    layers.addPendingLayer(std::make_unique<ImGuiLayerBondAngleList>(&layers, actions.documents, store, &actions));
}

}  // namespace Tolmerand::UI
