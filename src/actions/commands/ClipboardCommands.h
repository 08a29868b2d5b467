// The clipboard commands: copy and cut the selection, paste (plain and special), copy and paste a
// whole structure and a bond's style. The clipboard is the platform's (in its plain mode); every
// text is compact UTF-8 JSON. Each command runs on the GUI thread with no structure lock held.
#pragma once

#include <cstddef>                   // lengths
#include <memory>                    // std::weak_ptr
#include <string>                    // clipboard texts

#include "actions/events/ClipboardEvents.h"  // the events, PasteOptions
#include "ecs/Dispatcher.h"                  // entt::dispatcher

struct ActionContext;
class ClipboardAccess;
class Structure;

// `clipboard` is the one the commands read and write; `weak` names `structure` in the result events.
void copySelection(ClipboardAccess& clipboard, Structure& structure, const std::weak_ptr<Structure>& weak,
                   entt::dispatcher& dispatcher);
void cutSelection(ClipboardAccess& clipboard, Structure& structure, const std::weak_ptr<Structure>& weak,
                  entt::dispatcher& dispatcher);
// Reports its outcome (or why it pasted nothing) with its status text.
void pasteSelection(ClipboardAccess& clipboard, Structure& structure, const std::weak_ptr<Structure>& weak,
                    const PasteOptions& options, entt::dispatcher& dispatcher);
void copyStructure(ClipboardAccess& clipboard, Structure& structure);
void pasteStructure(ClipboardAccess& clipboard, Structure& structure);
void copyBondStyle(ClipboardAccess& clipboard, Structure& structure, const std::weak_ptr<Structure>& weak,
                   std::uint32_t bond, entt::dispatcher& dispatcher);
void pasteBondStyle(ClipboardAccess& clipboard, Structure& structure, const std::weak_ptr<Structure>& weak,
                    std::uint32_t bond, entt::dispatcher& dispatcher);

// Connects the listeners of the clipboard events, bound to the context
// (dispatcher.disconnect(&context) removes them).
void connectClipboardListeners(ActionContext& context);
