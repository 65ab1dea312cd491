#pragma once

// Every halo of the process as a flat record, drawn in every camera as one triangle strip of 21
// vertices a halo at render queue 3000: a soft disc around a point, fading out as the camera
// comes nearer than twice its size. Halo components and lights keep one record each.

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class ShaderPassContext;
struct StripVertex;
namespace Tolva
{
class Material;
}

enum
{
    kHaloVertexCount = 21,
    kHalosPerJob = 64,
    kHaloRenderQueue = 3000,
};

// The 21 vertices of a halo at view-space centre, size and colour: near fade, colour space and
// channel order applied.
void WriteHaloGeometry(StripVertex* out, const Vector3f& viewCentre, float size, ColorRGBA32 color);
// The near fade's factor of 256: 256 from a depth of twice the size on, 1 at the size.
int GetHaloFadeFactor(float viewDepth, float size);

class HaloManager : public Renderable
{
public:
    struct Record
    {
        Vector3f    position;           // world space
        Vector3f    viewPosition;       // the last camera's view space, written while drawing
        ColorRGBA32 color;
        float       size;
        int32_t     handle;
        uint32_t    layerBit;
        bool        deleted;            // left in place until the deleted records are swept out
    };

    // one more than the last record's handle (1 when empty); position zero, opaque black, size 1, layer bit 1
    int  AddHalo();
    void UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerBit);  // unknown handles change nothing
    void DeleteHalo(int handle);        // keeps the order of the others
    const std::vector<Record>& GetRecords() const;  // the live records, ascending by handle

    // Writes the strip of the halos the camera sees (in front of it by more than their size, on a
    // layer of the mask) in jobs of 64 into one chunk; returns its vertex count, 0 for none.
    int  BuildGeometry(const Matrix4x4f& worldToCamera, uint32_t cullingMask, DynamicVBOChunkHandle& chunk);
    // BuildGeometry, then the strip drawn in view space with the halo material's first pass; nothing
    // without a halo material.
    void DrawHalos(const Matrix4x4f& worldToCamera, uint32_t cullingMask, ShaderPassContext& context);
    // the render manager's current camera (else the given one) supplies matrix and mask
    void RenderRenderable(Camera& camera, const CullResults& results) override;

    // "Hidden/Internal-Halo", made on first need and kept for the run (the object system owns it);
    // null while the shader is missing
    Tolva::Material* GetHaloMaterial();

private:
    Record* Find(int handle);           // the live record of the handle; null for none
    void SweepDeleted() const;

    // Ascending by handle; deleted records wait in place (never last) until they are as many as
    // the live ones or the records are read.
    mutable std::vector<Record> m_Records;
    mutable size_t m_Deleted = 0;
    Tolva::Material* m_Material = nullptr;
};

// The process's halo manager, made on first use and then drawn by the render manager's cameras.
HaloManager& GetHaloManager();
