#version 300 es
// UI quads in framebuffer pixels (bottom-left origin), batched with their colour and
// whether they sample the glyph atlas.
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aTextured;

uniform vec2 uScreen;

out vec2 vUv;
out vec4 vColor;
out float vTextured;

void main() {
    vUv = aUv;
    vColor = aColor;
    vTextured = aTextured;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
