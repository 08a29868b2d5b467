#ifndef SCENE_NORMAL_GLSL
#define SCENE_NORMAL_GLSL
// Attachment 0 of the opaque pass, as objects write it: the view-space normal's x and y lifted
// into red and green, blue 1, alpha the lighting level (1 lit, 2/3 unlit). The attachment is
// cleared to 0, and a multisample resolve averages an edge pixel's samples: blue then tells how
// much of the pixel objects cover, and red, green and alpha are scaled by that share. What is
// seen faces the viewer, so the decoded z is taken non-negative.
vec4 encodeSceneNormal(vec3 n, bool lit) { return vec4(n.xy * 0.5 + 0.5, 1.0, lit ? 1.0 : 2.0 / 3.0); }

float sceneCoverage(vec4 encoded) { return clamp(encoded.b, 0.0, 1.0); }

vec3 decodeSceneNormal(vec4 encoded)
{
    const vec2 xy = clamp(encoded.rg / max(encoded.b, 1e-6) * 2.0 - 1.0, -1.0, 1.0);
    const float zz = 1.0 - dot(xy, xy);
    return zz > 0.0 ? vec3(xy, sqrt(zz)) : normalize(vec3(xy, 1e-6));
}

#endif
