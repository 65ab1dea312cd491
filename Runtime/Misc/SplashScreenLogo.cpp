/*
 * Builds a table of 34 key frames for 84 corner points once, on first use, and computes everything
 * else from that table, a time value and fixed constants. Corner arrays are in point order, not
 * triangle order, so a triangle's corners have to be read through the index table.
 * BuildSplashShadowPlanes groups a blended set of corners into planes in descending key order, and
 * SplashShadowStrength relies on that order. IsSplashLogoStill repeats the limits at which the
 * corners, camera and light stop changing, so a change to one of those formulas must be carried
 * over to it.
 */
#include "Runtime/Misc/SplashScreenLogo.h"

#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/VectorRotation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The settled logo is a T of 48-unit cells around (25, 80), where the splash camera looks: a bar
// of six cells over a stem two cells wide and four high, each cell two triangles.
const float kCell = 48.0f;
// Three of the six columns lie left of x = 25 and two and a half of the five rows below y = 80, so
// the lower left corner is (-119, -40).
const float kLeft = 25.0f - 3.0f * kCell;
const float kBottom = 80.0f - 2.5f * kCell;
// Column and row of each cell, rows counted upwards: {0, 4} has its lower left corner at (-119,
// 152). The list must hold exactly half as many cells as there are triangles.
const int kCells[kSplashLogoTriangles / 2][2] = {
    {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4},
    {2, 3}, {3, 3}, {2, 2}, {3, 2}, {2, 1}, {3, 1}, {2, 0}, {3, 0},
};

// Triangle t's corners are points kIndexStep x (3t + j) mod 84: every point once, 29 and 84 being coprime.
const int kIndexStep = 29;

struct LogoTable
{
    // Maps corner slot 3t + j to a point; the frames are stored by point, so both arrays must be
    // filled with the same mapping.
    int indices[kSplashLogoCorners];
    Vector3f frames[kSplashLogoKeyFrames][kSplashLogoCorners];
};

// The corners of triangle t in the settled logo, counter-clockwise seen from +z.
void SettledTriangle(int t, Vector3f corners[3])
{
    const float x = kLeft + kCell * float(kCells[t / 2][0]);
    const float y = kBottom + kCell * float(kCells[t / 2][1]);
    const Vector3f a(x, y, 0), b(x + kCell, y, 0), c(x + kCell, y + kCell, 0), d(x, y + kCell, 0);
    // Cells whose column and row add up to an odd number are cut from b to d, the others from a to
    // c, so neighbouring cells have opposite diagonals.
    const bool alternate = (kCells[t / 2][0] + kCells[t / 2][1]) % 2 != 0;
    const Vector3f first[2][3] = {{a, b, c}, {a, b, d}};
    const Vector3f second[2][3] = {{a, c, d}, {b, c, d}};
    const Vector3f* chosen = t % 2 == 0 ? first[alternate] : second[alternate];
    std::copy(chosen, chosen + 3, corners);
}

