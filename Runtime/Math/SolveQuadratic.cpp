/*
 * Applies the quadratic formula, after a linear branch that avoids dividing by a tiny a.
 */
#include "Runtime/Math/SolveQuadratic.h"

#include <cmath>

int SolveQuadratic(float a, float b, float c, float& root0, float& root1)
{
    if (std::fabs(a) < 1e-5f)
    {
        if (std::fabs(b) > 1e-5f)
        {
            root0 = -c / b;
            return 1;
        }
        return 0;
    }
    const double discriminant = double(b) * b - 4.0 * a * c;
    if (discriminant < 0.0)
        return 0;
    // For 1, -3, 2 this is sqrt(9 - 8) = 1, giving roots 2 and 1.
    const double root = std::sqrt(discriminant);
    const double scale = 0.5 / a;
    root0 = float((root - b) * scale);
    root1 = float((-root - b) * scale);
    return 2;
}
