#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random/RandomGeometry.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kTwoPi = 6.2831855f;
const float kDirectionEpsilon = 0.00001f;

float DegreesToRadians(float degrees)
{
    return degrees / 360.0f * kTwoPi;
}

// The vector over its length, the zero vector at a length of at most 0.00001.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > kDirectionEpsilon ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// One draw mapped linearly onto [a, b].
float RangedRandom(Rand& rand, float a, float b)
{
    return a + (b - a) * rand.GetFloat();
}

// (cos a, sin a) for a = 2 pi (1 - s) of one draw s.
Vector3f RandomUnitCircle(Rand& rand)
{
    const float a = (1.0f - rand.GetFloat()) * kTwoPi;
    return Vector3f(std::cos(a), std::sin(a), 0.0f);
}

Vector3f RandomInsideUnitCircle(Rand& rand)
{
    float x, y;
    RandomPointInsideUnitCircle(rand, &x, &y);
    return Vector3f(x, y, 0.0f);
}

Vector3f ConeDirection(const Vector3f& disc, float sinA, float cosA)
{
    return Vector3f(disc.x * sinA, disc.y * sinA, cosA);
}
}

Vector3f RandomPointInsideCube(Rand& rand, const Vector3f& halfExtents)
{
    const float z = RangedRandom(rand, -halfExtents.z, halfExtents.z);
    const float y = RangedRandom(rand, -halfExtents.y, halfExtents.y);
    const float x = RangedRandom(rand, -halfExtents.x, halfExtents.x);
    return Vector3f(x, y, z);
}

ShapeModule::ShapeModule()
    : ParticleModule(true), m_Type(kShapeCone), m_Radius(1.0f), m_Angle(25.0f), m_Length(5.0f), m_BoxX(1.0f), m_BoxY(1.0f),
      m_BoxZ(1.0f), m_Arc(360.0f), m_PlacementMode(0), m_MeshMaterialIndex(0), m_MeshNormalOffset(0.0f),
      m_UseMeshMaterialIndex(false), m_UseMeshColors(true), m_RandomDirection(false), m_Random(0)
{
}

void ShapeModule::ResetSeed(const ParticleMainSettings& settings)
{
    m_Random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : GetNextAutoRandomSeed());
}

void ShapeModule::CheckConsistency()
{
    m_Type = std::clamp(m_Type, 0, int32_t(kShapeTypeCount - 1));
    m_PlacementMode = std::clamp(m_PlacementMode, 0, 2);
    m_Angle = std::clamp(m_Angle, 0.0f, 90.0f);
    m_Radius = m_Radius > 0.01f ? m_Radius : 0.01f;
    m_Length = m_Length > 0.0f ? m_Length : 0.0f;
    m_BoxX = m_BoxX > 0.0f ? m_BoxX : 0.0f;
    m_BoxY = m_BoxY > 0.0f ? m_BoxY : 0.0f;
    m_BoxZ = m_BoxZ > 0.0f ? m_BoxZ : 0.0f;
    m_Arc = std::clamp(m_Arc, 0.0f, 360.0f);
}

