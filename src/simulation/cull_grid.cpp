// CullGrid: building the grid, its cell edges and clear runs, and the margins (rules in
// cull_grid.h). Nothing here runs in a step: Prepare rebuilds only when the table changed.
#include "simulation/cull_grid.h"

#include <cstring>
#include <typeinfo>

#include "simulation/ball.h"
#include "simulation/colliders.h"
#include "simulation/pocket.h"

namespace Veltrane::Snooker::Physic {

using engine::Vector2;

float LargestSquareWithRootAtMost(float R) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // sqrt(s) <= NaN and sqrt(s) <= R < 0 never hold; s <= −inf neither (s ≥ 0 or NaN).
    if (std::isnan(R) || R < 0.0f) return -inf;
    if (std::isinf(R)) return inf;
    float s = R * R;
    while (s > 0.0f && !(std::sqrt(s) <= R))
        s = std::nextafter(s, 0.0f);
    for (;;) {
        const float up = std::nextafter(s, inf);
        if (!(std::sqrt(up) <= R)) break;
        s = up;
    }
    return s;
}

// How much nearer than r to the segment a ball must truly be for Cushion::Collide to
// report it, for coordinates below 4 kCullCoordinate. The test's d² = |w|² − s² is off
// by at most about 18u(d² + s²), s at most the length along the cushion, so a true
// distance of r + M is still reported above r once 2rM + M² exceeds 40u(len + r + 4)²;
// the foot's own rounding (a few u of the coordinates) is in the 0.01.
double CushionMargin(const Cushion& c, double r) {
    const double ux = static_cast<double>(c.EndCushion.x) - c.StartCushion.x;
    const double uy = static_cast<double>(c.EndCushion.y) - c.StartCushion.y;
    const double len = std::sqrt(ux * ux + uy * uy);
    const double e0 = 40.0 * kRoundoff * (len + r + 4.0) * (len + r + 4.0);
    const double m = r > 0.0 ? std::min(std::sqrt(e0), e0 / (2.0 * r)) : std::sqrt(e0);
    return m + 0.01;
}
// The same for a distance-to-centre test against reach R: one rounded difference,
// two squares, a sum and a root, a few u relative.
double CircleMargin(double R) {
    return 8.0 * kRoundoff * R + 1.0e-3;
}

