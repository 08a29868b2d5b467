// LineEntity: the handle of line segments, drawn as solid or dashed cylinders. Every change of
// the geometry or width recomputes the rotation and model matrices the renderer places them by.
//
// No accessor takes a lock: the caller holds the structure lock (exclusively for setters). A
// handle whose entity lacks the line's components reads defaults and changes nothing.
#pragma once

#include <array>                  // point triples
#include <utility>                // end-point pairs

#include <nlohmann/json.hpp>      // style records

#include "scene/EntityHandle.h"   // EntityHandle

class LineEntity : public EntityHandle {
public:
    using EntityHandle::EntityHandle;
    LineEntity() = default;
    explicit LineEntity(const EntityHandle& handle) : EntityHandle(handle) {}
    ~LineEntity() override = default;

    ColorRgba getColor() const;
    std::array<float, 3> getPositionF() const;   // the centre
    void setEndpoints(const std::array<double, 3>& start, const std::array<double, 3>& end);
    // About the centre; each ignored below 1e-4 (length, vector length, new length).
    void setPosition(const std::array<double, 3>& centre);
    void setDirection(const std::array<double, 3>& direction);   // stores the vector as given
    void setLength(double length);
    void updateTransform();
};

// {"lineStyle": {"color", "width", "fragments"}}; takes the shared lock.
nlohmann::json lineStyleToJson(const LineEntity& line);
// Applies value["lineStyle"]: a float width clamped to 0 … 2, an integer fragment count clamped
// to 0 … 255; other types ignored. Takes the exclusive lock. False when there is no such object.
bool lineStyleFromJson(LineEntity& line, const nlohmann::json& value);
