/*
 * Turns a JSON description of a box of light probes into the JSON text of a LightProbes object.
 * Tetrahedralize parses and checks the description, has MakeGrid build the probes and cells,
 * checks the coefficients against the probe count this gives, and only then writes text. MakeGrid
 * lays out the probes first, because cells refer to them by index, and links neighbours while it
 * adds cells, through a map of faces still waiting for their second cell. Failures return false
 * with a message in error, and no changing state is kept between calls.
 */
#include "Tools/ProbeTetrahedralize/ProbeTetrahedralize.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace ProbeTetrahedralize
{
namespace
{
bool ReadTriple(const rapidjson::Document& document, const char* name, double out[3])
{
    // HasMember has to come first, since RapidJSON's operator[] asserts that the member exists.
    if (!document.HasMember(name) || !document[name].IsArray() || document[name].Size() != 3)
        return false;
    for (rapidjson::SizeType i = 0; i < 3; ++i)
    {
        // Integers pass IsNumber too, so "counts" can go through here as doubles. On failure, out
        // may already hold the earlier elements.
        if (!document[name][i].IsNumber())
            return false;
        out[i] = document[name][i].GetDouble();
    }
    return true;
}

Point Minus(const Point& a, const Point& b)
{
    return Point{a.x - b.x, a.y - b.y, a.z - b.z};
}

// The inverse of the matrix whose columns are a, b, c; false when it is singular.
bool InvertColumns(const Point& a, const Point& b, const Point& c, double inverse[3][3])
{
    const double m[3][3] = {{a.x, b.x, c.x}, {a.y, b.y, c.y}, {a.z, b.z, c.z}};
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // The limit is absolute, not relative to the box: for a grid cell the determinant is the
    // product of its three side lengths, up to sign, so sides of 1e-5 each (1e-15) count as
    // singular.
    if (std::fabs(det) < 1e-12)
        return false;
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
        {
            // Cofactors over the determinant. Taking the two other rows and columns cyclically
            // builds the alternating sign into the order of the products, so no separate sign
            // factor is needed; row and column swap roles here because the inverse uses the
            // transposed cofactors.
            const int r1 = (col + 1) % 3, r2 = (col + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inverse[r][col] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    return true;
}

std::string Number(double value)
{
    // Nine significant digits are enough to tell any two floats apart; 1/3 becomes 0.333333333 and
    // -1 stays "-1".
    std::ostringstream text;
    text.precision(9);
    text << value;
    return text.str();
}
}

bool MakeGrid(const Point& min, const Point& max, const std::array<int, 3>& counts, Grid& grid, std::string& error)
{
    grid = Grid();
    // The comma operator assigns the message and then returns false. Two points per axis are the
    // least that span a cell, and they keep the divisions by count - 1 below from dividing by
    // zero.
    if (counts[0] < 2 || counts[1] < 2 || counts[2] < 2)
        return error = "each of \"counts\" must be at least 2", false;
    if (!(max.x > min.x && max.y > min.y && max.z > min.z))
        return error = "\"max\" must lie above \"min\" on every axis", false;
    const int nx = counts[0], ny = counts[1], nz = counts[2];
    // Probe number of a grid point. With counts 3, 2, 2 the point (1, 1, 1) is 1 + 3 * (1 + 2 * 1)
    // = 10.
    auto index = [nx, ny](int x, int y, int z) { return x + nx * (y + ny * z); };
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                grid.positions.push_back(Point{min.x + (max.x - min.x) * x / (nx - 1), min.y + (max.y - min.y) * y / (ny - 1),
                                               min.z + (max.z - min.z) * z / (nz - 1)});
    // The six tetrahedra of a cell: from the lowest corner along the axes in each order.
    static const int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    // Holds the faces seen once so far. A face belongs to at most two cells, so what is left at
    // the end lies on the box's outside.
    std::map<std::array<int, 3>, std::pair<int, int>> faces;    // sorted face -> (cell, opposite corner)
    for (int z = 0; z + 1 < nz; ++z)
        for (int y = 0; y + 1 < ny; ++y)
            for (int x = 0; x + 1 < nx; ++x)
                for (const auto& order : kOrders)
                {
                    // Walks from the cell's lowest corner to its highest, one axis per step. In a
                    // 2 x 2 x 2 grid the order {0, 1, 2} gives probes 0, 1, 3, 7 and {0, 2, 1}
                    // gives 0, 1, 5, 7, so these two cells share the face 0, 1, 7.
                    int corner[3] = {x, y, z};
                    std::array<int, 4> path;
                    path[0] = index(corner[0], corner[1], corner[2]);
                    for (int step = 0; step < 3; ++step)
                    {
                        ++corner[order[step]];
                        path[size_t(step) + 1] = index(corner[0], corner[1], corner[2]);
                    }
                    Cell cell;
                    cell.indices = path;
                    cell.neighbors = {-1, -1, -1, -1};
                    double inverse[3][3];
                    // The columns are the first three corners relative to the fourth, so the
                    // inverse takes such an offset to their weights: the offset of corner 0 gives
                    // (1, 0, 0), and that of corner 3 gives zeros.
                    const Point& p3 = grid.positions[size_t(path[3])];
                    if (!InvertColumns(Minus(grid.positions[size_t(path[0])], p3), Minus(grid.positions[size_t(path[1])], p3),
                                       Minus(grid.positions[size_t(path[2])], p3), inverse))
                        return error = "a grid cell has no volume", false;
                    for (int r = 0; r < 3; ++r)
                        cell.matrix[size_t(r)] = {inverse[r][0], inverse[r][1], inverse[r][2], 0.0};
                    // The index this cell gets from the push_back after the face loop; nothing may
                    // be added to grid.cells in between.
                    const int self = int(grid.cells.size());
                    for (int k = 0; k < 4; ++k)
                    {
                        std::array<int, 3> face;
                        for (int i = 0, n = 0; i < 4; ++i)
                            if (i != k)
                                face[size_t(n++)] = path[size_t(i)];
                        // The sorted corners serve as the key, so both cells find the same entry
                        // whatever order they list them in.
                        std::sort(face.begin(), face.end());
                        const auto found = faces.find(face);
                        if (found == faces.end())
                        {
                            faces.emplace(face, std::make_pair(self, k));
                            continue;
                        }
                        // Links both sides at once. The cell found was stored on an earlier turn,
                        // as a cell's own four faces all differ. For paths 0, 1, 3, 7 and 0, 1, 5,
                        // 7 the shared face lies opposite corner 2 in both, so neighbors[2] is set
                        // in each.
                        cell.neighbors[size_t(k)] = found->second.first;
                        grid.cells[size_t(found->second.first)].neighbors[size_t(found->second.second)] = self;
                        faces.erase(found);
                    }
                    grid.cells.push_back(cell);
                }
    return true;
}

bool Tetrahedralize(const std::string& description, std::string& out, std::string& error)
{
    rapidjson::Document document;
    document.Parse(description.c_str(), description.size());
    if (document.HasParseError() || !document.IsObject())
        return error = "the description is not a JSON object", false;
    if (!document.HasMember("id") || !document["id"].IsInt64())
        return error = "the description has no \"id\" for the light probes", false;
    double min[3], max[3], counts[3];
    if (!ReadTriple(document, "min", min) || !ReadTriple(document, "max", max) || !ReadTriple(document, "counts", counts))
        return error = "the description needs \"min\", \"max\" and \"counts\" of three numbers each", false;
    Grid grid;
    // The conversion to int drops fractions, so a count of 2.9 is taken as 2 while 1.9 becomes 1
    // and is refused.
    if (!MakeGrid(Point{min[0], min[1], min[2]}, Point{max[0], max[1], max[2]}, {int(counts[0]), int(counts[1]), int(counts[2])}, grid, error))
        return false;
    std::vector<std::array<double, 27>> coefficients(grid.positions.size(), std::array<double, 27>());
    if (document.HasMember("coefficients"))
    {
        const rapidjson::Value& list = document["coefficients"];
        // This check needs the finished grid, because the probe count comes from it: counts of 2,
        // 2, 2 call for 8 lists.
        if (!list.IsArray() || list.Size() != grid.positions.size())
            return error = "\"coefficients\" must hold one list for each of the " + std::to_string(grid.positions.size()) + " probes", false;
        for (rapidjson::SizeType p = 0; p < list.Size(); ++p)
        {
            if (!list[p].IsArray() || list[p].Size() != 27)
                return error = "probe " + std::to_string(p) + " needs 27 coefficients", false;
            for (rapidjson::SizeType k = 0; k < 27; ++k)
            {
                if (!list[p][k].IsNumber())
                    return error = "probe " + std::to_string(p) + " needs 27 coefficients", false;
                coefficients[p][k] = list[p][k].GetDouble();
            }
        }
    }
    // A missing name, or one that is not a string, is no error and falls back to the default.
    const std::string name = document.HasMember("name") && document["name"].IsString() ? document["name"].GetString() : "LightProbes";

    std::ostringstream text;
    text << "{\"class\": \"LightProbes\", \"id\": " << document["id"].GetInt64() << ", \"m_Name\": \"" << name
         << "\", \"m_Data\": {\"m_Tetrahedralization\": {\"m_Tetrahedra\": [";
    static const char* const kMatrix[3][4] = {{"e00", "e01", "e02", "e03"}, {"e10", "e11", "e12", "e13"}, {"e20", "e21", "e22", "e23"}};
    for (size_t c = 0; c < grid.cells.size(); ++c)
    {
        const Cell& cell = grid.cells[c];
        text << (c == 0 ? "{" : ", {");
        for (int i = 0; i < 4; ++i)
            text << "\"indices[" << i << "]\": " << cell.indices[size_t(i)] << ", ";
        for (int i = 0; i < 4; ++i)
            text << "\"neighbors[" << i << "]\": " << cell.neighbors[size_t(i)] << ", ";
        text << "\"matrix\": {";
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 4; ++col)
                text << (r + col == 0 ? "" : ", ") << "\"" << kMatrix[r][col] << "\": " << Number(cell.matrix[size_t(r)][size_t(col)]);
        text << "}}";
    }
    text << "], \"m_HullRays\": [";
    for (size_t p = 0; p < grid.positions.size(); ++p)
        text << (p == 0 ? "" : ", ") << "{\"x\": 0, \"y\": 0, \"z\": 0}";
    text << "]}, \"m_Positions\": [";
    for (size_t p = 0; p < grid.positions.size(); ++p)
        text << (p == 0 ? "" : ", ") << "{\"x\": " << Number(grid.positions[p].x) << ", \"y\": " << Number(grid.positions[p].y)
             << ", \"z\": " << Number(grid.positions[p].z) << "}";
    text << "]}, \"m_BakedCoefficients\": [";
    for (size_t p = 0; p < coefficients.size(); ++p)
    {
        text << (p == 0 ? "{" : ", {");
        // Indices below 10 are padded with a space, giving keys such as "sh[ 0]" and "sh[10]".
        for (int k = 0; k < 27; ++k)
            text << (k == 0 ? "" : ", ") << "\"sh[" << (k < 10 ? " " : "") << k << "]\": " << Number(coefficients[p][size_t(k)]);
        text << "}";
    }
    text << "]}";
    // The only write to out, so a failed call leaves the caller's string as it was.
    out = text.str();
    return true;
}
}
