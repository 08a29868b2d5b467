// BoxEntity: the handle of boxes, parallelepipeds drawn by their edges and corners (the unit cell,
// boxes the user creates, boxes read from files). Origin and lengths are fractional along a, b, c
// in coordinate system 0, Cartesian Å in system 1.
//
// No accessor takes a lock: the caller holds the structure lock (exclusively for setters). A
// handle whose entity lacks the touched component reads the default and changes nothing.
#pragma once

#include <array>                  // triples
#include <cstdint>                // the coordinate system

#include "scene/EntityHandle.h"   // EntityHandle

class BoxEntity : public EntityHandle {
public:
    using EntityHandle::EntityHandle;
    BoxEntity() = default;
    explicit BoxEntity(const EntityHandle& handle) : EntityHandle(handle) {}
    ~BoxEntity() override = default;

    // 0 "Crystal Lattice (a, b, c)", 1 "Cartesian (X, Y, Z)"; clamped to 0 … 2.
    void setCoordinateSystem(std::int32_t system);
    std::int32_t getCoordinateSystem() const;
    std::array<float, 3> getOriginF() const;
    void setLength(double l1, double l2, double l3);   // stored as floats
    std::array<float, 3> getLength() const;
    // Own edge colour and radius (Å), else the structure's boxColor and boxRadius.
    ColorRgba getColor() const;
    float getLineWidth() const;
};
