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
// RGBA of the x, y and z arrows, in this order.
struct AxesColorComponent {
    ColorRgba colors[3] = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
};

// Three 3 × 3 rotations of the arrow model, one per arrow (x, y, z), nine floats each. The
// defaults lay the x arrow's model (built along z) onto x and the y arrow's onto y.
struct AxesRotationsComponent {
    float m[27] = {0, 0, 1, 0, 1, 0, 1, 0, 0,  1, 0, 0, 0, 0, -1, 0, 1, 0,  1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// Size and placement of the figure; each field is clamped by its AxesEntity setter.
struct AxesStyleComponent {
    float arrowSize = 3.0f;   // head size, 1 … 8
    float length = 2.5f;      // arrow length, Å, 1 … 8
    float width = 0.12f;      // shaft width, Å, 0.01 … 0.3
    float pivotX = 0.5f;      // pivot of the figure, fractions 0 … 1
    float pivotY = 0.5f;
    float screenX = 0.875f;   // place on the view, fractions of its width and height, 0 … 1
    float screenY = 0.135f;
};
static_assert(sizeof(AxesStyleComponent) == 7 * sizeof(float));

// Coordinate system shown (0 Cartesian, 1 lattice, 2 reciprocal) and one switch per arrow: the
// renderer draws an arrow only while its switch is 1.
struct AxesTypeComponent {
    std::uint8_t type = 0;
    std::uint8_t arrows[3] = {1, 1, 1};
};

// ---- Boxes --------------------------------------------------------------------------------
struct BoxLengthComponent {
    float lengths[3] = {1.0f, 1.0f, 1.0f};
};

// ---- Labels -------------------------------------------------------------------------------
// Text and look of a label; the ranges are those its LabelEntity setters clamp to.
struct LabelDataComponent {
    std::string text;                    // may hold several lines
    std::string font = "Roboto Bold";
    float pivotX = 0.5f;                 // 0 left, 0.5 centred, 1 right
    float pivotY = 0.5f;                 // 0 top, 0.5 centred, 1 bottom
    float fontSize = 0.4f;               // in-structure labels, Å, 0.01 … 512
    float fontSizePx = 48.0f;            // on-screen labels, pixels, 4 … 512
    float kerning = 1.0f;                // 0.5 … 2
    float lineSpacing = 1.0f;            // 0.5 … 2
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
// RGB for positive values, then RGB for negative values.
struct SurfaceColorComponent {
    ColorRgb positive{1.0f, 0.0f, 0.0f};
    ColorRgb negative{0.0f, 0.0f, 1.0f};
};
static_assert(sizeof(SurfaceColorComponent) == 6 * sizeof(float));

// Grid points along the first, second and third grid axis.
struct SurfaceGridSizeComponent {
    std::uint32_t n[3] = {0, 0, 0};
};

// Columns are the step vectors of the three grid axes (Å): step a is m[3a], m[3a + 1], m[3a + 2].
struct SurfaceGridVectorsComponent {
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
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
