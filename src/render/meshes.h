// The meshes the renderer draws, generated in code as plain vertex data (so they can
// be checked without a GL context). Vertices are position, normal, uv (8 floats).
//
//   render::MeshData ball = render::meshes::Sphere(32, 24);   // radius 1
//   render::MeshKind kind = render::KindForMeshName("Cushion");
//
// Sizes come through the objects' transforms: the scene scales a unit mesh to what it
// needs, except the cushion profile and the cue, which are modelled in table units
// (centimetres) and only stretched along their length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

struct MeshData {
    std::vector<float> vertices;        // x y z  nx ny nz  u v
    std::vector<std::uint32_t> indices; // triangles
    std::size_t vertexCount() const { return vertices.size() / 8; }
};

// What a MeshRenderer's mesh name asks for (case does not matter: "ball" == "Ball").
enum class MeshKind { Unknown, Cloth, Cushion, Rail, PocketHole, Ball, Cue, TableOverlay, TableGrid, Jaw };
MeshKind KindForMeshName(const std::string& name);

namespace meshes {
// Radius 1 about the origin.
MeshData Sphere(int segments, int rings);
// 1 x 1 in the x-z plane at y = 0, facing up; uv across it.
MeshData Quad();
// 1 x 1 x 1 about the origin.
MeshData Box();
// Radius 1 in the x-z plane at y = 0, facing up; uv spans the disc's square.
MeshData Disc(int segments);
// An upright cylinder of radius 1 from y = 0 to y = 1 with its top cap (a jaw's
// rounded end, standing on the bed).
MeshData Cylinder(int segments);
// A cushion's cross-section: nose at x = 0 (3.6 cm above the bed at y = 0), rounded
// up to its top at 4.6 cm, running off the bed along +x to its back at x = 5, extruded
// from z = -0.5 to 0.5.
MeshData Cushion();
// A pocket's hole, open at the top: the wall of radius 1 from the rim at y = 0 down to
// its floor at y = -1, both facing into the hole (the camera is always inside it).
MeshData PocketWell(int segments);
// A cue 145 cm long: tip at the origin, butt along -z, tapering from a 0.95 cm tip to
// a 2.9 cm butt. uv.y is the distance from the tip in cm.
MeshData Cue(int segments);
} // namespace meshes

} // namespace render
