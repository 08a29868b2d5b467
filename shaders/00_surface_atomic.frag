// Surfaces: the level's colour and opacity from the vertex stage; 64-bit atomic store.
#version 460
#define STORE_ATOMIC64
#include "include/ObjectFragment.glsl"

void main() { writeObjectFragment(vNormal, vColour); }
