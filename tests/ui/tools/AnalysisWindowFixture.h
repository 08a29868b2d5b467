// A headless GUI context with one document and one empty structure for the analysis windows'
// tests, the actions' context they post to, and the events they queued, counted by type.
#pragma once

#include "../GuiFrameFixture.h"
#include "actions/ActionContext.h"
#include "actions/events/ResultEvents.h"
#include "documents/Document.h"
#include "documents/DocumentList.h"
#include "chemistry/BondManager.h"
#include "scene/PoolResortCommands.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/atoms/AtomManager.h"

#include <mutex>
#include <optional>

struct AnalysisWindowFixture : GuiFrameFixture {
    void SetUp() override
    {
        GuiFrameFixture::SetUp();
        document = documents.addDocument().lock();
        structure = document->structures->addNewStructure(StructureCreationFlags::NoDefaults).lock();
        ASSERT_TRUE(documents.setCurrent(document, structure));
        dispatcher.sink<RecordUndoStepEvent>().connect<&AnalysisWindowFixture::countUndoStep>(*this);
    }
    void countUndoStep(const RecordUndoStepEvent&) { ++undoSteps; }

    entt::entity atom(std::uint8_t element, std::array<double, 3> p, const std::string& tag,
                      std::optional<std::int8_t> oxidationState = std::nullopt)
    {
        const entt::entity e = structure->atomManager.createAtom(element, p, tag, AtomKind::SceneAtom).entity;
        if (oxidationState) {
            std::unique_lock hold(structure->lock);
            AtomEntity(structure.get(), e).setOxidationState(*oxidationState);
        }
        return e;
    }
    entt::entity bond(entt::entity a, entt::entity b)
    {
        return structure->bondManager->createBond(a, b, 1, BondCreationMode::Create).entity;
    }
    // The user switches to the tab of another document: its empty structure becomes the active one.
    std::shared_ptr<Structure> activateAnotherDocument()
    {
        const std::shared_ptr<Document> other = documents.addDocument().lock();
        std::shared_ptr<Structure> s = other->structures->addNewStructure(StructureCreationFlags::NoDefaults).lock();
        EXPECT_TRUE(documents.setCurrent(other, s));
        return s;
    }
    // The queued events reach their listeners, as at the end of a frame.
    void deliver()
    {
        std::lock_guard hold(dispatcherMutex);
        dispatcher.update();
    }

    DocumentList documents;
    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
    entt::dispatcher dispatcher;
    std::recursive_mutex dispatcherMutex;
    ActionContext actions{dispatcher, dispatcherMutex, documents};
    int undoSteps = 0;
};
