#include "actions/CommandFrame.h"

#include "actions/ResultEvents.h"   // the result records
#include "app/AppContext.h"         // gAppContext (the start time)
#include "app/Application.h"        // Application::dispatcher

#include <chrono>

void runOnStructure(const std::weak_ptr<Structure>& structure, const std::function<void(Structure&)>& command)
{
    // lock() answers null for an empty pointer and for a structure already destroyed; the shared
    // ownership keeps a structure closed meanwhile alive until the command returns.
    const std::shared_ptr<Structure> locked = structure.lock();
    if (!locked || !command)
        return;
    command(*locked);
}

void postStructureUpdate(entt::dispatcher& dispatcher, std::weak_ptr<Structure>& structure)
{
    dispatcher.trigger(StructureChangedEvent{std::move(structure)});
    structure.reset();
}

void postStructureUpdateOf(Application& app, const std::weak_ptr<Structure>& structure)
{
    std::weak_ptr<Structure> copy = structure;
    postStructureUpdate(app.dispatcher, copy);
}

void postNotification(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& structure, std::string text,
                      double seconds)
{
    dispatcher.trigger(NotificationEvent{structure, std::move(text), seconds});
}

void postUndoStep(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& structure, SnapshotKind kind,
                  std::uint8_t advance, std::uint8_t storeAsInitial)
{
    dispatcher.trigger(RecordUndoStepEvent{structure, advance, static_cast<std::uint16_t>(kind), storeAsInitial});
}

double secondsSinceStart()
{
    if (gAppContext == nullptr)
        return 0.0;
    const auto elapsed = std::chrono::steady_clock::now() - gAppContext->startTime;
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / 1e9;
}
