// Ambient occlusion of a perspective view.
#version 460
#define AO_PERSPECTIVE
#include "include/AmbientOcclusion.glsl"