// The grid is exact because it only ever over-reports: a collider's bit is set in
// every cell within (largest radius + kContactMargin + one cell) of the collider's
// bounding box, the extra cell covering the rounding of the cell index. A ball the
// collider can be reported touching lies within radius + kContactMargin of it (the
// margin bounds the tests' rounding), hence in a cell with the bit set. Outside the
// grid every collider is further than that, unless the ball is beyond
// kFarCoordinate, where the plain tests run.
bool CullGrid::Prepare(const std::vector<Ball*>& balls,
                       const std::vector<const IPlaneCollider*>& planeColliders,
                       const std::vector<const ICylindricalCollider*>& jawColliders,
                       const std::vector<Pocket*>& pockets) {
    float radius = 0.0f;
    for (const Ball* b : balls) {
        if (!(b->m_Radius >= 0.0f && b->m_Radius <= kCullCoordinate)) return false;
        radius = std::max(radius, b->m_Radius);
    }
    const std::size_t planes = planeColliders.size(), jaws = jawColliders.size();
    if (planes > 32 || jaws > 32) return false;

    std::array<float, kMaxGeometry> g{};
    int n = 0;
    for (const IPlaneCollider* c : planeColliders) {
        if (typeid(*c) != typeid(Cushion)) return false;
        const auto* cushion = static_cast<const Cushion*>(c);
        g[n++] = cushion->StartCushion.x;
        g[n++] = cushion->StartCushion.y;
        g[n++] = cushion->EndCushion.x;
        g[n++] = cushion->EndCushion.y;
    }
    for (const ICylindricalCollider* c : jawColliders) {
        if (typeid(*c) != typeid(Jaw)) return false;
        const auto* jaw = static_cast<const Jaw*>(c);
        g[n++] = jaw->ThisCircleCenter.x;
        g[n++] = jaw->ThisCircleCenter.y;
        g[n++] = jaw->ThisRadius;
    }
    g[n++] = radius;
    // The pockets, when the grid can hold them all: their count, then centre and radius.
    bool pocketsFit = pockets.size() <= static_cast<std::size_t>(kMaxPockets);
    for (const Pocket* p : pockets)
        pocketsFit = pocketsFit && p && std::fabs(p->CircleCenter.x) <= kCullCoordinate &&
                     std::fabs(p->CircleCenter.y) <= kCullCoordinate && p->Radius >= 0.0f &&
                     p->Radius <= kCullCoordinate;
    g[n++] = pocketsFit ? static_cast<float>(pockets.size()) : -1.0f;
    if (pocketsFit) {
        for (const Pocket* p : pockets) {
            g[n++] = p->CircleCenter.x;
            g[n++] = p->CircleCenter.y;
            g[n++] = p->Radius;
        }
    }
    if (n == m_GeometrySize && std::memcmp(g.data(), m_Geometry.data(), sizeof(float) * n) == 0)
        return m_GridValid;
    m_Geometry = g;
    m_GeometrySize = n;
    m_GridValid = false;
    m_PocketGridValid = false;

    // Each collider's box, grown by the reach of a ball's contact.
    struct Box {
        float x0, y0, x1, y1;
    };
    std::array<Box, 64 + kMaxPockets> boxes{};
    std::size_t count = 0;
    const float reach = radius + kContactMargin;
    auto sane = [](float v) { return std::fabs(v) <= kCullCoordinate; };
    for (const IPlaneCollider* c : planeColliders) {
        const auto* cushion = static_cast<const Cushion*>(c);
        const Vector2 A = cushion->StartCushion, B = cushion->EndCushion;
        if (!sane(A.x) || !sane(A.y) || !sane(B.x) || !sane(B.y)) return false;
        boxes[count++] = {std::min(A.x, B.x) - reach, std::min(A.y, B.y) - reach, std::max(A.x, B.x) + reach,
                          std::max(A.y, B.y) + reach};
    }
    for (const ICylindricalCollider* c : jawColliders) {
        const auto* jaw = static_cast<const Jaw*>(c);
        const Vector2 C = jaw->ThisCircleCenter;
        const float R = jaw->ThisRadius;
        if (!sane(C.x) || !sane(C.y) || !(R >= 0.0f && R <= kCullCoordinate)) return false;
        boxes[count++] = {C.x - R - reach, C.y - R - reach, C.x + R + reach, C.y + R + reach};
    }
    // A capture test |P − C| <= R on floats cannot hold for a centre further than
    // R + kContactMargin from C (one rounded difference, two squares and a sum, a few u
    // relative), so the pocket's box is grown by the margin alone.
    const std::size_t colliders = count;
    m_PocketCount = 0;
    if (pocketsFit) {
        for (const Pocket* p : pockets) {
            const Vector2 C = p->CircleCenter;
            const float R = p->Radius + kContactMargin;
            boxes[count++] = {C.x - R, C.y - R, C.x + R, C.y + R};
            m_PocketCentre[static_cast<std::size_t>(m_PocketCount)] = C;
            m_PocketBound[static_cast<std::size_t>(m_PocketCount)] = LargestSquareWithRootAtMost(p->Radius);
            ++m_PocketCount;
        }
    }
    std::fill(m_PocketCells.begin(), m_PocketCells.end(), 0);
    if (count == 0) {
        // Nothing to touch: every cell is empty.
        m_X0 = m_Y0 = m_X1 = m_Y1 = 0.0f;
        m_Nx = m_Ny = 0;
        m_GridValid = true;
        m_PocketGridValid = pocketsFit;
        return true;
    }
    float x0 = boxes[0].x0, y0 = boxes[0].y0, x1 = boxes[0].x1, y1 = boxes[0].y1;
    for (std::size_t i = 1; i < count; ++i) {
        x0 = std::min(x0, boxes[i].x0);
        y0 = std::min(y0, boxes[i].y0);
        x1 = std::max(x1, boxes[i].x1);
        y1 = std::max(y1, boxes[i].y1);
    }
    // Cells of about 4 units; coarser when the table would need more than the grid has.
    float cell = 4.0f;
    int nx = 0, ny = 0;
    for (;;) {
        nx = static_cast<int>(std::ceil((x1 - x0) / cell)) + 3;
        ny = static_cast<int>(std::ceil((y1 - y0) / cell)) + 3;
        if (nx * ny <= kMaxCells) break;
        cell *= 1.25f;
    }
    // One spare cell on each side keeps every grown box strictly inside.
    x0 -= cell;
    y0 -= cell;
    m_X0 = x0;
    m_Y0 = y0;
    m_X1 = x1 + cell;
    m_Y1 = y1 + cell;
    m_InvCell = 1.0f / cell;
    m_Nx = nx;
    m_Ny = ny;
    FindCellEdges();
    std::fill(m_Cells.begin(), m_Cells.end(), 0);
    for (std::size_t k = 0; k < count; ++k) {
        const Box& b = boxes[k];
        // Grown by one more cell, and one more index either way, for the index rounding.
        const int i0 = std::max(0, static_cast<int>(std::floor((b.x0 - cell - x0) / cell)) - 1);
        const int i1 = std::min(nx - 1, static_cast<int>(std::floor((b.x1 + cell - x0) / cell)) + 1);
        const int j0 = std::max(0, static_cast<int>(std::floor((b.y0 - cell - y0) / cell)) - 1);
        const int j1 = std::min(ny - 1, static_cast<int>(std::floor((b.y1 + cell - y0) / cell)) + 1);
        if (k >= colliders) {
            const auto bit = static_cast<std::uint16_t>(1u << (k - colliders));
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i)
                    m_PocketCells[static_cast<std::size_t>(j * nx + i)] |= bit;
            continue;
        }
        const std::uint64_t bit =
            k < planes ? (std::uint64_t{1} << k) : (std::uint64_t{1} << (32 + (k - planes)));
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i)
                m_Cells[static_cast<std::size_t>(j * nx + i)] |= bit;
    }
    FindClearRuns();
    m_GridValid = true;
    m_PocketGridValid = pocketsFit;
    return true;
}

