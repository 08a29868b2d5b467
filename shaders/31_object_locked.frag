// Members 0 to 4 of an object pipeline set (smooth shading), lock-bitmap store.
#version 460

#include "include/ObjectFragment.glsl"

void main() { writeObjectFragment(vNormal, vSide > 0.0 ? vSecondColour : vColour); }
