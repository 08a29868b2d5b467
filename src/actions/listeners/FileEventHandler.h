// Listeners that bring documents and structures in (new structures and files, opening files,
// imports into open documents and structures, deferred activation) and that manage open
// documents (stepping through structures, closing files) and the desktop-side events.
#pragma once

#include <cstdint>
#include <memory>   // std::weak_ptr
#include <mutex>

#include "actions/events/DocumentEvents.h"  // SelectNextStructureEvent, CloseFileEvent, OpenUrlEvent, …
#include "actions/events/FileEvents.h"      // OpenFileEvent, ImportStructureFileEvent, …
#include "ecs/Dispatcher.h"                 // entt::dispatcher

struct ActionContext;
struct Document;

class FileEventHandler
{
public:
    explicit FileEventHandler(ActionContext* context) : context_(context) {}

    void connect(entt::dispatcher& dispatcher);

    void onNewFile(NewFileEvent& event);
    void onNewStructure(NewStructureEvent& event);
    // The load listeners run on the thread that triggers them (a pool worker), or on the GUI
    // thread when the sidebar enqueued the open.
    void onOpenFile(const OpenFileEvent& event);
    void onImportStructureFile(ImportStructureFileEvent& event);
    void onImportVolumetricData(ImportVolumetricDataEvent& event);
    void onSetActiveDocument(SetActiveDocumentEvent& event);
    void onSelectNextStructure(SelectNextStructureEvent& event);
    void onCloseFile(CloseFileEvent& event);
    void onOpenUrl(OpenUrlEvent& event);
    void onOpenManual(OpenManualEvent& event);

private:
    // Adds an empty structure to the document with its view and its initial undo step.
    void openNewStructure(const std::weak_ptr<Document>& document);
    // Makes the document current and the structure active; its viewport to the front, or
    // (with show) ShowStructureEvent when it has none.
    void activateStructure(const std::weak_ptr<Document>& document, const std::weak_ptr<Structure>& structure,
                           bool show);

    // Files are shown one at a time, though read at the same time.
    std::mutex showing_;

    ActionContext* context_;
};
