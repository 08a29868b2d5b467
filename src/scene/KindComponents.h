// Data components of the object kinds other than atoms, bonds and cameras: reference axes,
// boxes, labels, lights, lines, polyhedra, surfaces and vectors. The kinds' own code fills them.
#pragma once

#include <cstdint>        // fixed-width fields
#include <string>         // LabelDataComponent
#include <vector>         // grids and vertex lists

#include "ecs/Entity.h"   // entt::entity
#include "settings/Color.h"  // ColorRgba

namespace Scene {

// ---- Reference axes -----------------------------------------------------------------------
struct AxesColorComponent {
    ColorRgba colors[3];
};

// Three 3 × 3 rotations, one per arrow.
struct AxesRotationsComponent {
    float m[27] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
};

struct AxesStyleComponent {
    std::int32_t style = 0;
};

struct AxesTypeComponent {
    std::uint8_t type = 0;
    std::uint8_t arrows[3] = {1, 1, 1};   // per-arrow switch bytes
};

// ---- Boxes --------------------------------------------------------------------------------
struct BoxLengthComponent {
    float lengths[3] = {1.0f, 1.0f, 1.0f};
};

// ---- Labels -------------------------------------------------------------------------------
struct LabelDataComponent {
    std::string text;
    float size = 1.0f;
    std::int32_t font = 0;
    std::uint32_t flags = 0;
};

// ---- Lights -------------------------------------------------------------------------------
// Copied byte for byte into the renderer's light buffer: twelve four-byte fields.
struct LightDataComponent {
    std::int32_t enabled = 1;
    float intensity = 1.0f;
    float position[3] = {1000.0f, 1000.0f, 1000.0f};
    float color[3] = {1.0f, 1.0f, 1.0f};
    float ambient = 0.5f;
    float diffuse = 0.5f;
    float specular = 1.5f;
    float shininess = 96.0f;
};
static_assert(sizeof(LightDataComponent) == 48);

// ---- Lines --------------------------------------------------------------------------------
// A line's geometry. The direction's magnitude depends on its writer (unit after creation,
// end − start after setEndpoints, the given vector after setDirection): consumers normalise it.
struct LineDataComponent {
    double origin[3] = {0, 0, 0};      // start point, Cartesian, Å
    double end[3] = {0, 0, 1};         // end point
    double direction[3] = {0, 0, 1};
    double length = 1.0;               // |end − start|, Å
    std::uint8_t fragments = 1;        // dashes the line is drawn in
};

// ---- Polyhedra ----------------------------------------------------------------------------
struct PolyhedronVerticesComponent {
    std::vector<entt::entity> vertices;   // the vertex atoms
};

// ---- Surfaces -----------------------------------------------------------------------------
struct SurfaceColorComponent {
    ColorRgba positive{1.0f, 0.0f, 0.0f, 1.0f};
    ColorRgba negative{0.0f, 0.0f, 1.0f, 1.0f};
};

struct SurfaceGridSizeComponent {
    std::uint32_t n[3] = {0, 0, 0};
};

// Columns are the step vectors of the three grid axes (Å).
struct SurfaceGridVectorsComponent {
    double m[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
};

struct SurfaceMinMaxValueComponent {
    double min = 0.0;
    double max = 0.0;
};

// Point (i, j, k) at index (i · N2 + j) · N3 + k.
struct SurfaceVolumetricDataComponent {
    std::vector<double> values;
};

}  // namespace Scene
