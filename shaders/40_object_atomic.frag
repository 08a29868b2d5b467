// Members 0 to 4 of an object pipeline set (smooth shading), 64-bit atomic store.
#version 460
#define STORE_ATOMIC64
#include "include/ObjectFragment.glsl"

void main() { writeObjectFragment(vNormal, vSide > 0.0 ? vSecondColour : vColour); }
