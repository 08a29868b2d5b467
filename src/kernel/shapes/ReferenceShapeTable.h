// The compiled catalogue of reference polyhedra: one record per shape and the points of all shapes
// in one array. The rows are generated (ReferenceShapeTable.cpp); callers use ReferenceShape.h.
#pragma once

#include <cstdint>      // std::uint8_t, std::uint16_t
#include <span>         // std::span
#include <string_view>  // std::string_view

struct ReferenceShapeRecord {
    std::string_view name;     // the short name shown to the user, e.g. "OC-6"
    std::uint8_t ligandCount;  // N: the shape has N + 1 points, the centre first
    std::uint16_t firstPoint;  // index of the centre in referenceShapePointTable()
};

struct ReferenceShapePoint {
    double x, y, z;  // dimensionless; the scale differs from shape to shape
};

std::span<const ReferenceShapeRecord> referenceShapeTable();      // 89 records, index = shape, 0 "Custom"
std::span<const ReferenceShapePoint> referenceShapePointTable();  // the centre and ligands of every shape
