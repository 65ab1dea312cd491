#pragma once

// A flat screen-space image placed by its transform: x and y of its position are fractions of the
// camera's pixel rectangle, its scale a fractional size and its local z the drawing order. While
// active and enabled an element is a member of the GUI element registry, which cameras with a
// GUILayer draw and hit-test.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

class GUIElement : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(GUIElement, Tolva::Behaviour, 133, kObjectClassAbstract)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    GUIElement(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void AddToManager() override;               // queues "add" in the registry
    void RemoveFromManager() override;          // queues "remove"
    // Draws the element into the camera's pixel rectangle (origin zero).
    virtual void  RenderGUIElement(const Rectf& cameraRect) = 0;
    // The element's rectangle in pixels relative to the camera rectangle's origin.
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;
    // Whether the point lies in GetScreenRect: left and bottom edges in, right and top edges out.
    bool  HitTest(const Vector2f& point, const Rectf& cameraRect);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)   { Super::Transfer(transfer); }

protected:
    ~GUIElement() override {}
};
