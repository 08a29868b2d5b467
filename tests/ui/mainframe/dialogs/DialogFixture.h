// The tool dialogs and menus drawn without a renderer: the main-frame fixture with a document
// whose structure is the active one, helpers to give it a cell, atoms and a selection, and a
// recorder of the events the dialogs queue (kept with their payloads).
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "../MainFrameFixture.h"
#include "documents/Document.h"
#include "kernel/crystal/CellParameters.h"
#include "kernel/crystal/SpaceGroupData.h"
#include "scene/Structure.h"
#include "scene/StructureCreationFlags.h"
#include "scene/StructureList.h"
#include "scene/atoms/AtomKind.h"
#include "scene/contexts/StructureContexts.h"
#include "ui/core/ToolDialog.h"

namespace dialog_test {

// Every payload of one event type, in the order of delivery.
template <class E>
struct Payloads {
    std::vector<E> received;
    void on(E& event) { received.push_back(event); }
    void bind(entt::dispatcher& dispatcher) { dispatcher.sink<E>().template connect<&Payloads::on>(*this); }
};

struct DialogFrame : mainframe_test::Frame {
    mainframe_test::Gui gui;
    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;

    // A document with one structure (no default lights), current and active.
    void addStructure()
    {
        document = documents.addDocument().lock();
        ASSERT_TRUE(document);
        structure = document->structures->addNewStructure(StructureCreationFlags::NoDefaultLights).lock();
        ASSERT_TRUE(structure);
        ASSERT_TRUE(documents.setCurrent(document, structure));
    }

    // A P1 cell with the given lengths and right angles.
    void setCell(double a, double b, double c) const
    {
        std::unique_lock hold(structure->lock);
        Scene::UnitCellContext& cell = *getUnitCellContext(*structure);
        setSpaceGroup(cell.spaceGroupData, 1);
        cell.cellParameters.a = a;
        cell.cellParameters.b = b;
        cell.cellParameters.c = c;
        cell.cellParameters.alpha = cell.cellParameters.beta = cell.cellParameters.gamma = 3.14159265358979323846 / 2.0;
        computeCellMatrices(cell.cellParameters, cell.cellMatrices);
        cellVolumeWithUncertainty(cell.cellParameters, cell.cellVolume);
    }

    // `count` carbon atoms of the kind along x, 1.5 Å apart, with the lists rebuilt.
    std::vector<entt::entity> addAtoms(std::size_t count, AtomKind kind = AtomKind::SceneAtom) const
    {
        std::vector<std::uint8_t> elements(count, 6);
        std::vector<std::array<double, 3>> positions(count);
        for (std::size_t i = 0; i < count; ++i)
            positions[i] = {1.5 * static_cast<double>(i), 0.0, 0.0};
        std::vector<entt::entity> made;
        structure->atomManager.createAtoms(elements, positions, kind, made);
        structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
        structure->entityLists.sortPools();
        return made;
    }

    void select(const std::vector<entt::entity>& atoms) const
    {
        (void)structure->selection.setSelectedList(atoms, true);
        structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
        structure->entityLists.sortPools();
    }

    void frame() { gui.frame(layers); }
};

// Lists a dialog and draws its first frame; answers the dialog, still owned by the window list.
template <class Dialog>
Dialog* listed(DialogFrame& f, std::unique_ptr<Dialog> dialog)
{
    Dialog* raw = dialog.get();
    f.layers.addPendingLayer(std::move(dialog));
    f.frame();
    return raw;
}

} // namespace dialog_test
