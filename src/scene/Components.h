// Components shared by every object kind of a structure: kind markers, flags, hierarchy and
// common data. Flags are empty types; their presence is the information.
#pragma once

#include <cstdint>        // fixed-width fields
#include <string>         // TagComponent, NoteComponent
#include <unordered_set>  // ChildrenComponent

#include "ecs/Entity.h"   // entt::entity
#include "settings/Color.h"  // ColorRgba

namespace Scene {

// ---- Kind markers -------------------------------------------------------------------------
struct AtomComponent {};                     // scene atom (drawn, selectable)
struct AsymmetricUnitCellAtomComponent {};   // asymmetric-unit atom (bookkeeping, never drawn)
struct UnitCellAtomComponent {};             // unit-cell atom (bookkeeping, never drawn)
struct AxesComponent {};
struct BondComponent {};
struct BoxComponent {};
struct CameraComponent {};
struct LabelComponent {};
struct LightComponent {};
struct LineComponent {};
struct MoleculeComponent {};
struct PolyhedronComponent {};
struct SurfaceComponent {};
struct VectorComponent {};

// ---- Flags --------------------------------------------------------------------------------
struct RenderableComponent {};
struct VisibleComponent {};
struct SelectableComponent {};
struct SelectedComponent {};
struct EnableLightingComponent {};
struct FlatShadingComponent {};
struct ActiveComponent {};
struct DeletedComponent {};   // marked for destruction by the next purge

// ---- Hierarchy ----------------------------------------------------------------------------
struct ParentComponent {
    entt::entity parent = entt::null;
};

// Present only while not empty.
struct ChildrenComponent {
    std::unordered_set<entt::entity> children;
};

// ---- Common data --------------------------------------------------------------------------
struct TagComponent {
    std::string tag;
};

struct NoteComponent {
    std::string note;
};

struct ColorComponent {
    ColorRgba color;
};

struct LineColorComponent {
    ColorRgba color;
};

struct LineWidthComponent {
    float width = 0.0f;
};

struct WidthComponent {
    float width = 0.0f;
};

struct RadiusComponent {
    float radius = 0.0f;
};

struct LengthComponent {
    float length = 1.0f;
};

struct LengthScaleComponent {
    float scale = 1.0f;
};

struct HeadLengthScaleComponent {
    float scale = 1.0f;
};

struct HeadWidthScaleComponent {
    float scale = 1.0f;
};

struct OpacityComponent {
    float opacity = 1.0f;
};

struct IsoValueComponent {
    float value = 0.0f;
};

// Cartesian position in Å (atoms, bond midpoints, labels, polyhedra).
struct CoordinateComponent {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct FractionalCoordinateComponent {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct OriginComponent {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct DirectionComponent {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct NormalizedDirectionComponent {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct SpatialShiftComponent {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct OSDRotationComponent {
    float angle = 0.0f;
};

// Per-axis repeat range (from, to) of a surface, then two bytes that nothing reads (kept so
// that snapshots carry the whole record).
struct RepeatComponent {
    std::int8_t range[3][2] = {{0, 1}, {0, 1}, {0, 1}};
    std::int8_t spare[2] = {0, 1};
};

// 4 × 4 instance transform, column-major.
struct ModelMatrixComponent {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// Kind-specific style word: the AtomStyle of atoms, the coordinate system of boxes, the colour
// style of bonds.
struct UnionStyleComponent {
    std::int32_t style = 0;
};

// One-shot request to the renderer: bit 1 rebuild geometry, bit 2 refresh appearance.
struct UpdateRequestComponent {
    std::int32_t flags = 0;
};

}  // namespace Scene
