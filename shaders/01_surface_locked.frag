// Surfaces: the level's colour and opacity from the vertex stage; lock-bitmap store.
#version 460

#include "include/ObjectFragment.glsl"

void main() { writeObjectFragment(vNormal, vColour); }
