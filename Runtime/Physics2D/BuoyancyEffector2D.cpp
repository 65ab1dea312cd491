/*
 * Pushes the bodies touching the effector as a fluid with a level surface would. At each fixed
 * step the code walks the recorded contacts, works out the area and centroid of the part of each
 * circle or polygon below the surface, and turns that area into buoyancy, flow and drag at the
 * centroid plus a torque against spin. The setters and CheckConsistency keep the values in range,
 * and FixedUpdate reads them afresh each time.
 */
#include "Runtime/Physics2D/BuoyancyEffector2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2DValues.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

namespace
{
void AddBuoyancyEffector2DRegistration(void*)
{
    AddCoreClassRegistration(&BuoyancyEffector2D::RegisterClassCallbacks);
}

// Its construction at static initialisation hands the function above to the registry; nothing else
// here refers to it.
InitCleanupRegistration gBuoyancyEffector2DRegistration(AddBuoyancyEffector2DRegistration, nullptr);

// Serves both as the depth a vertex must be under the surface to count as submerged and as the
// least area worth a force.
const float kEpsilon = 1.1920929e-07f;
const float kSmallestNormal = 1.1754944e-38f;

// The velocity of the body at the world point.
b2Vec2 VelocityAt(const b2Body& body, const b2Vec2& point)
{
    // The linear velocity plus the spin's share: at an offset of (1, 0) a spin of 2 adds (0, 2).
    const b2Vec2 d = point - body.GetWorldCenter();
    const float w = body.GetAngularVelocity();
    return body.GetLinearVelocity() + b2Vec2(-w * d.y, w * d.x);
}

// The rotational inertia about the centre of mass.
float CentralInertia(const b2Body& body)
{
    // Box2D gives the inertia about the body's origin, so the part due to the centre's offset is
    // taken off: inertia 5, mass 2 and centre (1, 0) leave 3.
    const b2Vec2 c = body.GetLocalCenter();
    return body.GetInertia() - body.GetMass() * b2Dot(c, c);
}
}

BuoyancyEffector2D::BuoyancyEffector2D(MemLabelId label, ObjectCreationMode mode)
    : Effector2D(label, mode)
    , m_Random(0)
    , m_SurfaceLevel(0.0f)
    , m_Density(2.0f)
    , m_LinearDrag(5.0f)
    , m_AngularDrag(5.0f)
    , m_FlowAngle(0.0f)
    , m_FlowMagnitude(0.0f)
    , m_FlowVariation(0.0f)
{
}

// Restores the constructor's values but leaves m_Random where it is in its sequence.
void BuoyancyEffector2D::Reset()
{
    Super::Reset();
    m_SurfaceLevel = 0.0f;
    m_Density = 2.0f;
    m_LinearDrag = 5.0f;
    m_AngularDrag = 5.0f;
    m_FlowAngle = 0.0f;
    m_FlowMagnitude = 0.0f;
    m_FlowVariation = 0.0f;
}

void BuoyancyEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    SetSurfaceLevel(m_SurfaceLevel);
    // Clamped here directly, as SetDensity would also call WakeContactBodies.
    m_Density = ClampEffectorValue(m_Density, 0.0f, kEffectorValueLimit);
    SetLinearDrag(m_LinearDrag);
    SetAngularDrag(m_AngularDrag);
    SetFlowAngle(m_FlowAngle);
    SetFlowMagnitude(m_FlowMagnitude);
    SetFlowVariation(m_FlowVariation);
}

void BuoyancyEffector2D::SetSurfaceLevel(float level)       { m_SurfaceLevel = ClampEffectorValue(level, -kEffectorValueLimit, kEffectorValueLimit); }
void BuoyancyEffector2D::SetLinearDrag(float drag)          { m_LinearDrag = ClampEffectorValue(drag, 0.0f, kEffectorValueLimit); }
void BuoyancyEffector2D::SetAngularDrag(float drag)         { m_AngularDrag = ClampEffectorValue(drag, 0.0f, kEffectorValueLimit); }
void BuoyancyEffector2D::SetFlowAngle(float degrees)        { m_FlowAngle = ClampEffectorValue(degrees, -kEffectorAngleLimit, kEffectorAngleLimit); }
void BuoyancyEffector2D::SetFlowMagnitude(float magnitude)  { m_FlowMagnitude = ClampEffectorValue(magnitude, -kEffectorValueLimit, kEffectorValueLimit); }
void BuoyancyEffector2D::SetFlowVariation(float variation)  { m_FlowVariation = ClampEffectorValue(variation, -kEffectorValueLimit, kEffectorValueLimit); }

