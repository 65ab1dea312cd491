#pragma once

// A polyline drawn as a camera-facing ribbon whose width and colour go from the first point to
// the last. Its geometry depends on the camera: culling hands the visible lines to a scheduler
// that builds them in geometry jobs, and drawing binds the range built. Every change to what the
// ribbon looks like drops the built geometry, so a line changed after culling is rebuilt.

#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Strips/StripGeometryJobs.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;

class LineRenderer : public Renderer, public StripSource
{
    TOLVA_DECLARE_OBJECT_CLASS(LineRenderer, Renderer, 120, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    LineRenderer(MemLabelId label, ObjectCreationMode mode);

    // Points. Out-of-range indices and counts are logged errors.
    void SetPosition(int index, const Vector3f& position);      // nothing stored out of range
    void SetPositions(const Vector3f* positions, int count);    // a count above the point count is cut to it
    void SetVertexCount(int count);                             // negative becomes 0; visible when count > 1
    int  GetVertexCount() const                                 { return static_cast<int>(m_Positions.size()); }
    const dynamic_array<Vector3f>& GetPositions() const         { return m_Positions; }

    void SetWidth(float startWidth, float endWidth);            // full widths at the first and last point
    void SetColors(const ColorRGBAf& start, const ColorRGBAf& end); // clamped, × 255 + 0.5
    float GetStartWidth() const                                 { return m_Parameters.startWidth; }
    float GetEndWidth() const                                   { return m_Parameters.endWidth; }
    ColorRGBA32 GetStartColor() const                           { return m_Parameters.m_StartColor; }
    ColorRGBA32 GetEndColor() const                             { return m_Parameters.m_EndColor; }
    void SetUseWorldSpace(bool worldSpace);
    bool GetUseWorldSpace() const                               { return m_UseWorldSpace; }

    // Draws the ribbon built for the current camera, building it first when it is stale.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // the base node, drawn in runs through RenderMultiple
    uint32_t AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag) override;
    bool AllowsBatching() const override                        { return true; }
    // draws the nodes' lines with one identity world matrix; lines without 2 points are skipped
    static void RenderMultiple(RenderNodeQueue& queue, const RenderNodeRun& run, const ChannelAssigns& channels);

    // The culling callback of line renderers: builds the visible lines for the camera.
    static void ScheduleGeometryJobs(BaseRenderer** renderers, int count, Camera& camera);
    // The same for given camera matrices.
    static void ScheduleGeometryJobsForMatrices(BaseRenderer** renderers, int count, const Matrix4x4f& worldToCamera,
                                                const Matrix4x4f& cameraToWorld);
    const StripGeometryCache& GetGeometry() const               { return m_Geometry; }

    void Reset() override;                                      // world space, (0, 0, 0) to (0, 0, 1), opaque white
    void AwakeFromLoad(AwakeFromLoadMode mode) override;        // visible when more than 1 point
    void UpdateRenderer() override;

    static void InitializeClass();                              // the type-7 culling callback
    static void CleanupClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // StripSource
    StripGeometryCache& GetStripCache() override                { return m_Geometry; }
    int  GetStripPointCount() const override                    { return static_cast<int>(m_Positions.size()); }
    void PrepareStripJob() override;                            // in local space: the current world matrix
    void FillStripJob(LineParameters& params, Vector3f* points) const override;

protected:
    ~LineRenderer() override;
    // the box of the points: in world space it is the world box, in local space the local one
    void UpdateTransformInfo() override;

private:
    void PositionsChanged();                                    // queued for update, geometry dropped, bounds changed

    bool m_UseWorldSpace;
    LineParameters m_Parameters;
    dynamic_array<Vector3f> m_Positions;
    StripGeometryCache m_Geometry;
};

template<class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Positions, "m_Positions", TransferMetaFlags(0x800));
    transfer.Transfer(m_Parameters, "m_Parameters", TransferMetaFlags(0x800));
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
    transfer.Align();
}
