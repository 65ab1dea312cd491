#pragma once

// The camera component that draws the GUI elements after everything else the camera renders and
// answers which element lies under a screen point.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class GUIElement;

class GUILayer : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(GUILayer, Tolva::Behaviour, 92, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    GUILayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // The front-most element (greatest local z; of equal ones the smaller instance ID) under the
    // screen point, of the layers of the camera's culling mask but layer 2; null outside the
    // camera's viewport or without a camera. The point is scaled to pixels by the screen's size.
    GUIElement* HitTest(const Vector3f& screenPoint);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)   { Super::Transfer(transfer); }

protected:
    ~GUILayer() override {}
};

// Applies the registry's pending changes, then draws the elements of the camera's culling mask in
// ascending local z into the camera's pixel rectangle, with sRGB writes off.
void RenderGUILayer(Camera& camera);
