// Marching cubes, generating run with 12-byte vertices (six halves).
#version 460
#extension GL_EXT_shader_explicit_arithmetic_types_int8 : require
#extension GL_EXT_shader_explicit_arithmetic_types_int16 : require
#define SURFACE_GENERATE
#define SURFACE_HALF
#include "include/SurfaceExtract.glsl"
