#pragma once

// The renderer that draws one sprite (class 212) as a flat textured mesh, tinted by a colour and
// optionally mirrored on x and y. It hands the sprite's texture to its material through its
// per-renderer properties, takes its bounds from the sprite, and draws either alone or with other
// sprite renderers of one material in batches whose vertices geometry jobs write.

#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Math/Color.h"

class SpriteRenderer;

// One sprite of a batch: its world matrix and its renderer.
struct SpriteBatchInstance
{
    Matrix4x4f      worldMatrix;
    SpriteRenderer* renderer;
};

class SpriteRenderer : public Renderer
{
    TOLVA_DECLARE_OBJECT_CLASS(SpriteRenderer, Renderer, 212, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum
    {
        kSpritesPerJob = 64,
        kMaxJobsPerBatch = 128,
        kMaxBatchVertices = 32767,
    };

    SpriteRenderer(MemLabelId label, ObjectCreationMode mode);

    // Stores a different sprite, marks the bounds dirty and sets its texture properties.
    void SetSprite(PPtr<Sprite> sprite);
    PPtr<Sprite> GetSprite() const                  { return m_Sprite; }
    const ColorRGBAf& GetColor() const              { return m_Color; }
    void SetColor(const ColorRGBAf& color)          { m_Color = color; }
    bool GetFlipX() const                           { return m_FlipX; }
    void SetFlipX(bool flip)                        { m_FlipX = flip; }
    bool GetFlipY() const                           { return m_FlipY; }
    void SetFlipY(bool flip)                        { m_FlipY = flip; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // one material slot holding the default sprite material (empty when it is not loaded)
    void SmartReset() override;

    // One draw of the sprite with the current pass; a sub-set past the first warns and draws nothing.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override            { return true; }
    // the base node, drawn in runs through RenderMultiple
    uint32_t AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag) override;
    // Draws the instances (one material) in batches of at most 32767 vertices, each written by up
    // to 128 geometry jobs of 64 sprites into one dynamic chunk and drawn with one call. A sprite
    // too large for any batch is drawn alone.
    static void RenderMultiple(const SpriteBatchInstance* instances, int count, const ChannelAssigns& channels);

    // The default material (built-in "Sprites-Default.mat"), null until graphics start-up loaded it.
    static Tolva::Material* GetDefaultSpriteMaterial();
    static void InitializeClass();
    static void CleanupClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~SpriteRenderer() override {}

    void UpdateLocalAABB() override;
    void UpdateTransformInfo() override;

private:
    // "_MainTex", "_MainTex_TexelSize", "_AlphaTex" and "_AlphaSplitEnabled" from the sprite
    void SetupSpriteProperties();
    // the identity with x and y negated as flipped
    Matrix4x4f GetFlipMatrix() const;

    PPtr<Sprite> m_Sprite;
    ColorRGBAf   m_Color;
    bool         m_FlipX;
    bool         m_FlipY;
};

template<class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(1);
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
    transfer.Transfer(m_FlipX, "m_FlipX", TransferMetaFlags(1));
    transfer.Transfer(m_FlipY, "m_FlipY", TransferMetaFlags(1));
}
