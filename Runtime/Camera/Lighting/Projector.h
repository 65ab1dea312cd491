#pragma once

// A slide projector: while enabled on an active game object it draws its material once more over
// every visible renderer that its frustum touches, inside every camera at the material's render
// queue, with matrices that take the renderer's vertices into the projector's texture space
// ("_Projector"), its distance along the projector ("_ProjectorDistance", 0 at the projector, 1
// at the far plane) and its place between the clip planes ("_ProjectorClip", 0 near, 1 far).
// Main thread only.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Matrix4x4.h"

class BaseRenderer;
struct ShaderPassContext;
struct TransformInfo;
namespace Tolva { class Material; }

// One camera render's matrices of a projector, from world space.
struct ProjectorRenderData
{
    Matrix4x4f projector;               // to texture space: x, y in 0..1 across the frustum, before the divide by w
    Matrix4x4f distance;                // x: the distance along the projector over the far plane
    Matrix4x4f clip;                    // x: 0 at the near plane, 1 at the far plane
    Matrix4x4f frustum;                 // the projection: its planes bound what is drawn
    Tolva::Material* material;
    int subShaderIndex;                 // 0
    int passCount;                      // of the material shader's first sub-shader
};

class Projector : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(Projector, Tolva::Behaviour, 119, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum { kDefaultRenderQueue = 2501 };    // without a material, and for a material at 2000

    Projector(MemLabelId label, ObjectCreationMode mode);

    float GetNearClipPlane() const              { return m_NearClipPlane; }
    void  SetNearClipPlane(float value)         { m_NearClipPlane = value; }
    float GetFarClipPlane() const               { return m_FarClipPlane; }
    void  SetFarClipPlane(float value)          { m_FarClipPlane = value; }
    float GetFieldOfView() const                { return m_FieldOfView; }       // degrees
    void  SetFieldOfView(float value)           { m_FieldOfView = value; }
    float GetAspectRatio() const                { return m_AspectRatio; }
    void  SetAspectRatio(float value)           { m_AspectRatio = value; }
    bool  GetOrthographic() const               { return m_Orthographic; }
    void  SetOrthographic(bool value)           { m_Orthographic = value; }
    float GetOrthographicSize() const           { return m_OrthographicSize; }
    void  SetOrthographicSize(float value)      { m_OrthographicSize = value; }
    Tolva::Material* GetMaterial() const;       // null when empty or gone
    void  SetMaterial(Tolva::Material* material);
    uint32_t GetIgnoreLayers() const            { return m_IgnoreLayers.m_Bits; }
    void  SetIgnoreLayers(uint32_t layers)      { m_IgnoreLayers.m_Bits = layers; }
    int   GetRenderQueue() const;               // the queue it draws at: the material's, 2000 and none as 2501

    // The matrices of this camera render from the transform and the settings.
    void  SetupProjectorMatrices(Tolva::Material& material, ProjectorRenderData& data) const;
    // The render step: every visible renderer of the results inside the frustum and not in an
    // ignored layer drawn with the material; nothing without a material, under a replacement
    // shader or when the current camera does not see the projector's layer.
    void  RenderCallback(const CullResults& results, ShaderPassContext& context);
    // One renderer drawn with the material's passes, its slots whose shader ignores projectors left out.
    static void RenderWithProjector(BaseRenderer& renderer, const TransformInfo& transform, const ProjectorRenderData& data,
                                    ShaderPassContext& context);

    void Reset() override;                      // near 0.1, far 100, 60 degrees, aspect 1, perspective, size 10, no ignored layers
    // Orthographic: far at least 0.01 from near; perspective: near at least 0.01, far at least
    // near + 0.01; field of view, aspect and size at least 1e-8 in magnitude, keeping their sign.
    void CheckConsistency() override;
    void AddToManager() override;               // registered again at the material's queue
    void RemoveFromManager() override;
    void MainThreadCleanup() override;          // out of the render manager's list

    static void InitializeClass();              // the old field names of the orthographic settings

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Projector() override;

private:
    // The node the render manager calls for every camera.
    struct RenderNode : Renderable
    {
        Projector* owner = nullptr;
        void RenderRenderable(Camera& camera, const CullResults& results) override;
    };

    float m_NearClipPlane;
    float m_FarClipPlane;
    float m_FieldOfView;
    float m_AspectRatio;
    bool  m_Orthographic;
    float m_OrthographicSize;
    PPtr<Tolva::Material> m_Material;
    BitField m_IgnoreLayers;
    RenderNode m_RenderNode;
};

template<class TransferFunction>
void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane");
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane");
    transfer.Transfer(m_FieldOfView, "m_FieldOfView");
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
}
