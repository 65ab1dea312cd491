#pragma once

// The occlusion module's interface, which the engine's culling reaches and the kit below
// implements: loading occlusion data, the gates' open state, the camera's visibility query
// (split over jobs, each writing its own slice), and tests of bounds against the visibility's
// occlusion buffer. A query can fail (status 5): the caller then culls by its planes alone.

#include "External/Umbra/UmbraTome.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"

#include <cstdint>
#include <vector>

namespace Umbra
{
enum { kQueryFailedStatus = 5, kMaxOcclusionPlanes = 10 };

// The camera a query looks from: its culling planes (normals inward) and position.
struct QueryCamera
{
    Plane planes[kMaxOcclusionPlanes];
    int planeCount = 0;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
};

// What later tests of bounds are made against: here the query camera's planes; no planes keep
// every box (what buffers of different cameras combine into).
struct OcclusionBuffer
{
    Plane planes[kMaxOcclusionPlanes];
    int planeCount = 0;
};

// One camera query's result: per static object whether it is visible, per cell whether the
// camera sees into it, and the occlusion buffer.
struct Visibility
{
    std::vector<uint8_t> objectVisible;
    std::vector<uint8_t> cellVisible;
    OcclusionBuffer buffer;
};

// One light's shadow culler: the boxes of what the camera sees (the receivers), the planes of the
// region the light's casters can shadow, and the direction the light shines.
struct ShadowCuller
{
    std::vector<AABB> receivers;
    Plane planes[kMaxOcclusionPlanes];
    int planeCount = 0;
    Vector3f direction = Vector3f(0.0f, 0.0f, 1.0f);
};

// Makes every later query report the failure status (a damaged or unsupported query).
void SetQueryFailure(bool fail);
}

class IUmbra
{
public:
    virtual ~IUmbra() {}

    // null for no bytes; the deprecated format warns "Loading deprecated Occlusion Culling is not
    // supported. Please rebake the occlusion culling data." and damaged data logs an error
    virtual Umbra::Tome* LoadTome(const uint8_t* bytes, size_t size) = 0;
    virtual void     ReleaseTome(Umbra::Tome* tome) = 0;                // null is ignored
    virtual size_t   GetTomeSize(const Umbra::Tome& tome) = 0;          // also its stored size
    virtual int      GetStaticObjectCount(const Umbra::Tome& tome) = 0;
    virtual int      GetObjectUserID(const Umbra::Tome& tome, int object) = 0;
    virtual int      GetGateCount(const Umbra::Tome& tome) = 0;
    // one bit per gate (set: open), whole 32-bit words, all closed; empty without gates
    virtual std::vector<uint32_t> CreateGateState(const Umbra::Tome& tome) = 0;
    // an index not below the gate count logs "Invalid portal index"
    virtual void     SetGateState(const Umbra::Tome& tome, std::vector<uint32_t>& state, int portalIndex, bool open) = 0;
    // sized for the tome, nothing visible
    virtual Umbra::Visibility* CreateVisibility(const Umbra::Tome& tome) = 0;
    virtual void     DestroyVisibility(Umbra::Visibility* visibility) = 0;
    // One job of jobCount: the cells the camera reaches through open gates and, of the static
    // objects in the job's slice, those in such a cell and in the planes. True when it failed.
    virtual bool     QueryPortalVisibility(Umbra::Visibility& visibility, const Umbra::Tome& tome, const std::vector<uint32_t>& gateState,
                                           const Umbra::QueryCamera& camera, int jobIndex, int jobCount) = 0;
    // Adds the objects and cells of others[0 .. count) to into (set union). The combined buffer
    // keeps whatever any of them keeps: the planes when all agree, else every box.
    virtual void     CombineVisibilities(Umbra::Visibility& into, const Umbra::Visibility* const* others, int count) = 0;
    virtual const Umbra::OcclusionBuffer& GetOcclusionBuffer(const Umbra::Visibility& visibility) = 0;
    // Lights indices[0 .. size) (spheres[i], castsShadows[i]) whose box (centre +- radius) may be
    // visible stay: first the shadow casters whose light reaches, from its own cell through open
    // gates in its reach, a cell the visibility sees, then the others; each group in order.
    virtual void     OcclusionCullLights(const Umbra::Tome& tome, const std::vector<uint32_t>& gateState, const Umbra::Visibility& visibility,
                                         const Sphere* spheres, const uint8_t* castsShadows, int32_t* indices, int32_t& size) = 0;
    // keeps, in order, the indices whose box may be visible; size becomes the kept count
    virtual void     CullDynamicObjects(const AABB* boxes, const Umbra::OcclusionBuffer& buffer, int32_t* indices, int32_t& size) = 0;
    // spheres [first, end): visible sets bit in flags[i], hidden clears it when clear is set
    // receivers as receiverCount pairs of box minimum and maximum; towardsLight is the negated
    // direction the light shines (normalised here); at most kMaxOcclusionPlanes planes are kept
    virtual Umbra::ShadowCuller* CreateShadowCuller(const Vector3f* receiverMinMax, int receiverCount, const Plane* planes, int planeCount,
                                                    const Vector3f& towardsLight) = 0;
    virtual void     DestroyShadowCuller(Umbra::ShadowCuller* culler) = 0;          // null is ignored
    // keeps, in order, the casters inside the planes whose shadow (the box swept along the light)
    // reaches a receiver; size becomes the kept count
    virtual void     CullShadowCasters(const Umbra::ShadowCuller& culler, const AABB* boxes, int32_t* indices, int32_t& size) = 0;
    virtual void     CullSpheres(const Sphere* spheres, const Umbra::OcclusionBuffer& buffer, int first, int end, uint8_t* flags, uint8_t bit,
                                 bool clear) = 0;
};

IUmbra* CreateUmbraModuleInterface();
void    DestroyUmbraModuleInterface(IUmbra* umbra);
