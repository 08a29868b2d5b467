// An Application with its listeners wired over a process context of its own, the view
// services' stand-in (recording every message box) in place of the Application's, and helpers
// that build small structures in listed documents and run simulated frames.
#pragma once

#include "ApplicationFixture.h"

#include "actions/StandInActionServices.h"
#include "actions/events/ResultEvents.h"
#include "app/AppContext.h"
#include "base/Notifications.h"
#include "base/ProcessClock.h"
#include "documents/Document.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class RecordingServices : public StandInActionServices
{
public:
    void postFatalError(const std::string& text) override
    {
        std::lock_guard lock(mutex);
        errors.push_back(text);
    }
    void postWarning(const std::string& text) override
    {
        std::lock_guard lock(mutex);
        warnings.push_back(text);
    }
    // Stands for the renderer being made; empty: it exists.
    bool waitForRenderer() override { return rendererWait ? rendererWait() : true; }
    std::function<bool()> rendererWait;
    std::mutex mutex;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// Every NotificationEvent text, in the order of the triggers.
struct NotificationRecorder
{
    std::vector<std::string> texts;
    void onNotification(NotificationEvent& event) { texts.push_back(event.text); }
};

class ActionsFixture : public ApplicationFixture
{
protected:
    void SetUp() override
    {
        ApplicationFixture::SetUp();
        app->actionContext.services = &services;
        clearNotifications();
    }

    // A new listed document holding one empty structure (no default view or lights) whose
    // render view and viewport exist.
    std::shared_ptr<Structure> addStructure(std::shared_ptr<Document>* documentOut = nullptr)
    {
        const std::shared_ptr<Document> document = context->documents.addDocument().lock();
        std::shared_ptr<Structure> structure = document->structures->addNewStructure(StructureCreationFlags::NoDefaults).lock();
        services.openSceneView(document, structure);
        if (documentOut != nullptr)
            *documentOut = document;
        return structure;
    }

    // The end of one frame: the queued events, then the purge of what they marked deleted.
    void frame()
    {
        app->deliverQueuedEvents();
        context->documents.forEachStructure([](std::weak_ptr<Structure> weak) {
            if (std::shared_ptr<Structure> structure = weak.lock())
                if (structure->deletion.purgeDeletedEntities())
                    structure->entityLists.sortPools();
        });
    }

    RecordingServices services;
};
