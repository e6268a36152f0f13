#version 300 es
// UI quads in framebuffer pixels (bottom-left origin), batched with their colour, their
// mode (flat, glyph or one of the shapes in ui_sprites.h) and, for shapes, the
// fragment's offset from the shape's centre and the shape's half size in pixels.
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
layout(location = 4) in vec4 aShape; // local offset xy, half size zw

uniform vec2 uScreen;

out vec2 vUv;
out vec4 vColor;
out float vMode;
out vec4 vShape;

void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    vShape = aShape;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
