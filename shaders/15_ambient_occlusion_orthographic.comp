// Ambient occlusion of an orthographic view.
#version 460
#include "include/AmbientOcclusion.glsl"
