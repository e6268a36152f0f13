#version 300 es
// Images are flat colour; text takes its coverage from the glyph atlas's red channel.
precision mediump float;

in vec2 vUv;
in vec4 vColor;
in float vTextured;

uniform sampler2D uAtlas;

out vec4 fragColor;

void main() {
    float coverage = vTextured > 0.5 ? texture(uAtlas, vUv).r : 1.0;
    fragColor = vec4(pow(vColor.rgb, vec3(1.0 / 2.2)), vColor.a * coverage);
}
