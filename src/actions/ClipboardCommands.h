// The clipboard commands: copy and cut the selection, paste (plain and special), copy and paste a
// whole structure and a bond's style. The clipboard is the application's, in its plain mode; every
// text is compact UTF-8 JSON. Each command runs on the GUI thread with no structure lock held.
#pragma once

#include <cstddef>                   // lengths
#include <memory>                    // std::weak_ptr
#include <string>                    // clipboard texts

#include "actions/ClipboardEvents.h" // the events, PasteOptions
#include "ecs/Dispatcher.h"          // entt::dispatcher

struct Application;
class Structure;

// The system clipboard as the commands see it; a test may install its own.
class ClipboardAccess {
public:
    virtual ~ClipboardAccess() = default;
    virtual bool available() = 0;
    // The text; `utf16Length` gets its length in UTF-16 code units.
    virtual std::string text(std::size_t* utf16Length = nullptr) = 0;
    virtual void setText(const std::string& text) = 0;
};
// The installed access, else the application's QClipboard.
ClipboardAccess& clipboardAccess();
void setClipboardAccess(ClipboardAccess* access);   // null restores the application's

// `weak` names `structure` in the result events.
void copySelection(Structure& structure, const std::weak_ptr<Structure>& weak, entt::dispatcher& dispatcher);
void cutSelection(Structure& structure, const std::weak_ptr<Structure>& weak, entt::dispatcher& dispatcher);
// Answers whether pasteFromJson succeeded.
bool pasteSelection(Structure& structure, const std::weak_ptr<Structure>& weak, const PasteOptions& options,
                    entt::dispatcher& dispatcher);
void copyStructure(Structure& structure);
void pasteStructure(Structure& structure);
void copyBondStyle(Structure& structure, const std::weak_ptr<Structure>& weak, std::uint32_t bond,
                   entt::dispatcher& dispatcher);
void pasteBondStyle(Structure& structure, const std::weak_ptr<Structure>& weak, std::uint32_t bond,
                    entt::dispatcher& dispatcher);

// Connects the listeners of the clipboard events, bound to the application
// (dispatcher.disconnect(&app) removes them).
void connectClipboardListeners(Application& app);
