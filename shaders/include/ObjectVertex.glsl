// The instanced object vertex shaders: the visible list of the draw (filled by the culling
// pass, one copy of the instance record per visible instance) is indexed by the instance index,
// which includes the command's first instance (level j starts at j × count).
#define OBJECT_VERTEX
#include "Common.glsl"
#include "ObjectPush.glsl"
#include "ObjectVarying.glsl"

InstanceRecord visibleInstance() { return InstanceList(pc.visibleList).records[gl_InstanceIndex]; }

// Places a mesh vertex given in the primitive's unit space with its unit-space normal.
void emitVertex(InstanceRecord r, mat4 transform, vec3 local, vec3 localNormal)
{
    const vec4 scene = transform * vec4(local, 1.0);
    const mat3 basis = mat3(transform);
    const vec3 sceneNormal = transpose(inverse(basis)) * localNormal;
    gl_Position = view.modelViewProjection * scene;
    vNormal = normalize(mat3(view.modelView) * sceneNormal);
    vViewPosition = (view.modelView * scene).xyz;
    vColour = unpackUnorm4x8(r.colour);
    vEntity = r.entity;
    vFlags = instanceFlags(r);
}

// The 16-bit mesh formats: three halves per vec3, two per 32-bit word.
vec3 halfPosition(uvec2 words) { return vec3(unpackHalf2x16(words.x), unpackHalf2x16(words.y).x); }
vec3 halfNormal(uvec2 words, uint last) { return vec3(unpackHalf2x16(words.y).y, unpackHalf2x16(last)); }
