// The background quad's colour, as the compute background (used for multisampled targets
// without storage-image multisampling).
#version 460
#include "include/Background.glsl"

layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 colour;

void main() { colour = backgroundColour(uv); }
