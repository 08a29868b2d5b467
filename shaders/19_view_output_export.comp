// View output of an exported view (16-bit export target).
#version 460
#define VIEW_OUTPUT_EXPORT
#include "include/ViewOutput.glsl"