// Frame k scatters each triangle by (1 - k / 33)^2: pushed out and towards the camera along a
// direction of its own, and turned about its centre.
LogoTable MakeLogoTable()
{
    LogoTable table;
    // Slots 0, 1 and 2 map to points 0, 29 and 58, and slot 3 to 87 mod 84 = 3.
    for (int i = 0; i < kSplashLogoCorners; ++i)
        table.indices[i] = (kIndexStep * i) % kSplashLogoCorners;
    for (int frame = 0; frame < kSplashLogoKeyFrames; ++frame)
    {
        // Falls from 1 at frame 0 through 0.444 at frame 11 to exactly 0 at frame 33, fast at
        // first and slowly at the end.
        const float spread = (1.0f - float(frame) / float(kSplashLogoKeyFrames - 1)) * (1.0f - float(frame) / float(kSplashLogoKeyFrames - 1));
        for (int t = 0; t < kSplashLogoTriangles; ++t)
        {
            Vector3f corners[3];
            SettledTriangle(t, corners);
            // The last frame skips the scatter altogether, so its corners keep their exact grid
            // positions and z stays exactly 0, free of rounding from the turn.
            if (spread > 0.0f)
            {
                const Vector3f centre = (corners[0] + corners[1] + corners[2]) / 3.0f;
                // Successive triangles leave about 137.5 degrees apart, so neighbours in the list
                // fly in from different sides. The z part of the offset stays between 30 and 150,
                // always towards the camera.
                const float direction = 2.39996323f * float(t);
                const Vector3f offset(std::cos(direction) * 160.0f, std::sin(direction) * 160.0f, 90.0f + 60.0f * std::sin(1.7f * float(t)));
                // The axis is normalized because AxisAngleToQuaternion uses it as given. At frame
                // 0 the turn is 1.2 to 1.65 radians, depending on t mod 4, and it shrinks with the
                // spread.
                const Quaternionf turn = AxisAngleToQuaternion(Normalize(Vector3f(std::cos(direction + 1.0f), std::sin(direction + 1.0f), 0.3f)),
                                                               spread * (1.2f + 0.15f * float(t % 4)));
                for (Vector3f& corner : corners)
                    corner = centre + offset * spread + RotateVectorByQuat(turn, corner - centre);
            }
            for (int j = 0; j < 3; ++j)
                table.frames[frame][table.indices[3 * t + j]] = corners[j];
        }
    }
    return table;
}

const LogoTable& GetLogoTable()
{
    // Built by the first call and never changed or freed, so the pointers handed out below stay
    // valid while the program runs.
    static const LogoTable table = MakeLogoTable();
    return table;
}

const uint8_t kPalette[6][4] = {
    {0, 204, 204, 255}, {255, 246, 0, 255}, {255, 0, 102, 255}, {25, 227, 177, 255}, {255, 127, 51, 255}, {184, 60, 130, 255},
};

// Moves from one byte towards another by weight / 256. A weight of 255 stops just short of the
// target: 0 towards 255 gives 254. A falling channel rounds down: 60 towards 0 by 82 is 60 +
// (-4920 >> 8) = 40.
int BlendByte(int from, int to, int weight)
{
    return from + (((to - from) * weight) >> 8);
}
}

const Vector3f* GetSplashLogoKeyFrame(int frame)
{
    return GetLogoTable().frames[std::min(std::max(frame, 0), kSplashLogoKeyFrames - 1)];
}

const int* GetSplashLogoIndices()
{
    return GetLogoTable().indices;
}

void CalculateSplashLogoCorners(float u, Vector3f corners[kSplashLogoCorners])
{
    const float h = u * 29.0f;
    const int base = std::min(std::max(int(std::floor(h)), 0), kSplashLogoKeyFrames - 1);
    const int next = std::min(std::max(base + 1, 0), kSplashLogoKeyFrames - 1);
    // At u = 0.5, h is 14.5, so frames 14 and 15 are mixed half and half. Past the table w keeps
    // growing (25 at u = 2), which is why the held frame is copied and not blended.
    const float w = h - float(base);
    const Vector3f* from = GetSplashLogoKeyFrame(base);
    const Vector3f* to = GetSplashLogoKeyFrame(next);
    // The last frame, once reached, is held exactly.
    if (base == next)
    {
        std::copy(from, from + kSplashLogoCorners, corners);
        return;
    }
    for (int i = 0; i < kSplashLogoCorners; ++i)
        corners[i] = from[i] * (1.0f - w) + to[i] * w;
}

