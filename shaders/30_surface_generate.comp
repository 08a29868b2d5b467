// Marching cubes, generating run with 24-byte vertices (position, normal).
#version 460
#extension GL_EXT_shader_explicit_arithmetic_types_int8 : require
#extension GL_EXT_shader_explicit_arithmetic_types_int16 : require
#define SURFACE_GENERATE
#include "include/SurfaceExtract.glsl"
