#pragma once

// Where a new particle starts and where it flies: a point and a direction picked on the emission
// shape (sphere, hemisphere, cone, box, circle, edge, or a mesh's vertices, edges or triangles)
// move the particle and turn its start velocity, whose length stays. Enabled by default; second
// in the system's saved modules. Its generator belongs to the module, so a seeded system places
// its particles the same each run. A mesh shape reads the mesh's vertex data, held from before
// an emission until after it, and tints its particles with the mesh's or the material's colours.
// The skinned-mesh-renderer shape places no particles.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/ParticleModule.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include "Runtime/Geometry/AABB.h"

#include <cstdint>

class Matrix4x4f;
class Mesh;
class MeshRenderer;
class Object;
class SkinnedMeshRenderer;
struct SharedMeshData;
struct ParticleArrays;
struct ParticleMainSettings;
struct ParticleRuntimeState;

class ShapeModule : public ParticleModule
{
public:
    enum Type
    {
        kShapeSphere = 0,
        kShapeSphereSurface = 1,
        kShapeHemisphere = 2,
        kShapeHemisphereSurface = 3,
        kShapeCone = 4,
        kShapeBox = 5,
        kShapeMesh = 6,
        kShapeConeBaseEdge = 7,
        kShapeConeVolume = 8,
        kShapeConeVolumeBaseEdge = 9,
        kShapeCircle = 10,
        kShapeCircleEdge = 11,
        kShapeEdge = 12,
        kShapeMeshRenderer = 13,
        kShapeSkinnedMeshRenderer = 14,
        kShapeTypeCount = 15,
    };

    ShapeModule();                      // enabled cone of radius 1 and angle 25, generator seeded with 0
    ~ShapeModule();
    // The settings and the generator; the copy has no mesh until it resolves one.
    ShapeModule& operator=(const ShapeModule& other);
    ShapeModule(const ShapeModule&) = delete;

    // Places the particles [from, count): a shape point times shapeScale and the emission matrix's
    // rotation and scale is added to the position; the velocity turns to the shape direction
    // through the same matrix part, keeping its length. With setAxes and an axis-of-rotation array
    // the axes follow the direction.
    void Start(const ParticleRuntimeState& state, ParticleArrays& particles, const Matrix4x4f& emissionMatrix, size_t from,
               bool setAxes);
    void ResetSeed(const ParticleMainSettings& settings);   // the system's seed, or the next automatic one
    // Grows box by every place a particle of this shape can reach when it travels between d0 and
    // d1 along its start direction (shapes scaled by shapeScale). Not for mesh shapes.
    void CalculateProceduralBounds(MinMaxAABB& box, const Vector3f& shapeScale, float d0, float d1) const;

    // Mesh shapes. The owner receives the mesh's change messages (the particle system).
    void SetOwner(Object* owner)        { m_MeshUserNode.SetData(owner); }
    bool UsesMesh() const               { return m_Type == kShapeMesh || m_Type == kShapeMeshRenderer || m_Type == kShapeSkinnedMeshRenderer; }
    // The mesh of the type (the mesh, or the mesh renderer's), this module on its user list, the
    // material index within its sub-meshes, and the triangle table.
    void ResolveMesh();
    // Main thread, around an emission of a mesh shape: the mesh's vertex data held and let go.
    void AcquireMeshData();
    void ReleaseMeshData();
    void DidDeleteMesh();               // no mesh until it resolves again
    void ForgetMesh();                  // off the mesh's user list, no mesh or vertex data held
    // The triangles of the selected sub-meshes with their tints and areas, largest first; no mesh
    // (forgotten) for a topology other than triangles and strips or an index beyond the vertices.
    void BuildTriangleTable();
    size_t GetTriangleCount() const     { return m_Triangles.size(); }
    Mesh* GetResolvedMesh() const       { return m_ResolvedMesh; }
    void CheckConsistency();            // type 0..14, angle 0..90, radius above 0.01, sizes not negative, arc 0..360

