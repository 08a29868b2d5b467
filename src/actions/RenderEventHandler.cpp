#include "actions/RenderEventHandler.h"

#include "actions/ActionServices.h"   // actionServices
#include "app/AppContext.h"           // gAppContext (the document list)
#include "app/Application.h"          // Application, gRestartRequested, gRestartGeometry
#include "app/RestartPrompt.h"        // showRestartPrompt

#include <QMetaObject>

void RenderEventHandler::connect(entt::dispatcher& dispatcher)
{
    dispatcher.sink<ShowStructureEvent>().connect<&RenderEventHandler::onShowStructure>(*this);
    dispatcher.sink<ShowRestartPromptEvent>().connect<&RenderEventHandler::onShowRestartPrompt>(*this);
    dispatcher.sink<RestartEvent>().connect<&RenderEventHandler::onRestart>(*this);
    dispatcher.sink<QuitEvent>().connect<&RenderEventHandler::onQuit>(*this);
}

void RenderEventHandler::onShowStructure(ShowStructureEvent& event)
{
    if (event.structure.expired() || gAppContext == nullptr)
        return;
    DocumentList& documents = gAppContext->documents;
    std::weak_ptr<Document> document = documents.findDocumentOf(event.structure);
    if (document.expired())
        document = documents.addDocument();
    actionServices().openSceneView(document, event.structure);
}

void RenderEventHandler::onRestart(RestartEvent&)
{
    gRestartRequested = 1;
    gRestartGeometry = app_->mainWindow()->geometry();
    app_->enqueue<QuitEvent>();
}

void RenderEventHandler::onQuit(QuitEvent&)
{
    app_->quitRequested.store(1);
}

void RenderEventHandler::onShowRestartPrompt(ShowRestartPromptEvent&)
{
    Application* app = app_;
    QMetaObject::invokeMethod(app->mainWindow(), [app] { showRestartPrompt(*app); }, Qt::QueuedConnection);
}
