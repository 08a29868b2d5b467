// The 128-byte push block of the object pipelines and the set-0 bindings they share.
layout(push_constant, scalar) uniform ObjectPush {
    uint pass;            // 1 opaque, 0 transparent
    uint width;
    uint height;
    uint pixelCount;      // width × height: the per-pixel list heads of the store
    uint capacity;        // fragment records of the store
    uint eight;
    uint subPass;         // ellipsoid sub-pass 0, 1 or 2
    uint cylinderSegments; // segment counts of the four cylinder meshes, level 0 in bits 24-31
    uint64_t visibleList; // VisibleList of the current draw (the surfaces' parameter block)
    mat4 surfaceTransform;
    uint64_t instanceList; // InstanceList the visible list indexes
    uint reserved[4];
} pc;

layout(set = 0, binding = 1, scalar) uniform ViewBlock { ViewData view; };
layout(set = 0, binding = 4, scalar) uniform HighlightBlock { HighlightData highlight; };