    int   GetType() const               { return m_Type; }
    void  SetType(int type)             { m_Type = type; }
    float GetRadius() const             { return m_Radius; }
    void  SetRadius(float radius)       { m_Radius = radius; }
    float GetAngle() const              { return m_Angle; }
    void  SetAngle(float angle)         { m_Angle = angle; }
    float GetLength() const             { return m_Length; }
    void  SetLength(float length)       { m_Length = length; }
    Vector3f GetBoxSize() const         { return Vector3f(m_BoxX, m_BoxY, m_BoxZ); }
    void  SetBoxSize(const Vector3f& size) { m_BoxX = size.x; m_BoxY = size.y; m_BoxZ = size.z; }
    float GetArc() const                { return m_Arc; }
    void  SetArc(float arc)             { m_Arc = arc; }
    bool  GetRandomDirection() const    { return m_RandomDirection; }
    void  SetPlacementMode(int mode)    { m_PlacementMode = mode; }
    void  SetMesh(PPtr<Mesh> mesh)      { m_Mesh = mesh; }
    PPtr<Mesh> GetMesh() const          { return m_Mesh; }
    PPtr<MeshRenderer> GetMeshRenderer() const { return m_MeshRenderer; }
    PPtr<SkinnedMeshRenderer> GetSkinnedMeshRenderer() const { return m_SkinnedMeshRenderer; }
    void  SetSkinnedMeshRenderer(PPtr<SkinnedMeshRenderer> renderer) { m_SkinnedMeshRenderer = renderer; }
    bool  GetUseMeshMaterialIndex() const { return m_UseMeshMaterialIndex; }
    void  SetUseMeshMaterialIndex(bool use) { m_UseMeshMaterialIndex = use; }
    int   GetMeshMaterialIndex() const  { return m_MeshMaterialIndex; }
    void  SetMeshMaterialIndex(int index) { m_MeshMaterialIndex = index; }
    bool  GetUseMeshColors() const      { return m_UseMeshColors; }
    float GetMeshNormalOffset() const   { return m_MeshNormalOffset; }
    void  SetMeshRenderer(PPtr<MeshRenderer> renderer) { m_MeshRenderer = renderer; }
    void  SetUseMeshColors(bool use)    { m_UseMeshColors = use; }
    void  SetMeshNormalOffset(float offset) { m_MeshNormalOffset = offset; }
    void  SetRandomDirection(bool random) { m_RandomDirection = random; }
    int   GetPlacementMode() const      { return m_PlacementMode; }
    Rand& GetRandom()                   { return m_Random; }

    static const char* GetTypeString()  { return "ShapeModule"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);   // version 2; version 1 cones take random directions

private:
    struct TriangleRecord
    {
        ColorRGBA32 color;              // the tint without vertex colours
        float area;
        uint16_t indices[3];
    };

    // The point and direction of one particle of a non-mesh shape.
    void PickPoint(Vector3f& point, Vector3f& direction);
    // Places particle i at point with direction (mesh colours multiplied in by the caller).
    void ApplyShapeToParticle(const ParticleRuntimeState& state, ParticleArrays& particles, const Matrix4x4f& emissionMatrix,
                              size_t i, Vector3f point, Vector3f direction, bool setAxes);
    void StartOnMesh(const ParticleRuntimeState& state, ParticleArrays& particles, const Matrix4x4f& emissionMatrix, size_t from,
                     bool setAxes);

    int32_t m_Type;
    float   m_Radius;
    float   m_Angle;                    // degrees
    float   m_Length;
    float   m_BoxX, m_BoxY, m_BoxZ;
    float   m_Arc;                      // degrees
    int32_t m_PlacementMode;
    PPtr<Mesh>                m_Mesh;
    PPtr<MeshRenderer>        m_MeshRenderer;
    PPtr<SkinnedMeshRenderer> m_SkinnedMeshRenderer;
    int32_t m_MeshMaterialIndex;
    float   m_MeshNormalOffset;
    bool    m_UseMeshMaterialIndex;
    bool    m_UseMeshColors;
    bool    m_RandomDirection;
    Rand    m_Random;
    Mesh*   m_ResolvedMesh;
    dynamic_array<TriangleRecord> m_Triangles;
    float   m_TotalArea;
    SharedMeshData* m_MeshData;         // held during an emission
    ListNode<Object> m_MeshUserNode;
};

// A point with each component uniform in [-h, +h] of the half extents, drawn z, then y, then x.
Vector3f RandomPointInsideCube(Rand& rand, const Vector3f& halfExtents);

template<class TransferFunction>
void ShapeModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    ParticleModule::Transfer(transfer);
    transfer.Transfer(m_Type, "type");
    transfer.Transfer(m_Radius, "radius");
    transfer.Transfer(m_Angle, "angle");
    transfer.Transfer(m_Length, "length");
    transfer.Transfer(m_BoxX, "boxX");
    transfer.Transfer(m_BoxY, "boxY");
    transfer.Transfer(m_BoxZ, "boxZ");
    transfer.Transfer(m_Arc, "arc");
    transfer.Transfer(m_PlacementMode, "placementMode");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_MeshRenderer, "m_MeshRenderer");
    transfer.Transfer(m_SkinnedMeshRenderer, "m_SkinnedMeshRenderer");
    transfer.Transfer(m_MeshMaterialIndex, "m_MeshMaterialIndex");
    transfer.Transfer(m_MeshNormalOffset, "m_MeshNormalOffset");
    transfer.Transfer(m_UseMeshMaterialIndex, "m_UseMeshMaterialIndex");
    transfer.Transfer(m_UseMeshColors, "m_UseMeshColors");
    transfer.Transfer(m_RandomDirection, "randomDirection");
    transfer.Align();
    if (transfer.IsOldVersion(1) && m_Type == kShapeCone)
        m_RandomDirection = true;
}