void BuoyancyEffector2D::SetDensity(float density)
{
    m_Density = ClampEffectorValue(density, 0.0f, kEffectorValueLimit);
    // A body at rest at the old density's balance has to move to the new one.
    WakeContactBodies();
}

float BuoyancyEffector2D::ComputeCircleSubmergedArea(const b2Transform& body, const b2Fixture& fixture, float surface, b2Vec2& centroid)
{
    const b2CircleShape& circle = *static_cast<const b2CircleShape*>(fixture.GetShape());
    const b2Vec2 p = b2Mul(body, circle.m_p);
    const float r = circle.m_radius;
    // The height of the surface above the circle's centre, negative when the centre is out of the
    // fluid.
    const float l = surface - p.y;
    // Wholly above the surface: the centroid is left unset, so callers must look at the area
    // first.
    if (l < kSmallestNormal - r)
        return 0.0f;
    const float r2 = r * r;
    if (l > r)
    {
        centroid = p;
        return 3.1415927f * r2;
    }
    const float l2 = l * l;
    // The area of the circle's segment below the surface. With l between -r and r, asin and the
    // root stay in their domains. For r = 1 and l = 0 this is 1.5708, half the disc, and the
    // centroid lies 0.4244 below the centre.
    const float area = r2 * (std::asin(l / r) + 1.5707964f) + l * std::sqrt(r2 - l2);
    const float offset = -0.6666667f * std::pow(r2 - l2, 1.5f) / area;
    centroid.Set(p.x, p.y + offset);
    return area;
}

float BuoyancyEffector2D::ComputePolygonSubmergedArea(const b2Transform& body, const b2Fixture& fixture, const b2MassData& unitMass, float surface,
                                                      b2Vec2& centroid)
{
    const b2PolygonShape& polygon = *static_cast<const b2PolygonShape*>(fixture.GetShape());
    const int n = polygon.m_count;
    const b2Vec2* v = polygon.m_vertices;
    // The world's up direction seen from the body, so the polygon's vertices can be measured
    // without transforming each one. The depth below is a vertex's world height less the
    // surface's, negative under the fluid.
    const b2Vec2 normal(body.q.s, body.q.c);
    const float offset = surface - body.p.y;
    float depth[b2_maxPolygonVertices];
    bool submerged[b2_maxPolygonVertices];
    for (int i = 0; i < n; ++i)
    {
        depth[i] = b2Dot(normal, v[i]) - offset;
        submerged[i] = depth[i] < -kEpsilon;
    }
    int enterIndex = -1;
    int exitIndex = -1;
    int crossings = 0;
    // Looks at the edges between neighbours but not at the closing one from the last vertex to the
    // first. enterIndex is the dry vertex before the fluid, exitIndex the last submerged one.
    for (int i = 1; i < n; ++i)
    {
        if (submerged[i] && !submerged[i - 1])
        {
            enterIndex = i - 1;
            ++crossings;
        }
        else if (!submerged[i] && submerged[i - 1])
        {
            exitIndex = i - 1;
            ++crossings;
        }
    }
    if (crossings == 0)
    {
        // Without a crossing the vertices are all wet or all dry, so the last one speaks for the
        // rest.
        if (!submerged[n - 1])
            return 0.0f;
        centroid = b2Mul(body, unitMass.center);
        // The mass at unit density is the area.
        return unitMass.mass;
    }
    // A convex outline that goes in must come out again, so the crossing not found lies on the
    // closing edge.
    if (crossings == 1)
        (enterIndex == -1 ? enterIndex : exitIndex) = n - 1;
    const int enterNext = (enterIndex + 1) % n;
    const int exitNext = (exitIndex + 1) % n;
    // The two depths lie on different sides of the margin, so the difference can't be 0. Depths
    // 0.5 and -0.5 give 0.5, the middle of the edge.
    const float inLambda = -depth[enterIndex] / (depth[enterNext] - depth[enterIndex]);
    const float outLambda = -depth[exitIndex] / (depth[exitNext] - depth[exitIndex]);
    const b2Vec2 enterPoint = (1.0f - inLambda) * v[enterIndex] + inLambda * v[enterNext];
    const b2Vec2 exitPoint = (1.0f - outLambda) * v[exitIndex] + outLambda * v[exitNext];
    float area = 0.0f;
    b2Vec2 centre(0.0f, 0.0f);
    b2Vec2 p2 = v[enterNext];
    int i = enterNext;
    // Fans triangles out from the entry point over the submerged vertices, ending at the exit
    // point. A unit box sunk to its middle gives two triangles of 0.25, area 0.5, with the
    // centroid 0.25 below the surface. Box2D's counter-clockwise order makes the areas positive.
    while (i != exitNext)
    {
        i = (i + 1) % n;
        const b2Vec2 p3 = i == exitNext ? exitPoint : v[i];
        const float triangle = 0.5f * b2Cross(p2 - enterPoint, p3 - enterPoint);
        area += triangle;
        // Each triangle's centroid counts by its area; the sum is divided by the whole area at the
        // end.
        centre += triangle * 0.33333334f * (enterPoint + p2 + p3);
        p2 = p3;
    }
    centroid = b2Mul(body, (1.0f / area) * centre);
    return area;
}

