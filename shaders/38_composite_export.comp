// Composition of an exported view (16-bit target, no hover or cursor effects).
#version 460
#define COMPOSITE_EXPORT
#include "include/Composite.glsl"
