#version 300 es
// The table, balls and cue: one source, compiled once for each surface, SURFACE being one
// of the kMesh* ids (shader_ids.list; the build puts them after the #version line, the
// renderer defines SURFACE). Each program holds only its surface's code: a software
// rasteriser runs every branch a uniform could pick, and one program for all surfaces
// drew the phone-sized page at a fifth of this frame rate in software. The grid assist
// draws lines across the bed at sixteenths of its length, eighths of its width.
// Colours are linear; the output is gamma-encoded.
precision highp float;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;

uniform vec4 uColor;
uniform vec3 uCameraPosition;
uniform float _Alpha;

// Balls on the table, for the soft contact shadows on the cloth: centre and radius.
const int kMaxBalls = 24;
uniform vec4 uBalls[kMaxBalls];
uniform int uBallCount;
uniform float uBedHeight;

// The pockets' wells: centre x, z, radius, floor y. The bed and the rails are cut away
// inside each, down to its floor, so the well's own wall shows there.
const int kMaxPockets = 6;
uniform vec4 uPockets[kMaxPockets];
uniform int uPocketCount;
uniform float uPocketReachZ; // no well comes nearer the middle line (z = 0) than this

// Cloth markings, table units (absent on cushion cloth: uMarkings = 0).
uniform int uMarkings;
uniform float _BaulkX;
uniform float _DRadius;
uniform float _HalfWidth;
uniform vec4 _Spots0; // two spots per vector: (x0, y0, x1, y1)
uniform vec4 _Spots1;
uniform vec4 _Spots2;

// Assist lines: origins and negated world yaws in degrees, widths (0 hides a line).
uniform float _X;
uniform float _Y;
uniform float _AimRotation;
uniform float _X1;
uniform float _Y1;
uniform float _PotRotation;
uniform float _AimLineWidth;
uniform float _PotLineWidth;

out vec4 fragColor;

// The lamp over the table: a glowing rect facing down, its centre over the table's
// centre (table_visuals.h sizes the lamp's mesh to the same rect: keep them equal).
const float kLampY = 237.4; // the bed (-2.6) + 240
const vec2 kLampHalf = vec2(100.0, 45.0);
// How far past the lamp's edge the light on the cloth has halved: the table's middle
// is brighter than its cushions, and the room round it is dim.
const float kLampSpread = 150.0;
float Hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

float ValueNoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = Hash(i), b = Hash(i + vec2(1.0, 0.0));
    float c = Hash(i + vec2(0.0, 1.0)), d = Hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}

// The lamp's reflection seen along the view's mirror ray: 1 inside the rect, fading over
// `soft` cm past its edge (a tight fade gives a sharp rectangular highlight).
float LampReflection(vec3 n, vec3 v, float soft) {
    vec3 r = reflect(-v, n);
    if (r.y <= 0.01) return 0.0;
    vec3 hit = vWorld + r * ((kLampY - vWorld.y) / r.y);
    float outside = length(max(abs(hit.xz) - kLampHalf, vec2(0.0)));
    return 1.0 - smoothstep(0.0, soft, outside);
}

// Diffuse light from the lamp's nearest point, falling off with distance and with the
// distance past the rect, and its reflection; plus the room's ambient.
vec3 Light(vec3 base, vec3 n, float shininess, float gloss) {
    vec3 v = normalize(uCameraPosition - vWorld);
    vec3 nearest = vec3(clamp(vWorld.x, -kLampHalf.x, kLampHalf.x), kLampY, clamp(vWorld.z, -kLampHalf.y, kLampHalf.y));
    vec3 toLamp = nearest - vWorld;
    float dist = max(length(toLamp), 1.0);
    vec3 l = toLamp / dist;
    float past = length(max(abs(vWorld.xz) - kLampHalf * 0.6, vec2(0.0))) / kLampSpread;
    float falloff = 1.0 / (1.0 + dist * dist * 0.000005) / (1.0 + past * past);
    float diffuse = max(dot(n, l), 0.0);
    // Sharp for a glossy surface, broad for a dull one.
    float shine = LampReflection(n, v, 600.0 / max(shininess, 1.0)) * gloss;
    return base * 0.14 + (base * diffuse * 1.05 + vec3(shine)) * falloff;
}

// 1 on a band of the given width around distance 0, antialiased by the pixel footprint.
float Band(float distance, float width) {
    float aa = fwidth(distance) * 0.75 + 0.0001;
    return 1.0 - smoothstep(width * 0.5 - aa, width * 0.5 + aa, abs(distance));
}

