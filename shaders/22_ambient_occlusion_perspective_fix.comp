// Ambient occlusion of a perspective view (the variant that avoids 16-bit arithmetic).
#version 460
#define AO_PERSPECTIVE
#include "include/AmbientOcclusion.glsl"
