// CullGrid: a uniform grid over a table's cushions, jaws and pocket circles that tells,
// for a ball centred at a point, which of them it may touch. It only ever over-reports,
// so a contact test it rules out is provably "no" and the solver may skip it.
//
//   CullGrid grid;
//   if (grid.Prepare(balls, planes, jaws, pockets)) {        // rebuilt only when they change
//       const int cell = grid.CellIndex(x, y);                // −1 off the grid
//       std::uint64_t mask = grid.ColliderMask(cell, x, y);   // bit i: cushion i, 32 + j: jaw j
//   }
//
// Also here: the margins that bound the contact tests' rounding, shared with the
// culled pot trials, and the square bound that lets a distance test skip its root.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math.h"

namespace Veltrane::Snooker::Physic {

class Ball;
class Pocket;
class IPlaneCollider;
class ICylindricalCollider;
class Cushion;

// The largest float s with sqrt(s) <= R, so that for every float s (NaN included)
// "sqrt(s) <= R" and "s <= LargestSquareWithRootAtMost(R)" agree: sqrt is correctly
// rounded and monotonic. Lets a distance test skip its square root exactly.
float LargestSquareWithRootAtMost(float R);

// ---- Margins -------------------------------------------------------------------------
// Unit roundoff of a float.
inline constexpr double kRoundoff = 1.0 / 16777216.0;
// Contact tests are computed in floats; a ball whose true distance from a collider's
// contact region exceeds this is never reported touching, as long as every coordinate
// stays below kCullCoordinate and a cushion is shorter than 2 kCullCoordinate. (The
// cushion test's worst rounding is the cancellation in |w|² − s², at most about
// 4u(d² + 2L²) ≈ 3.8 in d² for L = 2000, which (r + 2)² − r² ≥ 4 covers.)
inline constexpr float kContactMargin = 2.0f;
inline constexpr float kCullCoordinate = 1000.0f;
// Beyond the grid but within this box a ball is far from every collider; further out
// (or NaN) the plain tests run.
inline constexpr float kFarCoordinate = 10000.0f;
// How much nearer than r to the segment a ball must truly be for Cushion::Collide to
// report it, for coordinates below 4 kCullCoordinate.
double CushionMargin(const Cushion& c, double r);
// The same for a distance-to-centre test against reach R.
double CircleMargin(double R);

class CullGrid {
public:
    static constexpr int kMaxPockets = 16;

    // Rebuilds the grid when the colliders' geometry, the pockets or the largest radius
    // of balls changed. True when the balls fit it: every collider is exactly a Cushion
    // or a Jaw, at most 32 of each, on a table of sane size, and every radius is sane.
    bool Prepare(const std::vector<Ball*>& balls, const std::vector<const IPlaneCollider*>& planes,
                 const std::vector<const ICylindricalCollider*>& jaws, const std::vector<Pocket*>& pockets);
    // The pockets are on the grid too (at most kMaxPockets, of sane size).
    bool pocketsValid() const { return m_PocketGridValid; }

    // The cell of (x, y), or −1 off the grid.
    int CellIndex(float x, float y) const {
        if (!(x >= m_X0 && x < m_X1 && y >= m_Y0 && y < m_Y1)) return -1;
        int i = static_cast<int>((x - m_X0) * m_InvCell);
        int j = static_cast<int>((y - m_Y0) * m_InvCell);
        i = std::min(std::max(i, 0), m_Nx - 1);
        j = std::min(std::max(j, 0), m_Ny - 1);
        return j * m_Nx + i;
    }
    // Off the grid and beyond every collider's and pocket's reach is only assumed
    // within kFarCoordinate; further out every test runs.
    static bool FarFromGrid(float x, float y) {
        return !(std::fabs(x) < kFarCoordinate && std::fabs(y) < kFarCoordinate);
    }
    // The colliders a ball centred at (x, y), in cell Cell, may touch: bit i for cushion
    // i, bit 32 + j for jaw j.
    std::uint64_t ColliderMask(int Cell, float x, float y) const {
        return Cell >= 0 ? m_Cells[static_cast<std::size_t>(Cell)]
                         : (FarFromGrid(x, y) ? ~std::uint64_t{0} : 0);
    }
    std::uint64_t ColliderMask(engine::Vector2 P) const {
        return ColliderMask(CellIndex(P.x, P.y), P.x, P.y);
    }
    // The pockets whose capture circle may hold (x, y): bit i for pocket i.
    std::uint32_t PocketMask(int Cell, float x, float y) const {
        return Cell >= 0 ? m_PocketCells[static_cast<std::size_t>(Cell)]
                         : (FarFromGrid(x, y) ? ~std::uint32_t{0} : 0);
    }
    int pocketCount() const { return m_PocketCount; }
    engine::Vector2 PocketCentre(int i) const { return m_PocketCentre[static_cast<std::size_t>(i)]; }
    // The largest square whose root is at most pocket i's radius.
    float PocketBound(int i) const { return m_PocketBound[static_cast<std::size_t>(i)]; }

