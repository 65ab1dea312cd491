#pragma once

// A ribbon left behind a moving object: the transform's world position is recorded with the game
// time whenever it has moved farther than the minimum vertex distance, points older than the
// lifetime are forgotten, and the points are drawn newest first as a camera-facing strip from the
// start width to the end width, coloured by five colours. With autodestruct, the game object
// destroys itself once a trail that held two points has run out.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Strips/StripGeometryJobs.h"
#include "Runtime/Utilities/dynamic_array.h"

// The five colours of a trail, serialized as "m_Color[0]" .. "m_Color[4]".
struct TrailColors
{
    ColorRGBA32 colors[kStripGradientColors];  // 0 at the newest point .. 4 at the oldest

    static const char* GetTypeString()          { return "Gradient"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class Camera;

class TrailRenderer : public Renderer, public StripSource
{
    TOLVA_DECLARE_OBJECT_CLASS(TrailRenderer, Renderer, 96, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    struct Point
    {
        Vector3f position;              // world space
        float    time;                  // game time of its recording, seconds
    };

    TrailRenderer(MemLabelId label, ObjectCreationMode mode);

    // One update at game time now: expiry, recording when moved, bounds, autodestruct.
    void UpdateTrail(float now);
    void Clear();                                       // forgets every point

    float GetTime() const                               { return m_Time; }
    void  SetTime(float seconds)                        { m_Time = seconds; }
    float GetStartWidth() const                         { return m_Parameters.startWidth; }
    void  SetStartWidth(float width)                    { m_Parameters.startWidth = width; }
    float GetEndWidth() const                           { return m_Parameters.endWidth; }
    void  SetEndWidth(float width)                      { m_Parameters.endWidth = width; }
    bool  GetAutodestruct() const                       { return m_Autodestruct; }
    void  SetAutodestruct(bool autodestruct)            { m_Autodestruct = autodestruct; }
    float GetMinVertexDistance() const                  { return m_MinVertexDistance; }
    void  SetMinVertexDistance(float distance)          { m_MinVertexDistance = distance; }
    const ColorRGBA32& GetColor(int index) const        { return m_Colors.colors[index]; }
    void  SetColor(int index, const ColorRGBA32& color);    // indices outside 0..4 are refused
    int   GetPointCount() const                         { return m_Count; }
    int   GetPointCapacity() const                      { return static_cast<int>(m_Points.size()); }
    // the points oldest first
    void  GetPointsOldestFirst(dynamic_array<Point>& out) const;
    // grown by every update, never shrunk: it always holds the world origin
    const MinMaxAABB& GetAccumulatedBounds() const      { return m_AccumulatedBounds; }
    bool  HasLived() const                              { return m_Lived; }

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    uint32_t AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag) override;
    // identity world matrix once, then each node's trail with 2 or more points
    static void RenderMultiple(RenderNodeQueue& queue, const RenderNodeRun& run, const ChannelAssigns& channels);

    // The culling callback of trail renderers: builds the visible trails for the camera.
    static void ScheduleGeometryJobs(BaseRenderer** renderers, int count, Camera& camera);
    static void ScheduleGeometryJobsForMatrices(BaseRenderer** renderers, int count, const Matrix4x4f& worldToCamera,
                                                const Matrix4x4f& cameraToWorld);
    const StripGeometryCache& GetGeometry() const       { return m_Geometry; }

    // 5 s, 0.1 apart, four opaque whites then transparent white, no points, moved
    void Reset() override;
    void UpdateRenderer() override;                     // the renderer's, then UpdateTrail at the game time

    static void InitializeClass();                      // the moved message and the type-6 callback
    static void CleanupClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // StripSource
    StripGeometryCache& GetStripCache() override        { return m_Geometry; }
    int  GetStripPointCount() const override            { return m_Count; }
    void FillStripJob(LineParameters& params, Vector3f* points) const override;

protected:
    ~TrailRenderer() override;
    // the world box is the accumulated bounds; the local box follows the transform's position and rotation
    void UpdateTransformInfo() override;

private:
    static void OnTransformChanged(void* receiver, int messageID, MessageData& data);
    void AddPoint(const Vector3f& position, float now);

    bool m_Moved;
    bool m_Lived;
    dynamic_array<Point> m_Points;      // a ring
    int m_Newest;
    int m_Oldest;
    int m_Count;
    MinMaxAABB m_AccumulatedBounds;
    TrailColors m_Colors;
    LineParameters m_Parameters;        // the widths
    float m_Time;
    float m_MinVertexDistance;
    bool m_Autodestruct;
    StripGeometryCache m_Geometry;
};

template<class TransferFunction>
void TrailColors::Transfer(TransferFunction& transfer)
{
    static const char* const kNames[kStripGradientColors] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]"};
    for (int i = 0; i < kStripGradientColors; ++i)
        transfer.Transfer(colors[i], kNames[i]);
}

template<class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Time, "m_Time", TransferMetaFlags(0x800));
    transfer.Transfer(m_Parameters.startWidth, "m_StartWidth", TransferMetaFlags(0x800));
    transfer.Transfer(m_Parameters.endWidth, "m_EndWidth", TransferMetaFlags(0x800));
    transfer.Transfer(m_Colors, "m_Colors", TransferMetaFlags(0x800));
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    transfer.Align();
    if (transfer.IsReading() && !m_Autodestruct)
        m_Lived = false;
}
