/*
 * Checks the grid builder's geometry and links, the refusal of bad descriptions, and that a stored
 * scene still matches what its description produces. The geometry tests call MakeGrid directly and
 * apply the cell matrices through Weights, while the others go through Tetrahedralize and its JSON
 * text. The scenario test reads files below the folder named by TOLVA_SCENARIOS, so it depends on
 * data outside the program.
 */
#include "Tools/ProbeTetrahedralize/ProbeTetrahedralize.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>

namespace
{
using ProbeTetrahedralize::Cell;
using ProbeTetrahedralize::Grid;
using ProbeTetrahedralize::Point;

// The four weights of p in the cell, from its matrix.
std::array<double, 4> Weights(const Grid& grid, const Cell& cell, const Point& p)
{
    const Point& v3 = grid.positions[size_t(cell.indices[3])];
    const double d[3] = {p.x - v3.x, p.y - v3.y, p.z - v3.z};
    std::array<double, 4> w;
    for (int r = 0; r < 3; ++r)
        w[size_t(r)] = cell.matrix[size_t(r)][0] * d[0] + cell.matrix[size_t(r)][1] * d[1] + cell.matrix[size_t(r)][2] * d[2];
    // The four weights sum to one, so the last is what the other three leave. At the fourth probe
    // itself d is zero, which gives 0, 0, 0, 1.
    w[3] = 1.0 - w[0] - w[1] - w[2];
    return w;
}

TEST(ProbeTetrahedralize, TheCellsFillTheBoxAndTheirWeightsRebuildThePosition)
{
    Grid grid;
    std::string error;
    // Uneven sides and a minimum away from the origin make mixed-up axes or a forgotten offset
    // show. Each of the two grid cells measures 2 x 2 x 2.
    ASSERT_TRUE(ProbeTetrahedralize::MakeGrid(Point{-1, 0, 2}, Point{3, 2, 4}, {3, 2, 2}, grid, error)) << error;
    ASSERT_EQ(12u, grid.positions.size());
    ASSERT_EQ(12u, grid.cells.size()) << "two grid cells of six";
    // Points spread through the box, none on a face between two cells (their coordinates in
    // their grid cell all differ): exactly one cell holds each (weights all >= 0, up to
    // rounding), and its weights give the point back as the sum of its probes' positions.
    for (const Point& p : {Point{-0.5, 0.3, 2.2}, Point{0.9, 1.7, 3.3}, Point{2.5, 1.1, 3.0}, Point{1.2, 0.1, 2.8}})
    {
        int holding = 0;
        for (const Cell& cell : grid.cells)
        {
            // The point (-0.5, 0.3, 2.2) lies at (0.25, 0.15, 0.1) within the first grid cell. The
            // tetrahedron that steps along x, then y, then z holds it with weights 0.75, 0.1, 0.05
            // and 0.1, the differences between successive coordinates.
            const std::array<double, 4> w = Weights(grid, cell, p);
            if (*std::min_element(w.begin(), w.end()) < -1e-9)
                continue;
            ++holding;
            Point sum{0, 0, 0};
            for (int k = 0; k < 4; ++k)
            {
                const Point& v = grid.positions[size_t(cell.indices[size_t(k)])];
                sum = Point{sum.x + w[size_t(k)] * v.x, sum.y + w[size_t(k)] * v.y, sum.z + w[size_t(k)] * v.z};
            }
            EXPECT_NEAR(p.x, sum.x, 1e-9);
            EXPECT_NEAR(p.y, sum.y, 1e-9);
            EXPECT_NEAR(p.z, sum.z, 1e-9);
        }
        // A count of 0 would mean a gap between cells and 2 an overlap. It also proves that the
        // position checks above ran for this point.
        EXPECT_EQ(1, holding) << p.x << " " << p.y << " " << p.z << " lies inside one cell";
    }
}

// Looks at every side of every cell: a link must be returned by the neighbour and lie on a common
// face, and the sides without a link must number exactly those on the box's surface. Of the 48 * 4
// = 192 sides 48 are outside, which leaves 144, or 72 shared faces.
TEST(ProbeTetrahedralize, NeighboursMeetFaceToFaceBothWays)
{
    Grid grid;
    std::string error;
    ASSERT_TRUE(ProbeTetrahedralize::MakeGrid(Point{0, 0, 0}, Point{1, 1, 1}, {3, 3, 3}, grid, error)) << error;
    // 8 cubes of 6 cells; a cube's faces (6 squares of 2 triangles) face the outside or another
    // cube, its 6 cells share 6 faces among themselves.
    ASSERT_EQ(48u, grid.cells.size());
    int outside = 0;
    for (size_t c = 0; c < grid.cells.size(); ++c)
        for (int k = 0; k < 4; ++k)
        {
            const int n = grid.cells[c].neighbors[size_t(k)];
            if (n < 0)
            {
                ++outside;
                continue;
            }
            const Cell& other = grid.cells[size_t(n)];
            EXPECT_NE(other.neighbors.end(), std::find(other.neighbors.begin(), other.neighbors.end(), int(c)));
            // The shared face: every corner but corner k is one of the neighbour's.
            for (int i = 0; i < 4; ++i)
                if (i != k)
                {
                    EXPECT_NE(other.indices.end(), std::find(other.indices.begin(), other.indices.end(), grid.cells[c].indices[size_t(i)]));
                }
        }
    EXPECT_EQ(6 * 4 * 2, outside) << "the box's six sides, each four squares of two triangles";
}

TEST(ProbeTetrahedralize, BadDescriptionsAreRefusedWithTheReason)
{
    // Each reason is a part of the expected message, not all of it. The checks stop at the first
    // problem, so a case must be valid in everything tested before its own defect; that is why the
    // later ones all carry an id.
    const struct
    {
        const char* description;
        const char* reason;
    } cases[] = {
        {"[1]", "not a JSON object"},
        {R"({"min": [0, 0, 0], "max": [1, 1, 1], "counts": [2, 2, 2]})", "no \"id\""},
        {R"({"id": 5, "min": [0, 0], "max": [1, 1, 1], "counts": [2, 2, 2]})", "\"min\", \"max\" and \"counts\""},
        {R"({"id": 5, "min": [0, 0, 0], "max": [1, 1, 1], "counts": [2, 1, 2]})", "at least 2"},
        {R"({"id": 5, "min": [0, 0, 0], "max": [1, 0, 1], "counts": [2, 2, 2]})", "above \"min\""},
        {R"({"id": 5, "min": [0, 0, 0], "max": [1, 1, 1], "counts": [2, 2, 2], "coefficients": [[0]]})", "each of the 8 probes"},
    };
    for (const auto& c : cases)
    {
        std::string out, error;
        EXPECT_FALSE(ProbeTetrahedralize::Tetrahedralize(c.description, out, error)) << c.description;
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }
}

std::string ReadText(const std::string& path)
{
    // A file that cannot be opened yields an empty string, which Tetrahedralize then refuses as
    // not being a JSON object.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each probe scenario's scene carries the tool's output for its description.
TEST(ProbeTetrahedralize, TheScenariosHoldWhatTheirDescriptionsMake)
{
    // TOLVA_SCENARIOS has to be a string literal, since it is joined to the one beside it. Further
    // scenario folders can be added to this list.
    for (const std::string& folder : {std::string(TOLVA_SCENARIOS "/LightProbeSphereMoving")})
    {
        std::string out, error;
        ASSERT_TRUE(ProbeTetrahedralize::Tetrahedralize(ReadText(folder + "/ProbeGrid.json"), out, error)) << folder << ": " << error;
        rapidjson::Document made;
        made.Parse(out.c_str());
        rapidjson::Document scene;
        scene.Parse(ReadText(folder + "/Scenes/Main.json").c_str());
        ASSERT_TRUE(made.IsObject() && scene.IsObject()) << folder;
        // Points into scene, so that document must stay alive and unchanged until the comparison.
        // If several objects have the class, the last one is taken.
        const rapidjson::Value* probes = nullptr;
        for (const rapidjson::Value& object : scene["objects"].GetArray())
            if (std::string(object["class"].GetString()) == "LightProbes")
                probes = &object;
        ASSERT_NE(nullptr, probes) << folder;
        // RapidJSON compares values, not text: spacing and the order of an object's members do not
        // matter, but the order of array elements does.
        EXPECT_TRUE(made == *probes) << "remake " << folder << "/ProbeGrid.json into its scene";
    }
}
}