void CalculateSplashLogoColors(ColorRGBAf colors[kSplashLogoTriangles])
{
    // Four draws are taken per triangle in a fixed order. Adding, dropping or reordering one
    // changes the tints that follow.
    Rand rand(12345678);
    for (int t = 0; t < kSplashLogoTriangles; ++t)
    {
        const int a = RandomIntInRange(rand, 0, 6);
        const int b = RandomIntInRange(rand, 0, 6);
        const int blend = RandomIntInRange(rand, 0, 255);
        // A weight of at least 230 towards white keeps the tints pale: even a channel of 0 ends at
        // 229. Alpha is 255 in every palette row and so stays 255.
        const int whiten = RandomIntInRange(rand, 230, 255);
        float channels[4];
        for (int c = 0; c < 4; ++c)
            channels[c] = float(BlendByte(BlendByte(kPalette[a][c], kPalette[b][c], blend), 255, whiten)) / 255.0f;
        colors[t] = ColorRGBAf(channels[0], channels[1], channels[2], channels[3]);
    }
}

float SplashTriangleSortKey(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const float ab = Magnitude(b - a), bc = Magnitude(c - b), ca = Magnitude(a - c);
    const float s = 0.5f * (ab + bc + ca);
    // Heron's formula from the side lengths. For a sliver, rounding can push the product below 0;
    // the clamp keeps a NaN out of the key, which would break the sort's ordering.
    const float area = std::sqrt(std::max(0.0f, s * (s - ab) * (s - bc) * (s - ca)));
    return 0.8f * std::sqrt(area) + 0.2f * std::min(a.z, std::min(b.z, c.z));
}

std::vector<SplashShadowPlane> BuildSplashShadowPlanes(const Vector3f corners[kSplashLogoCorners], int passes)
{
    const int* indices = GetSplashLogoIndices();
    std::vector<std::pair<float, int>> sorted;
    for (int t = 0; t < kSplashLogoTriangles; ++t)
        sorted.emplace_back(SplashTriangleSortKey(corners[indices[3 * t]], corners[indices[3 * t + 1]], corners[indices[3 * t + 2]]), t);
    // Equal keys are ordered by the higher triangle number, which makes the result independent of
    // how std::sort treats ties.
    std::sort(sorted.begin(), sorted.end(), [](const std::pair<float, int>& a, const std::pair<float, int>& b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });

    std::vector<SplashShadowPlane> planes;
    for (const std::pair<float, int>& entry : sorted)
    {
        const Vector3f& p0 = corners[indices[3 * entry.second]];
        const Vector3f& p1 = corners[indices[3 * entry.second + 1]];
        const Vector3f& p2 = corners[indices[3 * entry.second + 2]];
        SplashShadowPlane* joined = nullptr;
        for (SplashShadowPlane& plane : planes)
        {
            // All three corners must be near the plane, since a triangle that merely crosses it
            // can have one corner close by. The search stops at the first match, so a triangle
            // belongs to at most one plane.
            if (std::fabs(Dot(plane.normal, p0) + plane.distance) <= 0.5f && std::fabs(Dot(plane.normal, p1) + plane.distance) <= 0.5f
                && std::fabs(Dot(plane.normal, p2) + plane.distance) <= 0.5f)
            {
                joined = &plane;
                break;
            }
        }
        const Vector3f cross = Cross(p1 - p0, p2 - p0);
        // The size is tested before adding, so 3 passes allow 13 planes. The cross product's
        // length is twice the area; below 1 the normal would be unreliable. A triangle that
        // neither joins nor makes a plane is left out of the result.
        if (joined == nullptr && int(planes.size()) <= 4 * passes && Magnitude(cross) >= 1.0f)
        {
            float inverseLength = 0.0f;
            SplashShadowPlane plane;
            plane.normal = NormalizeRobust(cross, inverseLength);
            plane.distance = -Dot(plane.normal, p0);
            plane.key = entry.first;
            planes.push_back(plane);
            // push_back stores a copy and may move the vector's elements, so the pointer is taken
            // afterwards, and the triangle is added to the stored plane.
            joined = &planes.back();
        }
        if (joined != nullptr)
            joined->triangles.push_back(entry.second);
    }
    return planes;
}

