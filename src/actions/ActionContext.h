// What the listeners and commands of the actions work with: the Application's dispatcher with its
// mutex, the process's documents, the services of the layers above and the analysis routines.
// The Application owns it and fills it when it wires its subsystems; listeners reach nothing else.
#pragma once

#include <mutex>    // std::recursive_mutex, std::lock_guard
#include <utility>  // std::forward

#include "actions/AnalysisRoutines.h"  // AnalysisRoutines
#include "actions/BackgroundJobs.h"    // BackgroundJobs
#include "ecs/Dispatcher.h"            // entt::dispatcher

class ActionServices;
class DocumentList;
class PlatformServices;

struct ActionContext {
    ActionContext(entt::dispatcher& dispatcher, std::recursive_mutex& dispatcherMutex, DocumentList& documents)
        : dispatcher(dispatcher), dispatcherMutex(dispatcherMutex), documents(documents)
    {
    }
    ActionContext(const ActionContext&) = delete;
    ActionContext& operator=(const ActionContext&) = delete;

    // Appends an event to the queue delivered at the end of the next frame; any thread.
    template <class E, class... Args>
    void enqueue(Args&&... args)
    {
        std::lock_guard lock(dispatcherMutex);
        dispatcher.enqueue<E>(std::forward<Args>(args)...);
    }

    entt::dispatcher& dispatcher;
    std::recursive_mutex& dispatcherMutex;  // every enqueue and update of `dispatcher`
    DocumentList& documents;                // the process's open documents
    // Both are set before the first event is posted and outlive every listener call.
    ActionServices* services = nullptr;     // scene views, window list, popups, message boxes
    PlatformServices* platform = nullptr;   // GUI thread, main window, dialogs, renderer requests
    AnalysisRoutines analysis;
    // Long calculations off the GUI thread; declared last, so that its jobs have ended before
    // anything above goes.
    BackgroundJobs jobs;
};
