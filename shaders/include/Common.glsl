// Shared declarations of the built-in shaders: the GPU records the renderer fills (instance
// records, view, highlight and light blocks) and small packing helpers. Every block uses the
// scalar layout (bring-up requires scalarBlockLayout), so offsets are the byte offsets of the
// records as the processor writes them.
#extension GL_EXT_buffer_reference : require
#extension GL_EXT_buffer_reference2 : require
#extension GL_EXT_scalar_block_layout : require
#extension GL_EXT_shader_explicit_arithmetic_types_int64 : require

#include "SceneNormal.glsl"

// The 108-byte per-instance record: entity, packed colour, column-major transform whose
// column 0 row 3 holds the flag word (render flags in bits 16 to 23), and a 3 × 3 block.
struct InstanceRecord {
    uint entity;
    uint colour;
    vec4 column0;
    vec4 column1;
    vec4 column2;
    vec4 column3;
    float block[9];
};

layout(buffer_reference, scalar, buffer_reference_align = 4) buffer InstanceList {
    InstanceRecord records[];
};

// A visible list: the indices into the slot's instance array of the instances that the culling
// pass let through, level j from element j × count on.
layout(buffer_reference, scalar, buffer_reference_align = 4) buffer VisibleList {
    uint indices[];
};

const uint kFlagVisible = 1u << 16;
const uint kFlagSelected = 1u << 17;
const uint kFlagLighting = 1u << 18;

uint instanceFlags(InstanceRecord r) { return floatBitsToUint(r.column0.w); }

mat4 instanceTransform(InstanceRecord r)
{
    // Row 3 of column 0 carries the flag word; the geometric value there is the half in
    // bits 0 to 15 (zero except for ellipsoids, which keep a length there).
    return mat4(vec4(r.column0.xyz, 0.0), r.column1, r.column2, r.column3);
}

float instanceHalfValue(InstanceRecord r) { return unpackHalf2x16(instanceFlags(r) & 0xFFFFu).x; }

// A displacement-ellipsoid record is no plain transform: columns 0 to 2 hold the unit principal
// axes in xyz and the semi-axis lengths in w (length 0 as the half of the flag word), column 3
// the position and the line width. Read as a matrix its last row would turn it projective.
vec3 ellipsoidLengths(InstanceRecord r) { return vec3(instanceHalfValue(r), r.column1.w, r.column2.w); }

// The leading 752 bytes of the camera record: nine matrices, then position, the eye in
// structure coordinates, lookAt, the view vector and the scalar tail read through tailValue.
struct ViewData {
    mat4 projection;
    mat4 inverseProjection;
    mat4 viewProjection;
    mat4 modelViewProjection;
    mat4 view;
    mat4 modelView;
    mat4 model;
    mat4 inverseModel;
    mat4 viewRotation;
    vec3 position;
    vec3 sceneEye;
    vec3 lookAt;
    vec3 viewVector;
    uint tail[32]; // bytes 624 to 751
};

// Tail words by byte offset of the camera record.
const uint kProjectionType = (676u - 624u) / 4u;
const uint kViewportWidth = (680u - 624u) / 4u;
const uint kViewportHeight = (684u - 624u) / 4u;
const uint kNearPlane = (688u - 624u) / 4u;
const uint kFarPlane = (692u - 624u) / 4u;
const uint kGamma = (728u - 624u) / 4u;
const uint kInverseGamma = (732u - 624u) / 4u;
const uint kColorFilter = (736u - 624u) / 4u;

layout(buffer_reference, scalar, buffer_reference_align = 4) readonly buffer ViewRef {
    ViewData data;
};

// The 88-byte highlight block.
struct HighlightData {
    vec4 firstColor;
    vec4 secondColor;
    vec4 hoverColor;
    vec4 inspectionColor;
    vec4 crosshairColor;
    float time;
    uint switches; // bit 0 selections, bit 1 hover effect, bit 2 crosshair
};

layout(buffer_reference, scalar, buffer_reference_align = 4) readonly buffer HighlightRef {
    HighlightData data;
};

// One light of the 1544-byte light block.
struct LightRecord {
    int enabled;
    float intensity;
    vec3 position;
    vec3 colour;
    float ambient;
    float diffuse;
    float specular;
    float shininess;
};

// The selection marking: two colours striped along the screen diagonal, moving with time.
vec3 selectionTint(vec3 colour, HighlightData h, vec2 pixel)
{
    const float stripe = fract((pixel.x + pixel.y) / 16.0 + h.time * 0.25);
    const vec4 mark = stripe < 0.5 ? h.firstColor : h.secondColor;
    return mix(colour, mark.rgb, mark.a * 0.5);
}

// Octahedral encoding of a unit normal into two signed 16-bit values.
uint packNormal(vec3 n)
{
    n /= max(abs(n.x) + abs(n.y) + abs(n.z), 1e-20);
    vec2 e = n.xy;
    if (n.z < 0.0)
        e = (1.0 - abs(n.yx)) * vec2(e.x >= 0.0 ? 1.0 : -1.0, e.y >= 0.0 ? 1.0 : -1.0);
    return packSnorm2x16(e);
}

vec3 unpackNormal(uint packed)
{
    const vec2 e = unpackSnorm2x16(packed);
    vec3 n = vec3(e, 1.0 - abs(e.x) - abs(e.y));
    const float t = max(-n.z, 0.0);
    n.xy += vec2(n.x >= 0.0 ? -t : t, n.y >= 0.0 ? -t : t);
    return normalize(n);
}

float luminance(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
