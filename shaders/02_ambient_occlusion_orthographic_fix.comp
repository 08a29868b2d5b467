// Ambient occlusion of an orthographic view (the variant that avoids 16-bit arithmetic).
#version 460
#include "include/AmbientOcclusion.glsl"
