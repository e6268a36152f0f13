// Mesh generation; see meshes.h. Display geometry only, so <cmath> trig is fine here.
#include "render/meshes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace render {

namespace {

constexpr float kPi = 3.14159265f;

void Vertex(MeshData& m, float x, float y, float z, float nx, float ny, float nz, float u, float v) {
    m.vertices.insert(m.vertices.end(), {x, y, z, nx, ny, nz, u, v});
}

std::uint32_t Base(const MeshData& m) {
    return static_cast<std::uint32_t>(m.vertexCount());
}

void QuadIndices(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A unit circle's wall from y 0 to y `to` (uv.y 0 to 1), normals out of the axis times
// `outward` (-1: seen from inside).
void RingWall(MeshData& m, int segments, float to, float outward) {
    const std::uint32_t base = Base(m);
    for (int s = 0; s <= segments; ++s) {
        const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
        const float x = std::cos(a), z = std::sin(a);
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        Vertex(m, x, 0, z, outward * x, 0, outward * z, u, 0);
        Vertex(m, x, to, z, outward * x, 0, outward * z, u, 1);
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
        QuadIndices(m, base + 2 * s, base + 2 * s + 1, base + 2 * s + 3, base + 2 * s + 2);
}

// A unit disc at height y facing up; uv spans its square.
void UpCap(MeshData& m, int segments, float y) {
    const std::uint32_t centre = Base(m);
    Vertex(m, 0, y, 0, 0, 1, 0, 0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
        const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
        Vertex(m, std::cos(a), y, std::sin(a), 0, 1, 0, 0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

} // namespace

MeshKind KindForMeshName(const std::string& name) {
    std::string n = name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    if (n == "cloth") return MeshKind::Cloth;
    if (n == "cushion") return MeshKind::Cushion;
    if (n == "rail") return MeshKind::Rail;
    if (n == "pockethole") return MeshKind::PocketHole;
    if (n == "ball") return MeshKind::Ball;
    if (n == "cue") return MeshKind::Cue;
    if (n == "table_overlay") return MeshKind::TableOverlay;
    if (n == "table_grid") return MeshKind::TableGrid;
    if (n == "jaw") return MeshKind::Jaw;
    return MeshKind::Unknown;
}

namespace meshes {

MeshData Sphere(int segments, int rings) {
    MeshData m;
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        const float theta = v * kPi;
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float phi = u * 2.0f * kPi;
            const float x = std::sin(theta) * std::cos(phi);
            const float y = std::cos(theta);
            const float z = std::sin(theta) * std::sin(phi);
            Vertex(m, x, y, z, x, y, z, u, v);
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            QuadIndices(m, a, a + row, a + row + 1, a + 1);
        }
    return m;
}

MeshData Quad() {
    MeshData m;
    Vertex(m, -0.5f, 0, -0.5f, 0, 1, 0, 0, 0);
    Vertex(m, 0.5f, 0, -0.5f, 0, 1, 0, 1, 0);
    Vertex(m, 0.5f, 0, 0.5f, 0, 1, 0, 1, 1);
    Vertex(m, -0.5f, 0, 0.5f, 0, 1, 0, 0, 1);
    QuadIndices(m, 0, 1, 2, 3);
    return m;
}

MeshData Box() {
    MeshData m;
    // Each face: its normal and two axes spanning it.
    const std::array<std::array<float, 9>, 6> faces{{
        {1, 0, 0, 0, 1, 0, 0, 0, 1},
        {-1, 0, 0, 0, 1, 0, 0, 0, -1},
        {0, 1, 0, 0, 0, 1, 1, 0, 0},
        {0, -1, 0, 0, 0, -1, 1, 0, 0},
        {0, 0, 1, 1, 0, 0, 0, 1, 0},
        {0, 0, -1, -1, 0, 0, 0, 1, 0},
    }};
    for (const auto& f : faces) {
        const std::uint32_t b = Base(m);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            const float x = 0.5f * (f[0] + c[0] * f[3] + c[1] * f[6]);
            const float y = 0.5f * (f[1] + c[0] * f[4] + c[1] * f[7]);
            const float z = 0.5f * (f[2] + c[0] * f[5] + c[1] * f[8]);
            Vertex(m, x, y, z, f[0], f[1], f[2], 0.5f + 0.5f * c[0], 0.5f + 0.5f * c[1]);
        }
        QuadIndices(m, b, b + 1, b + 2, b + 3);
    }
    return m;
}

MeshData Disc(int segments) {
    MeshData m;
    UpCap(m, segments, 0.0f);
    return m;
}

MeshData Cylinder(int segments) {
    MeshData m;
    RingWall(m, segments, 1.0f, 1.0f);
    UpCap(m, segments, 1.0f);
    return m;
}

MeshData Cushion() {
    // The profile, going round: the undercut below the nose, the bed, the back, the top,
    // and the rubber's rounded nose a ball's edge meets. The nose is a quarter circle
    // (centre (1, 3.6), radius 1) with a normal per vertex, so the lamp's light slides
    // smoothly over it and reads as a rounded edge, not as facets; the flat faces keep
    // their own normals. Convex, so a fan closes the ends.
    struct Point {
        float x, y, nx, ny;
    };
    constexpr int kNoseSteps = 8;
    std::vector<Point> nose; // from the nose line (x = 0) up to the flat top
    nose.push_back({0.0f, 3.6f, -1.0f, 0.0f});
    for (int i = 1; i < kNoseSteps; ++i) {
        const float a = kPi - 0.5f * kPi * static_cast<float>(i) / static_cast<float>(kNoseSteps);
        nose.push_back({1.0f + std::cos(a), 3.6f + std::sin(a), std::cos(a), std::sin(a)});
    }
    nose.push_back({1.0f, 4.6f, 0.0f, 1.0f});
    MeshData m;
    auto side = [&m](Point a, Point b, float anx, float any, float bnx, float bny) {
        const std::uint32_t base = Base(m);
        Vertex(m, a.x, a.y, -0.5f, anx, any, 0, 0, 0);
        Vertex(m, b.x, b.y, -0.5f, bnx, bny, 0, 1, 0);
        Vertex(m, b.x, b.y, 0.5f, bnx, bny, 0, 1, 1);
        Vertex(m, a.x, a.y, 0.5f, anx, any, 0, 0, 1);
        QuadIndices(m, base, base + 1, base + 2, base + 3);
    };
    auto flat = [&side](Point a, Point b) {
        // Outward normal of edge a->b: the profile runs clockwise seen from +z.
        float nx = b.y - a.y, ny = a.x - b.x;
        const float len = std::sqrt(nx * nx + ny * ny);
        side(a, b, nx / len, ny / len, nx / len, ny / len);
    };
    const Point undercut{1.4f, 0.0f, 0, 0}, backBottom{5.0f, 0.0f, 0, 0}, backTop{5.0f, 4.6f, 0, 0};
    flat(nose.front(), undercut);
    flat(undercut, backBottom);
    flat(backBottom, backTop);
    flat(backTop, nose.back());
    for (std::size_t i = nose.size() - 1; i > 0; --i)
        side(nose[i], nose[i - 1], nose[i].nx, nose[i].ny, nose[i - 1].nx, nose[i - 1].ny);
    std::vector<Point> profile{nose.front(), undercut, backBottom, backTop};
    for (std::size_t i = nose.size() - 1; i > 0; --i)
        profile.push_back(nose[i]);
    for (float z : {-0.5f, 0.5f}) {
        const std::uint32_t base = Base(m);
        for (const auto& p : profile)
            Vertex(m, p.x, p.y, z, 0, 0, z < 0 ? -1.0f : 1.0f, p.x / 5.0f, p.y / 5.0f);
        for (std::uint32_t i = 1; i + 1 < profile.size(); ++i)
            m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
    }
    return m;
}

MeshData PocketWell(int segments) {
    MeshData m;
    // The wall, seen from inside: uv.y 0 at the rim, 1 down; then the drop's floor.
    RingWall(m, segments, -1.0f, -1.0f);
    UpCap(m, segments, -1.0f);
    return m;
}

MeshData Cue(int segments) {
    constexpr float kLength = 145.0f, kTip = 0.475f, kButt = 1.45f;
    // Rings along the cue: the tip's face, then stations where the colours change.
    const std::array<float, 8> stations{0.0f, 1.1f, 3.0f, 40.0f, 95.0f, 97.0f, 130.0f, kLength};
    MeshData m;
    for (float d : stations) {
        const float r = kTip + (kButt - kTip) * (d / kLength);
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float a = u * 2.0f * kPi;
            const float x = std::cos(a), y = std::sin(a);
            Vertex(m, x * r, y * r, -d, x, y, 0, u, d);
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t i = 0; i + 1 < stations.size(); ++i)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = i * row + s;
            QuadIndices(m, a, a + 1, a + row + 1, a + row);
        }
    // Caps: the tip's round face and the butt's end.
    for (int end = 0; end < 2; ++end) {
        const float d = end == 0 ? 0.0f : kLength;
        const float r = end == 0 ? kTip : kButt;
        const float nz = end == 0 ? 1.0f : -1.0f;
        const std::uint32_t centre = Base(m);
        Vertex(m, 0, 0, -d, 0, 0, nz, 0.5f, d);
        for (int s = 0; s <= segments; ++s) {
            const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
            Vertex(m, std::cos(a) * r, std::sin(a) * r, -d, 0, 0, nz, 0.5f, d);
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
            m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
    return m;
}

} // namespace meshes
} // namespace render
