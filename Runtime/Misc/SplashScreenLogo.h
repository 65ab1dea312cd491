#pragma once

// The splash screen's 3D logo: 28 triangles that fly in along a key-frame animation and settle
// flat, their colours, the planes that receive their shadows, and the splash's camera and light
// matrices. Constant data and plain computation; SplashScreen.cpp draws with it.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <vector>

const int kSplashLogoTriangles = 28;
const int kSplashLogoCorners = 3 * kSplashLogoTriangles;
const int kSplashLogoKeyFrames = 34;

// Key frame 0 .. 33: the corners' positions (every corner once, no corner shared); the last frame is flat (z 0).
const Vector3f* GetSplashLogoKeyFrame(int frame);
// The corners of each triangle, three consecutive entries a triangle.
const int* GetSplashLogoIndices();
// The corners at animation time u: key-frame position 29u, blended between its key frame and
// the next, holding the last frame once reached.
void CalculateSplashLogoCorners(float u, Vector3f corners[kSplashLogoCorners]);
// The triangles' pale tints, drawn from a fixed seed: the same on every run.
void CalculateSplashLogoColors(ColorRGBAf colors[kSplashLogoTriangles]);

// A plane that receives shadows, and the triangles lying on it.
struct SplashShadowPlane
{
    Vector3f normal;
    float distance;     // plane: normal . p + distance = 0
    float key;          // the sort key of its first triangle
    std::vector<int> triangles;
};
// Each triangle's key: 0.8 x the square root of its area plus 0.2 x its smallest z.
float SplashTriangleSortKey(const Vector3f& a, const Vector3f& b, const Vector3f& c);
// The receiving planes of the corners' triangles for that many shadow passes (at most 4 x passes
// + 1): triangles walked by descending key join the first plane holding their corners within
// 0.5, or make a new plane while there is room and their edges are not degenerate.
std::vector<SplashShadowPlane> BuildSplashShadowPlanes(const Vector3f corners[kSplashLogoCorners], int passes);
// Whether the triangles can shadow one another: false once one plane holds every triangle (the
// settled logo), as the receiver shades no point within 0.5 of its own plane.
bool SplashLogoCastsShadows(const std::vector<SplashShadowPlane>& planes);
// The channel value of each plane's shadow: 1 for the first planes, falling to 0 at the last.
float SplashShadowStrength(const std::vector<SplashShadowPlane>& planes, size_t index);

// The animation time from which the splash camera no longer moves.
const float kSplashCameraStopTime = 2.3f;
// The fixed position handed to the receiver with the light's constants; the receiver lights
// from its mirror image in x and y, at the light's height.
const float kSplashLightFixedPlace[3] = {-45.0f, -80.0f, -800.0f};
const float kSplashAmbient[3] = {16.0f / 255.0f, 18.0f / 255.0f, 20.0f / 255.0f};
// The splash light at animation time u, as the receiver shades with it: its strength in red,
// green and blue (rising to 1.5 at u = 4/3) and its place (rising away from the logo).
struct SplashLight
{
    float strength;
    Vector3f place;
};
SplashLight CalculateSplashLight(float u);
// Whether the logo's picture no longer changes from animation time u on: its corners hold the
// last (flat) key frame, so nothing is shadowed, the camera has stopped, the tint is white, and
// the light lights every point to full white, as it does from then on (it only rises further).
bool IsSplashLogoStill(float u);

// The quaternion (axis x sin(angle / 2), cos(angle / 2)).
Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle);
// The splash camera at animation time tau: it moves back and rolls level as the logo settles.
void CalculateSplashCamera(float tau, Matrix4x4f& view, Matrix4x4f& projection);
// The light's view and orthographic projection for the shadow texture at animation time u.
void CalculateSplashShadowCamera(float u, Matrix4x4f& view, Matrix4x4f& projection);
