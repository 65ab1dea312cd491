#pragma once

// Tetrahedralises a box grid of light probes for test scenes and benchmarks:
//   {"id": <light probes id>, "name": "<asset name>",
//    "min": [x, y, z], "max": [x, y, z], "counts": [nx, ny, nz],
//    "coefficients": [[27 floats], ...]}
// Probes stand at the grid's points, x fastest, then y, then z (nx * ny * nz of them, each count
// at least 2); each grid cell is cut into the six tetrahedra around its diagonal from its lowest
// to its highest corner, which meet their neighbours face to face across cells. Every
// tetrahedron's matrix maps a position relative to its fourth probe to the first three weights;
// neighbour k lies across the face opposite probe k, -1 on the grid's outside (no outer cells).
// The result is the LightProbes object as a scene file describes it (one JSON line), with one
// list of 27 coefficients per probe ("coefficients" may be left out: all zero).

#include <array>
#include <string>
#include <vector>

namespace ProbeTetrahedralize
{
struct Point
{
    double x, y, z;
};

struct Cell
{
    std::array<int, 4> indices;
    std::array<int, 4> neighbors;
    std::array<std::array<double, 4>, 3> matrix;    // rows; the fourth column 0
};

struct Grid
{
    std::vector<Point> positions;
    std::vector<Cell> cells;
};

// false with the reason when a count is below 2 or the box is flat
bool MakeGrid(const Point& min, const Point& max, const std::array<int, 3>& counts, Grid& grid, std::string& error);
// true with the object's text in out; false with the reason in error
bool Tetrahedralize(const std::string& description, std::string& out, std::string& error);
}
