// Culling with level of detail for orthographic views.
#version 460
#define CULL_LOD
#include "include/Cull.glsl"