bool SplashLogoCastsShadows(const std::vector<SplashShadowPlane>& planes)
{
    return !(planes.size() == 1 && planes[0].triangles.size() == size_t(kSplashLogoTriangles));
}

float SplashShadowStrength(const std::vector<SplashShadowPlane>& planes, size_t index)
{
    // The list must not be empty. Its ends hold the highest and lowest keys because the planes
    // were made in descending key order.
    const float first = planes.front().key, last = planes.back().key;
    const float g = 0.95f * last + 0.05f * first;
    // With keys from 10 down to 2, g is 2.4 and r is 2.5, so a key of 2.2 gives 0.5. When g is not
    // above the last key, r is 0, which avoids a division by zero and leaves the strength at 1.
    const float r = g - last > 0.0f ? 1.0f / (g - last) : 0.0f;
    return 1.0f - std::min(1.0f, std::max(0.0f, (g - planes[index].key) * r));
}

SplashLight CalculateSplashLight(float u)
{
    SplashLight light;
    light.strength = 1.5f * std::sqrt(std::min(1.0f, 0.6f + 0.3f * u));
    light.place = Vector3f(-kSplashLightFixedPlace[0], -kSplashLightFixedPlace[1], 200.0f + 10.0f * (u + 1.0f) * (u + 1.0f) * (u + 1.0f));
    return light;
}

bool IsSplashLogoStill(float u)
{
    // The corners hold the last key frame, the camera has stopped, the tint is white and the
    // light at full strength.
    if (u * 29.0f < float(kSplashLogoKeyFrames - 1) || u < kSplashCameraStopTime || 0.69f * u < 1.0f || 0.6f + 0.3f * u < 1.0f)
        return false;
    const SplashLight light = CalculateSplashLight(u);
    // On the flat logo the light's share of a point is its height over the plane divided by its
    // distance from the point: least at a corner, where the distance is largest. A margin covers
    // points shaded just outside a triangle at its edges.
    const float kFullyLitMargin = 1.05f;
    const Vector3f* corners = GetSplashLogoKeyFrame(kSplashLogoKeyFrames - 1);
    for (int i = 0; i < kSplashLogoCorners; ++i)
    {
        const float diffuse = light.place.z / Magnitude(light.place - corners[i]);
        // Testing red is enough: it has the smallest ambient share, and the light's strength is
        // the same for all channels.
        if (kSplashAmbient[0] + light.strength * diffuse < kFullyLitMargin)
            return false;
    }
    return true;
}

Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    // The axis must have length 1 for the result to be a unit quaternion; it is not normalized
    // here.
    const float s = std::sin(0.5f * angle);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * angle));
}

void CalculateSplashCamera(float tau, Matrix4x4f& view, Matrix4x4f& projection)
{
    const float d = 220.0f * std::pow(0.275f, std::min(tau, kSplashCameraStopTime)) - 800.0f;
    // The roll reaches 0 at about tau = 0.97, well before the camera stops, so its time needs no
    // cap.
    const float roll = std::max(0.0f, 0.37f * std::pow(0.26f, tau) - 0.1f);
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f(0, 0, 1), roll);
    // The offset is turned by the same rotation, so the point (25, 80, 0) stays on the view axis
    // at distance -d whatever the roll.
    view.SetTR(RotateVectorByQuat(rotation, Vector3f(-25.0f, -80.0f, d)), rotation);
    projection.SetPerspective(45.0f, 1.0f, 100.0f, 1000.0f);
}

void CalculateSplashShadowCamera(float u, Matrix4x4f& view, Matrix4x4f& projection)
{
    // The second angle swings with time, from -0.5 at u = 0 through 0 at u = 1.25.
    view.SetTR(Vector3f(-25.0f, -80.0f, 0.0f), EulerToQuaternion(Vector3f(0.2f, 0.4f * u - 0.5f, 0.0f), math::kOrderZXY));
    projection.SetOrtho(-250.0f, 250.0f, -250.0f, 250.0f, -1000.0f, 1000.0f);
}
