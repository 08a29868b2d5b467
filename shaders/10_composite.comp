// Composition of an on-screen view.
#version 460
#include "include/Composite.glsl"
