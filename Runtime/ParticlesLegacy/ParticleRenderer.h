#pragma once

// Draws the particles of the legacy emitter on the same game object as one batch of quads built
// on the CPU in view space each time it is drawn: camera-facing, stretched along their motion,
// sorted back to front, or flat; each no larger than a share of the view, with an optional
// texture sheet played over the particle's life. Visible only while the emitter has particles.
// Main thread.

#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class ParticleEmitter;
struct LegacyQuadSettings;

class ParticleRenderer : public Renderer
{
    TOLVA_DECLARE_OBJECT_CLASS(ParticleRenderer, Renderer, 26, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    ParticleRenderer(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;    // the sheet frames are rebuilt from the tiles
    // no negative size share; tiles of at least 1 (a tile count below 2 is 1); no negative cycles
    void CheckConsistency() override;
    // visible while the emitter has particles, its bounds refreshed; out of the update list without one
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    int   GetRenderMode() const                 { return m_RenderMode; }
    float GetLengthScale() const                { return m_LengthScale; }
    float GetVelocityScale() const              { return m_VelocityScale; }
    float GetCameraVelocityScale() const        { return m_CameraVelocityScale; }
    float GetMaxParticleSize() const            { return m_MaxParticleSize; }
    int   GetUVAnimationXTile() const           { return m_UVAnimation.xTile; }
    int   GetUVAnimationYTile() const           { return m_UVAnimation.yTile; }
    float GetUVAnimationCycles() const          { return m_UVAnimation.cycles; }
    void  SetRenderMode(int mode)               { m_RenderMode = mode; }
    void  SetLengthScale(float value)           { m_LengthScale = value; }
    void  SetVelocityScale(float value)         { m_VelocityScale = value; }
    void  SetCameraVelocityScale(float value)   { m_CameraVelocityScale = value; }
    void  SetMaxParticleSize(float value)       { m_MaxParticleSize = value; }
    // At least 1; the frames are rebuilt when the count changes.
    void  SetUVAnimationXTile(int tiles);
    void  SetUVAnimationYTile(int tiles);
    void  SetUVAnimationCycles(float cycles)    { m_UVAnimation.cycles = cycles > 0.0f ? cycles : 0.0f; }

    // The sheet's frames from the tiles: none for a single tile.
    void RebuildUVFrames();
    // The frames become a copy of the rectangles until the tiles next change or the renderer loads.
    void SetUVFrames(const Rectf* rects, int count);
    const dynamic_array<Rectf>& GetUVFrames() const { return m_UVFrames; }

    // The quad settings of a draw through the camera with the given view matrix; false when the
    // render mode builds no quads.
    bool GetQuadSettings(const ParticleEmitter& emitter, const Camera& camera, const Matrix4x4f& view, LegacyQuadSettings& settings) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~ParticleRenderer() override {}
    // the emitter's particle box grown by the largest quad (and in mode 3 by the trails)
    void UpdateTransformInfo() override;

private:
    struct UVAnimation
    {
        int   xTile = 1;
        int   yTile = 1;
        float cycles = 1.0f;

        static const char* GetTypeString()  { return "UVAnimation"; }
        static bool MightContainPPtr()      { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(xTile, "x Tile", TransferMetaFlags(0x800));
            transfer.Transfer(yTile, "y Tile", TransferMetaFlags(0x800));
            transfer.Transfer(cycles, "cycles", TransferMetaFlags(0x800));
        }
    };

    ParticleEmitter* GetEmitter();

    int   m_RenderMode;
    float m_LengthScale;
    float m_VelocityScale;
    float m_MaxParticleSize;
    UVAnimation m_UVAnimation;
    float m_CameraVelocityScale;
    dynamic_array<Rectf> m_UVFrames;
};

template<class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_RenderMode, "m_StretchParticles", TransferMetaFlags(0x800));
    transfer.Transfer(m_LengthScale, "m_LengthScale", TransferMetaFlags(0x800));
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    // The first version kept only a column count.
    if (transfer.IsOldVersion(1))
        transfer.Transfer(m_UVAnimation.xTile, "m_AnimatedTextureCount");
    else
        transfer.Transfer(m_UVAnimation, "UV Animation");
}
