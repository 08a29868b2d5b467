// What the headless GUI benchmarks run on: a Dear ImGui context of their own, the actions'
// dispatcher and a document list with one structure of `count` oxygen atoms on a grid.
#pragma once

#include <imgui.h>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "actions/ActionContext.h"
#include "documents/Document.h"
#include "documents/DocumentList.h"
#include "ecs/Dispatcher.h"
#include "scene/PoolResortCommands.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "scene/atoms/AtomManager.h"
#include "imgui_ext/InputQueue.h"

// Sets up a GUI context first, then a document whose one structure is made current and filled with
// atoms, so a derived host can add to the structure and draw frames at once. The context is a raw
// pointer that the destructor must release, while the other members clean up after themselves.
struct HeadlessStructureHost {
    entt::dispatcher dispatcher;
    std::recursive_mutex dispatcherMutex;
    DocumentList documents;
    // Members initialise in declaration order, so the three passed here must stay declared above.
    ActionContext actions{dispatcher, dispatcherMutex, documents};
    std::shared_ptr<Structure> structure;
    std::vector<entt::entity> atoms;
    ImGuiContext* gui = nullptr;

    explicit HeadlessStructureHost(std::size_t count)
    {
        // The new context becomes current only if none was, so GetIO below reaches it only when no
        // other context is live.
        gui = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800, 1200);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // Called to build the font atlas before the first NewFrame; the pixels go unused.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        std::shared_ptr<Document> document = documents.addDocument().lock();
        structure = document->structures->addNewStructure(StructureCreationFlags::NoDefaults).lock();
        (void)documents.setCurrent(document, structure);
        const std::vector<std::uint8_t> elements(count, 8);
        std::vector<std::array<double, 3>> positions(count);
        // Each index gets its own grid point: 12345 gives x 45, y 23, z 1.
        for (std::size_t i = 0; i < count; ++i)
            positions[i] = {static_cast<double>(i % 100), static_cast<double>((i / 100) % 100), static_cast<double>(i / 10000)};
        structure->atomManager.createAtoms(elements, positions, AtomKind::SceneAtom, atoms);
        requestPoolResort(*structure);
    }
    ~HeadlessStructureHost()
    {
        // Needs the context, so it comes before DestroyContext.
        ImGuiExt::DiscardInputEvents(gui);
        ImGui::DestroyContext(gui);
    }
    // A copy would destroy the same context twice.
    HeadlessStructureHost(const HeadlessStructureHost&) = delete;
    HeadlessStructureHost& operator=(const HeadlessStructureHost&) = delete;
};