void ShapeModule::PickPoint(Vector3f& point, Vector3f& direction)
{
    const float angle = DegreesToRadians(m_Angle);
    const float sinA = std::sin(angle);
    const float cosA = std::cos(angle);
    switch (m_Type)
    {
        case kShapeSphere:
        case kShapeHemisphere:
            point = RandomPointInsideUnitSphere(m_Random) * m_Radius;
            break;
        case kShapeSphereSurface:
        case kShapeHemisphereSurface:
            point = RandomPointOnUnitSphere(m_Random) * m_Radius;
            break;
        case kShapeCone:
        {
            const Vector3f q = RandomInsideUnitCircle(m_Random);
            point = Vector3f(q.x * m_Radius, q.y * m_Radius, 0.0f);
            direction = ConeDirection(m_RandomDirection ? RandomInsideUnitCircle(m_Random) : q, sinA, cosA);
            return;
        }
        case kShapeConeBaseEdge:
        {
            const Vector3f c = NormalizeOrZero(RandomUnitCircle(m_Random));
            point = Vector3f(c.x * m_Radius, c.y * m_Radius, 0.0f);
            direction = ConeDirection(m_RandomDirection ? RandomInsideUnitCircle(m_Random) : c, sinA, cosA);
            return;
        }
        case kShapeConeVolume:
        case kShapeConeVolumeBaseEdge:
        {
            const Vector3f q = m_Type == kShapeConeVolume ? RandomInsideUnitCircle(m_Random) : NormalizeOrZero(RandomUnitCircle(m_Random));
            direction = ConeDirection(q, sinA, cosA);
            const float u = RangedRandom(m_Random, 0.0f, 1.0f);
            point = Vector3f(q.x * m_Radius, q.y * m_Radius, 0.0f) + NormalizeOrZero(direction) * (u * m_Length);
            return;
        }
        case kShapeCircle:
        {
            const float a = RangedRandom(m_Random, 0.0f, DegreesToRadians(m_Arc));
            const float r = RangedRandom(m_Random, 0.00001f, m_Radius);
            point = Vector3f(std::cos(a) * r, std::sin(a) * r, 0.0f);
            break;
        }
        case kShapeCircleEdge:
        {
            const float a = RangedRandom(m_Random, 0.0f, DegreesToRadians(m_Arc));
            point = Vector3f(std::cos(a) * m_Radius, std::sin(a) * m_Radius, 0.0f);
            break;
        }
        case kShapeEdge:
            point = Vector3f(RangedRandom(m_Random, -m_Radius, m_Radius), 0.0f, 0.0f);
            direction = Vector3f(0.0f, 1.0f, 0.0f);
            return;
        case kShapeBox:
        default:
            point = RandomPointInsideCube(m_Random, Vector3f(m_BoxX, m_BoxY, m_BoxZ) * 0.5f);
            direction = Vector3f(0.0f, 0.0f, 1.0f);
            return;
    }
    if (m_Type == kShapeHemisphere || m_Type == kShapeHemisphereSurface)
        point.z = std::fabs(point.z);
    direction = point;
}

void ShapeModule::Start(const ParticleRuntimeState& state, ParticleArrays& particles, const Matrix4x4f& emissionMatrix, size_t from,
                        bool setAxes)
{
    if (m_Type == kShapeMesh || m_Type == kShapeMeshRenderer || m_Type == kShapeSkinnedMeshRenderer)
        return;
    const bool randomDirectionHere = m_RandomDirection && m_Type != kShapeCone && m_Type != kShapeConeBaseEdge;
    const size_t count = particles.GetParticleCount();
    for (size_t i = from; i < count; ++i)
    {
        Vector3f point(0.0f, 0.0f, 0.0f), direction(0.0f, 0.0f, 0.0f);
        PickPoint(point, direction);
        if (randomDirectionHere)
            direction = RandomPointOnUnitSphere(m_Random);
        direction = NormalizeOrZero(direction);
        point = Scale(point, state.shapeScale);
        particles.velocity[i] = emissionMatrix.MultiplyVector3(direction * Magnitude(particles.velocity[i]));
        const Vector3f offset = emissionMatrix.MultiplyVector3(point);
        particles.position[i] += offset;
        if (setAxes && particles.usesAxisOfRotation)
        {
            const Vector3f up(0.0f, 0.0f, 1.0f);
            Vector3f axis = Cross(-direction, up);
            if (SqrMagnitude(axis) <= 0.01f)
                axis = Cross(-offset, up);
            if (SqrMagnitude(axis) <= 0.01f)
                axis = Vector3f(0.0f, 1.0f, 0.0f);
            particles.axisOfRotation[i] = Normalize(axis);
        }
    }
}