float Markings(vec2 p) {
    float line = 0.25; // chalk lines are about 2.5 mm
    float m = 0.0;
    if (abs(p.y) <= _HalfWidth) m = max(m, Band(p.x - _BaulkX, line));
    vec2 d = p - vec2(_BaulkX, 0.0);
    if (p.x <= _BaulkX) m = max(m, Band(length(d) - _DRadius, line));
    vec2 spots[6] = vec2[6](_Spots0.xy, _Spots0.zw, _Spots1.xy, _Spots1.zw, _Spots2.xy, _Spots2.zw);
    for (int i = 0; i < 6; ++i) {
        float r = length(p - spots[i]);
        float aa = fwidth(r) + 0.0001;
        m = max(m, 1.0 - smoothstep(0.45 - aa, 0.45 + aa, r));
    }
    return m;
}

float ContactShadow(vec3 p) {
    float lit = 1.0;
    for (int i = 0; i < kMaxBalls; ++i) {
        if (i >= uBallCount) break;
        vec4 b = uBalls[i];
        // A ball lifted off (or sunk below) the bed casts a fainter shadow.
        float height = abs(b.y - b.w - p.y);
        float d = length(p.xz - b.xz) / b.w;
        float s = (1.0 - smoothstep(0.0, 1.6, d)) * 0.75 / (1.0 + height * 0.3);
        // The lamp's soft shadow: wider and fainter, the lamp being a broad rect.
        float soft = (1.0 - smoothstep(0.4, 2.8, d)) * 0.3 / (1.0 + height * 0.15);
        lit *= (1.0 - s) * (1.0 - soft);
    }
    return lit;
}

bool OverPocket(vec3 p) {
    if (abs(p.z) < uPocketReachZ) return false;
    for (int i = 0; i < kMaxPockets; ++i) {
        if (i >= uPocketCount) break;
        vec4 w = uPockets[i];
        // A hair inside the circle: the wall is a polygon whose chords lie within it.
        if (p.y > w.w + 0.01 && length(p.xz - w.xy) < w.z * 0.996) return true;
    }
    return false;
}

// An aid the player switched on stays readable at every zoom: never narrower than
// kMinLinePixels on screen (a fixed width on the bed thins below a pixel towards the far
// end when down on the shot, and fades into the cloth).
const float kMinLinePixels = 3.0;

