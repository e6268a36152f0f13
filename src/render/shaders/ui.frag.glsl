#version 300 es
// Flat rects, glyphs (coverage from the atlas's red channel) and the procedural
// sprites, each shape a signed distance in pixels so its edge stays crisp at any size.
// Modes are the kUi* ids (shader_ids.list, render::UiShape): an arrow points along +y of
// the local frame (the CPU turns the frame); a dim is a flat rect, its hole cut out as geometry.
precision mediump float;

in vec2 vUv;
in vec4 vColor;
in float vMode;
in vec4 vShape;

uniform sampler2D uAtlas;
// Turned masks: each maps framebuffer pixels into its own frame, where it covers
// [0, w) x [0, h): p' = (m.x * x + m.z * y + s.x, m.y * x + m.w * y + s.y), (w, h) = s.zw.
uniform int uClipCount;
uniform highp vec4 uClipMap[2];
uniform highp vec4 uClipShift[2];

out vec4 fragColor;

float RoundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

// Coverage of a pixel by the inside (d < 0) of a distance field in pixels.
float Cover(float d) {
    return clamp(0.5 - d, 0.0, 1.0);
}

// Source-over of a layer onto what the shape has so far (premultiplied-free: rgb, a).
vec4 Over(vec4 under, vec3 rgb, float a) {
    float outA = a + under.a * (1.0 - a);
    vec3 outRgb = outA > 0.0 ? (rgb * a + under.rgb * under.a * (1.0 - a)) / outA : rgb;
    return vec4(outRgb, outA);
}

void main() {
    for (int i = 0; i < uClipCount; ++i) {
        highp vec2 f = gl_FragCoord.xy;
        highp vec2 q = vec2(uClipMap[i].x * f.x + uClipMap[i].z * f.y, uClipMap[i].y * f.x + uClipMap[i].w * f.y) +
                       uClipShift[i].xy;
        if (q.x < 0.0 || q.y < 0.0 || q.x >= uClipShift[i].z || q.y >= uClipShift[i].w) discard;
    }
    int mode = int(vMode + 0.5);
    vec2 p = vShape.xy;
    vec2 h = vShape.zw;
    float m = min(h.x, h.y);
    vec4 c = vColor;
    if (mode == kUiText) {
        c.a *= texture(uAtlas, vUv).r;
    } else if (mode == kUiPanel) {
        // A rounded panel, a little lighter at the top, with a light rim.
        float r = min(m * 0.35, 12.0);
        float d = RoundedBox(p, h, r);
        vec3 base = c.rgb * (1.0 + 0.18 * clamp(p.y / max(h.y, 1.0), -1.0, 1.0));
        vec3 rim = mix(c.rgb, vec3(1.0), 0.35);
        c.rgb = mix(rim, base, Cover(d + 2.0));
        c.a *= Cover(d);
    } else if (mode == kUiCircle) {
        c.a *= Cover(length(p) - m);
    } else if (mode == kUiRing || mode == kUiHole) {
        // An outline along the inside of the rect, 3 pixels (4 for a tutorial's hole).
        float w = mode == kUiHole ? 4.0 : 3.0;
        float d = RoundedBox(p, h, min(m * 0.35, 14.0));
        c.a *= Cover(abs(d + w * 0.5) - w * 0.5);
    } else if (mode == kUiArrow) {
        // A disc in the colour with a white chevron.
        float R = m;
        vec4 shape = vec4(c.rgb, Cover(length(p) - R));
        vec2 q = vec2(abs(p.x), p.y);
        vec2 n = normalize(vec2(0.75, 0.5));
        // Between two wedges along the direction, cut square at the arms' ends.
        float outer = dot(q - vec2(0.0, 0.42 * R), n);
        float inner = dot(q - vec2(0.0, 0.02 * R), n);
        float chevron = max(max(outer, -inner), -(p.y + 0.38 * R));
        shape = Over(shape, vec3(1.0), Cover(chevron) * shape.a);
        c = vec4(shape.rgb, shape.a * c.a);
    } else if (mode == kUiToggleOn || mode == kUiToggleOff) {
        // A switch: the track, and the knob at the end its state names.
        bool on = mode == kUiToggleOn;
        float th = min(h.y * 0.42, h.x * 0.45);
        vec2 track = vec2(min(h.x * 0.92, th * 2.4), th);
        float d = RoundedBox(p, track, th);
        vec3 trackRgb = on ? c.rgb : vec3(0.12, 0.13, 0.14);
        vec4 shape = vec4(trackRgb, Cover(d));
        // The off track gets a visible edge so it reads as a switch on a dark room.
        if (!on) shape = Over(shape, vec3(0.45), Cover(abs(d + 1.0) - 1.0));
        vec2 knob = vec2((on ? 1.0 : -1.0) * (track.x - th), 0.0);
        float k = length(p - knob) - th * 0.78;
        shape = Over(shape, on ? vec3(1.0) : vec3(0.55), Cover(k));
        c = vec4(shape.rgb, shape.a * c.a);
    }
    fragColor = vec4(pow(c.rgb, vec3(1.0 / 2.2)), c.a);
}
