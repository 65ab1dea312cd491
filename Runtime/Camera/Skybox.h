#pragma once

// The component that gives its camera a skybox material of its own, and the drawing of a skybox
// material for a camera: far away around the camera position, with the far plane at infinity,
// lit only by the sun. A material of six passes draws the six faces of a box, one pass each;
// any other draws a sphere once per pass that lights nothing ("ALWAYS", "VERTEX",
// "FORWARDBASE"). Main thread, inside camera rendering.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"

class Camera;
namespace Tolva { class Material; }

class Skybox : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(Skybox, Tolva::Behaviour, 45, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Skybox(MemLabelId label, ObjectCreationMode mode);

    Tolva::Material* GetMaterial() const;       // null when empty or gone
    void  SetMaterial(Tolva::Material* material); // null: an empty reference

    void  AddToManager() override {}
    void  RemoveFromManager() override {}

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Skybox() override;

private:
    PPtr<Tolva::Material> m_CustomSkybox;
};

// Draws material as the camera's skybox; nothing for a null material. The device's world, view
// and projection matrices are as before on return.
void RenderSkybox(Tolva::Material* material, const Camera& camera);
// With the device's matrices as they are: the sky's passes (box faces or sphere), or only the
// box face of one pass of a six-sided sky. The caller sets the sky's lighting.
void RenderSkyboxAllPasses(Tolva::Material& material);
void RenderSkyboxFace(Tolva::Material& material, int pass);
int  GetSkyboxPassCount(Tolva::Material& material);   // of the active subshader; 0 without a shader

template<class TransferFunction>
void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", TransferMetaFlags(0x800));
}
