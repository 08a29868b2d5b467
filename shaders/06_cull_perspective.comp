// Culling with level of detail for perspective views.
#version 460
#define CULL_LOD
#define CULL_PERSPECTIVE
#include "include/Cull.glsl"