// Per cell, how many cells from it leftwards and rightwards along its row are clear of
// every collider (and, in the second pair, of every pocket too), itself included: zero
// for a cell that is not clear.
void CullGrid::FindClearRuns() {
    const int nx = m_Nx, ny = m_Ny;
    for (std::size_t withPockets = 0; withPockets < 2; ++withPockets) {
        auto& left = m_ClearLeft[withPockets];
        auto& right = m_ClearRight[withPockets];
        auto clear = [&](std::size_t k) {
            return m_Cells[k] == 0 && (withPockets == 0 || m_PocketCells[k] == 0);
        };
        for (int j = 0; j < ny; ++j) {
            const auto row = static_cast<std::size_t>(j * nx);
            for (int i = 0, run = 0; i < nx; ++i) {
                const std::size_t k = row + static_cast<std::size_t>(i);
                run = clear(k) ? run + 1 : 0;
                left[k] = static_cast<std::uint16_t>(run);
            }
            for (int i = nx - 1, run = 0; i >= 0; --i) {
                const std::size_t k = row + static_cast<std::size_t>(i);
                run = clear(k) ? run + 1 : 0;
                right[k] = static_cast<std::uint16_t>(run);
            }
        }
    }
}

// The first float of each column and row as CellIndex computes them: the index rises
// with the coordinate (a difference, a product by a positive factor, a truncation and a
// clamp, each monotonic), so each cell is exactly the box from its first floats to its
// neighbours'. Found by stepping from the nominal edge, a few floats at most. The last
// columns and rows can lie past the grid's end (its spare cells): they start, and end,
// at the end.
void CullGrid::FindCellEdges() {
    auto edges = [this](float start, float end, int n, float* out) {
        auto index = [&](float v) {
            return std::min(std::max(static_cast<int>((v - start) * m_InvCell), 0), n - 1);
        };
        const float inf = std::numeric_limits<float>::infinity();
        out[0] = start;
        out[n] = end;
        for (int i = 1; i < n; ++i) {
            float v = std::min(std::max(start + static_cast<float>(i) / m_InvCell, start), end);
            while (v > start && index(std::nextafter(v, -inf)) >= i)
                v = std::nextafter(v, -inf);
            while (v < end && index(v) < i)
                v = std::nextafter(v, inf);
            out[i] = v; // the end for a column the grid's extent never reaches
        }
    };
    edges(m_X0, m_X1, m_Nx, m_ColumnStart.data());
    edges(m_Y0, m_Y1, m_Ny, m_RowStart.data());
}

} // namespace Veltrane::Snooker::Physic
