// Culling without level of detail: every visible instance takes level 0.
#version 460
#include "include/Cull.glsl"
