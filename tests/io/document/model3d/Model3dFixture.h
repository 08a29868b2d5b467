// Small structures built in code for the 3D model writers: one atom, two bonded atoms, a hidden
// atom beside a visible one, and a bond between atoms of two colours; and a scene of a cone and
// triangle meshes built directly.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "io/document/model3d/Model3dScene.h"
#include "scene/SceneFixture.h"
#include "chemistry/BondManager.h"
#include "scene/atoms/AtomEntity.h"

namespace model3dtest {

enum class Fixture { OneAtom, BondedPair, HiddenAtom, TwoColouredBond };

struct Counts {
    std::size_t spheres;
    std::size_t cylinders;
    std::size_t colours;
};

struct Case {
    Fixture fixture;
    const char* name;
    Counts counts;
};

inline constexpr Case kCases[] = {
    {Fixture::OneAtom, "OneAtom", {1, 0, 1}},
    {Fixture::BondedPair, "BondedPair", {2, 1, 1}},
    {Fixture::HiddenAtom, "HiddenAtom", {1, 0, 1}},
    {Fixture::TwoColouredBond, "TwoColouredBond", {2, 2, 2}},
};

struct Model {
    scenetest::Document document;
    std::shared_ptr<Structure> structure;

    explicit Model(Fixture fixture) : structure(document.list.addNewStructure(StructureCreationFlags::NoDefaults).lock())
    {
        AtomManager& atoms = structure->atomManager;
        switch (fixture) {
        case Fixture::OneAtom:
            atoms.createAtom(6, {1.0, 2.0, 3.0}, "C1", AtomKind::SceneAtom);
            break;
        case Fixture::BondedPair: bond(6, 6); break;
        case Fixture::HiddenAtom: {
            atoms.createAtom(6, {0.0, 0.0, 0.0}, "C1", AtomKind::SceneAtom);
            AtomEntity hidden = atoms.createAtom(6, {2.0, 0.0, 0.0}, "C2", AtomKind::SceneAtom);
            std::unique_lock hold(structure->lock);
            hidden.setStyle(AtomStyle::Hidden);
            break;
        }
        case Fixture::TwoColouredBond: bond(8, 6); break;
        }
        sortPoolsIfRequested(*structure);
    }

    // Atoms "A1" at the origin and "A2" at (0, 0, 2), bonded.
    void bond(std::uint8_t a, std::uint8_t b)
    {
        const AtomEntity first = structure->atomManager.createAtom(a, {0, 0, 0}, "A1", AtomKind::SceneAtom);
        const AtomEntity second = structure->atomManager.createAtom(b, {0, 0, 2}, "A2", AtomKind::SceneAtom);
        (void)structure->bondManager->createBond(first.entity, second.entity, 1, BondCreationMode::Create);
    }

    float atomRadius()
    {
        std::shared_lock hold(structure->lock);
        const entt::entity first = structure->entityLists.visibleAtoms.front();
        return AtomEntity(structure.get(), first).getRadius() * getSceneContext(*structure).atomScale;
    }
};

// A cone, and a translucent tetrahedron mesh drawn at two offsets, beside a mesh whose index
// names a vertex it lacks.
inline Model3dScene coneAndMeshes()
{
    Model3dScene scene;
    scene.name = "Kinds";
    scene.colours = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 1.0f, 0.5f}};
    Model3dShape cone;
    cone.kind = Model3dShapeKind::Cone;
    cone.name = "Head";
    cone.scale[0] = cone.scale[1] = 0.2f;
    cone.scale[2] = 0.4f;
    scene.shapes.push_back(cone);
    Model3dMesh tetrahedron;
    tetrahedron.colour = 1;
    tetrahedron.name = "Faces";
    tetrahedron.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    tetrahedron.normals = {-0.57735f, -0.57735f, -0.57735f, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    tetrahedron.indices = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    tetrahedron.offsets = {{0, 0, 0}, {5, 0, 0}};
    scene.meshes.push_back(tetrahedron);
    Model3dMesh broken = tetrahedron;
    broken.name = "Broken";
    broken.indices.back() = 4;
    scene.meshes.push_back(broken);
    return scene;
}

} // namespace model3dtest
