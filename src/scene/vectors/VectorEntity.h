// VectorEntity: the handle of vectors, arrows or rods drawn at an origin along a direction (arrows
// added to atoms, dipole moments, lattice vectors, gradients read from files). Every style value
// (type, colour, shaft radius, length factor, head length and width) falls back to the
// structure's default while the vector has no component of its own.
//
// Accessors take no lock: the caller holds the structure lock (shared for getters, exclusive for
// setters), or the structure is not shared yet. A handle whose entity lacks a component every
// vector has reads zeros and changes nothing.
#pragma once

#include <array>                  // triples
#include <cstdint>                // the type
#include <utility>                // end-point pairs

#include <nlohmann/json.hpp>      // style records

#include "scene/EntityHandle.h"   // EntityHandle

// VectorType: 0 "No Arrowhead", 1 "Single-Headed", 2 "Double-Headed", 3 "Single-Headed, Centered",
// 4 "Double-Headed, Centered", 5 "No Arrowhead, Centered".
class VectorEntity : public EntityHandle {
public:
    using EntityHandle::EntityHandle;
    VectorEntity() = default;
    explicit VectorEntity(const EntityHandle& handle) : EntityHandle(handle) {}
    ~VectorEntity() override = default;

    std::array<float, 3> getOriginF() const;
    std::array<double, 3> getDirection() const;    // with the magnitude it was given
    // Stores v, its unit direction (v itself when |v|² < 1e-8) and its length, then the rotation.
    void setDirection(const std::array<double, 3>& v);
    float getLength() const;
    void setLength(double length);                 // |length|; direction and rotation unchanged
    void setLengthF(float length);

    std::int32_t getType() const;                  // own, else the structure's vectorStyle
    void setType(std::int32_t type);
    ColorRgba getColor() const;                    // own, else vectorColor
    float getWidth() const;                        // own shaft radius (Å), else vectorRadius
    void setWidth(float width);
    float getLengthScale() const;                  // own, else vectorLengthScale
    float getHeadLengthScale() const;              // own, else vectorHeadLength
    float getHeadWidthScale() const;               // own, else vectorHeadWidth

    // The rotation matrix that turns +Z onto the unit direction (no translation, no scale).
    void updateRotation();
    // Tail and tip: centred on the origin for types 3, 4 and 5, else from the origin along the
    // unit direction times the length (no length factor or structure scale).
    std::pair<std::array<float, 3>, std::array<float, 3>> getEndpointsF() const;
};

// out := {"vectorStyle": {...}} with only the overrides the vector has (an empty object when it
// has none). Takes the shared structure lock. Returns out.
nlohmann::json& vectorStyleToJson(nlohmann::json& out, const VectorEntity& vector);
// Drops every override, then applies in["vectorStyle"]: "style" (any number, truncated, clamped to
// 0 … 5), "color", "width" (0 … 2), "lengthScale" (0.1 … 100), "headLength" and "headWidth"
// (1 … 8); members of the wrong type are ignored. Takes the exclusive structure lock. False, with
// nothing changed, unless in["vectorStyle"] is an object.
bool vectorStyleFromJson(VectorEntity& vector, const nlohmann::json& in);