void BuoyancyEffector2D::FixedUpdate(float fixedStep)
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const Vector2f g = settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
    const float linearTolerance = settings != nullptr ? settings->GetLinearSleepTolerance() : 0.01f;
    const float angularTolerance = (settings != nullptr ? settings->GetAngularSleepTolerance() : 2.0f) * kDegreesToRadians2D;
    // The step must be above 0.
    const float inverseStep = 1.0f / fixedStep;
    // Drawn once a step, so the bodies touched in it share the same flow.
    const float flowMagnitude = m_FlowMagnitude + m_Random.GetFloat() * m_FlowVariation;
    const float flowAngle = m_FlowAngle * kDegreesToRadians2D;
    const b2Vec2 flow(std::cos(flowAngle) * flowMagnitude, std::sin(flowAngle) * flowMagnitude);
    const Transform& transform = *GetGameObject().QueryComponent<Transform>();
    // The surface is level in the world, whatever the effector's rotation. At height 2 with a
    // scale of 3, a level of 0.5 puts it at 3.5.
    const float surface = transform.GetPosition().y + transform.GetWorldScaleLossy().y * m_SurfaceLevel;

    for (const EffectorContact& record : GetContacts())
    {
        b2Body& body = *record.otherBody;
        const b2Fixture& fixture = *record.otherFixture;
        if (body.GetType() != b2_dynamicBody || fixture.IsSensor() || record.otherCollider == nullptr)
            continue;
        const b2MassData* unitMass = record.otherCollider->GetShapeMassData(&fixture);
        if (unitMass == nullptr || unitMass->mass == 0.0f)
            continue;
        const Rigidbody2D* rigidbody = Box2DAdapter::GetRigidbody(body);
        // A fixture of density 0 adds nothing to a mass computed from densities, so it gets no
        // lift either.
        if (rigidbody != nullptr && rigidbody->GetUseAutoMass() && fixture.GetDensity() == 0.0f)
            continue;
        b2Vec2 centroid(0.0f, 0.0f);
        float area;
        if (fixture.GetType() == b2Shape::e_circle)
            area = ComputeCircleSubmergedArea(body.GetTransform(), fixture, surface, centroid);
        else if (fixture.GetType() == b2Shape::e_polygon)
            area = ComputePolygonSubmergedArea(body.GetTransform(), fixture, *unitMass, surface, centroid);
        else
            continue;
        // Also drops dry fixtures, for which the centroid was never computed.
        if (area < kEpsilon)
            continue;

        const float gravityScale = rigidbody != nullptr ? rigidbody->GetGravityScale() : 1.0f;
        // Negative, so that the force opposes gravity: density 2 and area 0.5 under gravity -9.81
        // lift with 9.81. A gravity scale of 0 leaves a body without lift.
        const float weight = -m_Density * area;
        const b2Vec2 buoyancy = b2Vec2(g.x * weight * gravityScale, g.y * weight * gravityScale) + area * flow;
        // Mass over step is the drag that would cancel the relative velocity of a body pushed
        // through its centre in one step; more would throw it back. Mass 1 and a step of 0.02 cap
        // it at 50.
        const float linearDrag = std::min(m_LinearDrag * area, body.GetMass() * inverseStep);
        const b2Vec2 relative = VelocityAt(body, centroid) - VelocityAt(*record.ownBody, centroid);
        const b2Vec2 force = buoyancy - linearDrag * relative;
        // ApplyForce wakes a sleeping body, so forces within the tolerance are dropped to let
        // bodies rest. Both sides are squared to avoid a root.
        if (b2Dot(force, force) > linearTolerance * linearTolerance)
            body.ApplyForce(force, centroid, true);

        // Capped like the linear drag, with the inertia about the centre of mass because torque
        // turns the body about it. The torque works against the body's own spin, not its spin
        // relative to the effector.
        const float angularDrag = std::min(m_AngularDrag * area, CentralInertia(body) * inverseStep);
        const float torque = -body.GetAngularVelocity() * angularDrag;
        if (torque * torque > angularTolerance * angularTolerance)
            body.ApplyTorque(torque, true);
    }
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(BuoyancyEffector2D)
