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
#undef VARYING
