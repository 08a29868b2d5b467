// Marching cubes, counting run: the vertex count of each level.
#version 460
#extension GL_EXT_shader_explicit_arithmetic_types_int8 : require
#extension GL_EXT_shader_explicit_arithmetic_types_int16 : require
#include "include/SurfaceExtract.glsl"