float LineCoverage(vec2 p, vec2 origin, float negatedYaw, float width) {
    float yaw = radians(-negatedYaw);
    vec2 dir = vec2(sin(yaw), cos(yaw));
    vec2 rel = p - origin;
    float along = dot(rel, dir);
    float across = rel.x * dir.y - rel.y * dir.x;
    // Before any branch: derivatives are only defined where the whole quad runs them.
    float perPixel = fwidth(across);
    if (width <= 0.0 || along < 0.0) return 0.0;
    return Band(across, max(width, kMinLinePixels * perPixel));
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 base = uColor.rgb;
    float alpha = uColor.a * _Alpha;
    vec3 color;
    // Cut late, after the derivatives every branch takes: the whole quad must run them.
    bool cut = false;
#if SURFACE == kMeshCloth
    cut = uMarkings == 1 && OverPocket(vWorld);
    // The nap: fibres laid along the length, a fine grain and a faint sheen that
    // changes as the view runs with or against them.
    vec2 p = vWorld.xz;
    float grain = ValueNoise(vec2(p.x * 0.35, p.y * 2.5)) * 0.6 + ValueNoise(p * 6.0) * 0.4;
    vec3 cloth = base * (0.94 + 0.1 * grain);
    vec3 v = normalize(uCameraPosition - vWorld);
    cloth *= 1.0 + 0.06 * v.x;
    color = Light(cloth, n, 8.0, 0.015);
    if (uMarkings == 1) color = mix(color, vec3(0.85, 0.88, 0.85) * 0.75, Markings(p) * 0.8);
    color *= ContactShadow(vWorld);
#elif SURFACE == kMeshBall
    vec3 v = normalize(uCameraPosition - vWorld);
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
    // The lamp's sharp highlight, then the soft reflection of it and of the room.
    color = Light(base, n, 400.0, 1.4);
    color += vec3(0.12) * LampReflection(n, v, 120.0);
    vec3 env = mix(vec3(0.02, 0.08, 0.03), vec3(0.06), clamp(n.y * 0.5 + 0.5, 0.0, 1.0));
    color = mix(color, env + color * 0.5, fresnel * 0.5);
    // Shadowed underside where the ball meets the cloth.
    color *= mix(0.45, 1.0, smoothstep(-0.9, -0.2, n.y));
#elif SURFACE == kMeshPocket
    if (n.y > 0.5) {
        // The drop's floor, deep down: the dark hole and the net's cords catching a
        // little light.
        vec2 q = (vUv - vec2(0.5)) * 2.0;
        float r = length(q);
        vec2 cell = abs(fract(q * 5.0) - 0.5);
        float cord = 1.0 - smoothstep(0.04, 0.1, min(cell.x, cell.y));
        vec3 net = vec3(0.03, 0.025, 0.02) * cord * (1.0 - smoothstep(0.2, 0.9, r));
        color = vec3(0.003) + net;
    } else {
        // The wall, uv.y 0 at the rim to 1 at the floor: a leather lip at the rim
        // that catches the lamp, then the light dying away down the drop.
        float down = vUv.y;
        float lip = 1.0 - smoothstep(0.06, 0.1, down);
        vec3 wall = mix(vec3(0.012, 0.011, 0.01), vec3(0.07, 0.035, 0.016), lip);
        float fade = (1.0 - down) * (1.0 - down);
        color = Light(wall, n, 30.0, 0.08 * lip) * fade;
    }
#elif SURFACE == kMeshCushion
    // Cloth over a rubber nose. Height over the bed: 0 at the bed to 4.6 at the top.
    float h = vWorld.y - uBedHeight;
    vec3 cloth = base * (0.94 + 0.1 * ValueNoise(vWorld.xz * 6.0));
    color = Light(cloth, n, 14.0, 0.04);
    // The rounded nose catches the lamp: a lit band along the top edge, where the
    // surface turns from facing the bed to facing up. A jaw's upright wall has no
    // rounding in its mesh, so its band comes from the height.
    float crest = smoothstep(0.2, 0.65, n.y) * (1.0 - smoothstep(0.85, 0.99, n.y));
    crest = max(crest, smoothstep(4.0, 4.55, h) * (1.0 - abs(n.y)));
    color *= 1.0 + 1.1 * crest;
    // The undercut's foot, in the nose's shadow: a dark line where it meets the bed.
    color *= mix(0.2, 1.0, smoothstep(0.1, 1.0, h));
    color *= ContactShadow(vWorld);
#elif SURFACE == kMeshCue
    float fromTip = vUv.y;
    vec3 wood;
    if (fromTip < 1.1) wood = vec3(0.05, 0.09, 0.25);        // chalked tip
    else if (fromTip < 3.0) wood = vec3(0.75, 0.72, 0.62);   // brass ferrule
    else if (fromTip < 95.0) wood = vec3(0.62, 0.42, 0.2);   // ash shaft
    else if (fromTip < 97.0) wood = vec3(0.7, 0.55, 0.15);   // joint
    else wood = vec3(0.06, 0.025, 0.015);                   // ebony butt
    wood *= 0.9 + 0.1 * ValueNoise(vec2(vUv.x * 40.0, fromTip * 0.6));
    color = Light(wood * base, n, 40.0, 0.35);
#elif SURFACE == kMeshAssistLines
    vec2 p = vWorld.xz;
    float aim = LineCoverage(p, vec2(_X, _Y), _AimRotation, _AimLineWidth);
    float pot = LineCoverage(p, vec2(_X1, _Y1), _PotRotation, _PotLineWidth);
    float cover = max(aim, pot);
    if (cover <= 0.001) discard;
    color = aim >= pot ? vec3(0.95) : vec3(1.0, 0.85, 0.2);
    alpha *= cover * 0.9;
#elif SURFACE == kMeshGrid
    // uv runs 0..1 over the bed; the lines are a constant 2 pixels wide on screen
    // so the far end of the grid neither vanishes nor blurs into a sheet.
    vec2 cells = vUv * vec2(16.0, 8.0);
    vec2 d = abs(fract(cells + 0.5) - 0.5) / max(fwidth(cells), vec2(1e-4));
    float line = 1.0 - clamp(min(d.x, d.y) - 1.0, 0.0, 1.0);
    if (line <= 0.001) discard;
    color = vec3(0.85, 0.9, 0.85);
    alpha *= line * 0.45;
#elif SURFACE == kMeshMatte
    color = Light(base, n, 1.0, 0.0);
#elif SURFACE == kMeshLamp
    // The glowing underside in a dark green shade.
    color = n.y < -0.5 ? base * 1.4 : vec3(0.004, 0.012, 0.006);
#else
    // Varnished wood: grain along the rail's length and a sharp varnish highlight.
    vec2 p = vWorld.xz;
    cut = OverPocket(vWorld);
    bool alongX = abs(p.y) > kLampHalf.y + 50.0;
    vec2 g = alongX ? vec2(p.x * 0.04, p.y * 1.8 + vWorld.y * 1.8) : vec2(p.y * 0.04, p.x * 1.8 + vWorld.y * 1.8);
    float grain = ValueNoise(g) * 0.6 + ValueNoise(g * vec2(3.0, 5.0)) * 0.4;
    color = Light(base * (0.75 + 0.5 * grain), n, 80.0, 0.06 + 0.04 * grain);
#endif
    if (cut) discard;
    fragColor = vec4(pow(max(color, vec3(0.0)), vec3(1.0 / 2.2)), alpha);
}
