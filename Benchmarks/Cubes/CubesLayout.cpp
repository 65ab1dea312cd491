#include "Benchmarks/Cubes/CubesLayout.h"

#include <cmath>

namespace cubes
{
Placed PlaceCube(int i, int count)
{
    // columns : rows about 4 : 3, far enough away that the rows fill nine tenths of the height
    const int columns = int(std::ceil(std::sqrt(double(count) * 4.0 / 3.0)));
    const int rows = (count + columns - 1) / columns;
    const float halfHeight = std::tan(kFieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float distance = float(rows) / (2.0f * 0.9f * halfHeight);
    Placed placed;
    placed.position = Vector3f(float(i % columns) - 0.5f * float(columns - 1), float(i / columns) - 0.5f * float(rows - 1), distance);
    // turned 35 degrees about y, then 25 about x: three faces show, each lit its own way
    placed.rotation = Quaternionf(0.2097f, 0.2905f, -0.0663f, 0.9313f);
    placed.rotation = Normalize(placed.rotation);
    return placed;
}

ColorRGBAf CubeColor(int i)
{
    return ColorRGBAf(0.3f + 0.7f * float((i * 37) % 101) / 100.0f, 0.3f + 0.7f * float((i * 61) % 103) / 102.0f,
                      0.3f + 0.7f * float((i * 17) % 107) / 106.0f, 1.0f);
}
}
