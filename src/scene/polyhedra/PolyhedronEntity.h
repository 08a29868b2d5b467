// PolyhedronEntity: the handle of polyhedra (coordination polyhedra, Voronoi cells, reference
// shapes), with the accessors of their centre, colours and centre atom, and the style record
// copied and pasted as JSON.
//
// The plain accessors take no lock: the caller holds the structure lock (shared for getters,
// exclusive for setters). A handle of an entity without the touched component reads the default
// and changes nothing.
#pragma once

#include <array>                  // centre triples

#include <nlohmann/json.hpp>      // style records

#include "scene/EntityHandle.h"   // EntityHandle

class PolyhedronEntity : public EntityHandle {
public:
    using EntityHandle::EntityHandle;
    PolyhedronEntity() = default;
    explicit PolyhedronEntity(const EntityHandle& handle) : EntityHandle(handle) {}
    ~PolyhedronEntity() override = default;

    ColorRgba getColor() const;
    void setColor(const ColorRgba& color);
    ColorRgba getLineColor() const;   // own edge colour, else the structure's polyhedronLineColor
    float getLineWidth() const;       // own edge width, else the structure's polyhedronLineWidth
    std::array<float, 3> getPositionF() const;
    void setPosition(const std::array<float, 3>& position);

    // Shared lock per call; the null entity when there is no centre atom.
    entt::entity getCenterAtom() const;
    // Makes the polyhedron a child of the atom (exclusive lock inside addChild); the caller holds
    // no structure lock. The polyhedron's own entity is ignored.
    void setCenterAtom(entt::entity atom);
};

// out := {"polyhedronStyle": {...}}; takes the shared lock. Returns out.
nlohmann::json& polyhedronStyleToJson(nlohmann::json& out, const PolyhedronEntity& polyhedron);
// Applies in["polyhedronStyle"]; members of the wrong type are ignored. The caller holds no
// structure lock. Always true.
bool polyhedronStyleFromJson(PolyhedronEntity& polyhedron, const nlohmann::json& in);
