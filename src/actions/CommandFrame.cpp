/*
 * Holds a weakly referenced structure alive while a command runs on it, and packs outcomes into
 * event records for the dispatcher. Each record is triggered, so its listeners run on the calling
 * thread before the function returns. A caller holding a lock that those listeners take would
 * therefore block itself.
 */
#include "actions/CommandFrame.h"

#include "actions/events/ResultEvents.h"  // the result records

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

void postStructureUpdateOf(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& structure)
{
    // The move inside postStructureUpdate empties its argument, so a copy is handed over and the
    // caller's pointer stays usable.
    std::weak_ptr<Structure> copy = structure;
    postStructureUpdate(dispatcher, copy);
}

void postNotification(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& structure, std::string text,
                      double seconds)
{
    dispatcher.trigger(NotificationEvent{structure, std::move(text), seconds});
}

void postUndoStep(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& structure, SnapshotKind kind,
                  bool advance, bool storeAsInitial)
{
    // The flags travel as bytes and the kind as 16 bits: the defaults true and false give advance
    // 1 and storeAsInitial 0.
    dispatcher.trigger(RecordUndoStepEvent{.structure = structure,
                                           .advance = static_cast<std::uint8_t>(advance ? 1 : 0),
                                           .kind = static_cast<std::uint16_t>(kind),
                                           .storeAsInitial = static_cast<std::uint8_t>(storeAsInitial ? 1 : 0)});
}

void postInitialUndoStep(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& structure)
{
    postUndoStep(dispatcher, structure, SnapshotKind::WholeStructure, false, true);
}

