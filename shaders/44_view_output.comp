// View output of an on-screen view.
#version 460
#include "include/ViewOutput.glsl"