    // A box (x0, y0, x1, y1) around (x, y) that is clear of every collider — and, with
    // Pockets, of every pocket too: inside it the grid's answer is known to be
    // "nothing". Whole clear cells, or the open ground off the grid. False when the
    // point's own cell is not clear (or it is far off).
    bool ClearBox(float x, float y, bool Pockets, float& x0, float& y0, float& x1, float& y1) const {
        const int cell = CellIndex(x, y);
        if (cell < 0) {
            if (FarFromGrid(x, y)) return false;
            const float farLow = std::nextafter(-kFarCoordinate, 0.0f); // |v| < kFarCoordinate from here
            if (x >= m_X1)
                x0 = m_X1, y0 = farLow, x1 = kFarCoordinate, y1 = kFarCoordinate;
            else if (x < m_X0)
                x0 = farLow, y0 = farLow, x1 = m_X0, y1 = kFarCoordinate;
            else if (y >= m_Y1)
                x0 = farLow, y0 = m_Y1, x1 = kFarCoordinate, y1 = kFarCoordinate;
            else
                x0 = farLow, y0 = farLow, x1 = kFarCoordinate, y1 = m_Y0;
            return true;
        }
        // The cell's run of clear cells along its row, then as many rows above and
        // below as are clear across the same columns: a box of whole clear cells.
        const auto& left = m_ClearLeft[Pockets ? 1 : 0];
        const auto& right = m_ClearRight[Pockets ? 1 : 0];
        const int nx = m_Nx, ny = m_Ny;
        const auto k = static_cast<std::size_t>(cell);
        if (right[k] == 0) return false;
        const int i = cell % nx, j = cell / nx;
        const int i0 = i - (left[k] - 1), width = left[k] + right[k] - 1;
        auto rowClear = [&](int row) { return right[static_cast<std::size_t>(row * nx + i0)] >= width; };
        int j0 = j, j1 = j;
        while (j0 > 0 && rowClear(j0 - 1))
            --j0;
        while (j1 + 1 < ny && rowClear(j1 + 1))
            ++j1;
        x0 = m_ColumnStart[static_cast<std::size_t>(i0)];
        y0 = m_RowStart[static_cast<std::size_t>(j0)];
        x1 = m_ColumnStart[static_cast<std::size_t>(i0 + width)];
        y1 = m_RowStart[static_cast<std::size_t>(j1 + 1)];
        return true;
    }

    // The cells across and down, and where each column and row begins (index n: the
    // grid's end), for the tests.
    int columns() const { return m_Nx; }
    int rows() const { return m_Ny; }
    float ColumnStart(int i) const { return m_ColumnStart[static_cast<std::size_t>(i)]; }
    float RowStart(int j) const { return m_RowStart[static_cast<std::size_t>(j)]; }

private:
    void FindCellEdges();
    void FindClearRuns();

    static constexpr int kMaxCells = 4096;
    static constexpr int kMaxGeometry = 32 * 4 + 32 * 3 + 1 + 1 + kMaxPockets * 3;
    bool m_GridValid = false;
    float m_X0 = 0, m_Y0 = 0, m_X1 = 0, m_Y1 = 0, m_InvCell = 0;
    int m_Nx = 0, m_Ny = 0;
    std::array<std::uint64_t, kMaxCells> m_Cells{};
    // Where each column and row of cells begins, and the grid's end (FindCellEdges).
    static constexpr int kMaxCellsAcross = kMaxCells / 3 + 1;
    std::array<float, kMaxCellsAcross + 1> m_ColumnStart{};
    std::array<float, kMaxCellsAcross + 1> m_RowStart{};
    // Runs of clear cells along each row, leftwards and rightwards from each cell, clear
    // of colliders ([0]) and of colliders and pockets ([1]) (FindClearRuns).
    std::array<std::array<std::uint16_t, kMaxCells>, 2> m_ClearLeft{};
    std::array<std::array<std::uint16_t, kMaxCells>, 2> m_ClearRight{};
    // The same grid for the pockets, and the largest square whose root is at most each
    // pocket's radius.
    bool m_PocketGridValid = false;
    int m_PocketCount = 0;
    std::array<std::uint16_t, kMaxCells> m_PocketCells{};
    std::array<engine::Vector2, kMaxPockets> m_PocketCentre{};
    std::array<float, kMaxPockets> m_PocketBound{};
    // The geometry the grid was built from, float for float.
    std::array<float, kMaxGeometry> m_Geometry{};
    int m_GeometrySize = -1;
};

} // namespace Veltrane::Snooker::Physic
