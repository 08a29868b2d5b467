// What the object vertex shaders hand to the object fragment shaders.
#ifdef OBJECT_VERTEX
#define VARYING out
#else
#define VARYING in
#endif
layout(location = 0) VARYING vec3 vNormal;     // view space
layout(location = 1) VARYING vec4 vColour;
layout(location = 2) flat VARYING uint vEntity;
layout(location = 3) flat VARYING uint vFlags; // render flags in bits 16 to 23
layout(location = 4) VARYING vec3 vViewPosition;
// A two-coloured bond cylinder: vSide is its local z (the second colour where it is above 0),
// vSecondColour that colour; every other object writes vSide = -1.
layout(location = 5) VARYING float vSide;
layout(location = 6) flat VARYING vec4 vSecondColour;
#undef VARYING
