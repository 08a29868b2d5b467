// The instanced object vertex shaders: the visible list of the draw (filled by the culling
// pass, the index of each visible instance in the instance array) is indexed by the instance
// index, which includes the command's first instance (level j starts at j × count).
#define OBJECT_VERTEX
#include "Common.glsl"
#include "ObjectPush.glsl"
#include "ObjectVarying.glsl"

// The members the vertex shaders use, read one by one (the 3 × 3 block stays zero): lavapipe
// reads a whole-record copy member by member for every vertex.
InstanceRecord visibleInstance()
{
    InstanceList list = InstanceList(pc.instanceList);
    const uint i = VisibleList(pc.visibleList).indices[uint(gl_InstanceIndex)];
    InstanceRecord r;
    r.entity = list.records[i].entity;
    r.colour = list.records[i].colour;
    r.column0 = list.records[i].column0;
    r.column1 = list.records[i].column1;
    r.column2 = list.records[i].column2;
    r.column3 = list.records[i].column3;
    r.block = float[9](0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    return r;
}

// Places a mesh vertex given in the primitive's unit space with its unit-space normal.
void emitVertex(InstanceRecord r, mat4 transform, vec3 local, vec3 localNormal)
{
    const vec4 scene = transform * vec4(local, 1.0);
    // The inverse transpose of the 3 × 3 part as its cofactor matrix, which differs from it by the
    // determinant only: the sign is kept and the length goes with the normalisation below (and a
    // flat transform gives a finite normal rather than a division by zero).
    const vec3 c0 = transform[0].xyz, c1 = transform[1].xyz, c2 = transform[2].xyz;
    const vec3 k0 = cross(c1, c2), k1 = cross(c2, c0), k2 = cross(c0, c1);
    const vec3 sceneNormal = (dot(c0, k0) < 0.0 ? -1.0 : 1.0) * (mat3(k0, k1, k2) * localNormal);
    gl_Position = view.modelViewProjection * scene;
    vNormal = normalize(mat3(view.modelView) * sceneNormal);
    vViewPosition = (view.modelView * scene).xyz;
    vColour = unpackUnorm4x8(r.colour);
    vEntity = r.entity;
    vFlags = instanceFlags(r);
    vSide = -1.0;
    vSecondColour = vColour;
}

// The 16-bit mesh formats: three halves per vec3, two per 32-bit word.
vec3 halfPosition(uvec2 words) { return vec3(unpackHalf2x16(words.x), unpackHalf2x16(words.y).x); }
vec3 halfNormal(uvec2 words, uint last) { return vec3(unpackHalf2x16(words.y).y, unpackHalf2x16(last)); }
