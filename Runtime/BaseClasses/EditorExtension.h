#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

// The base of game objects, components and named objects; adds nothing in the player.
class EditorExtension : public Object
{
    TOLVA_DECLARE_OBJECT_CLASS(EditorExtension, Object, 18, kObjectClassNoFlags)

    EditorExtension(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}

    bool IsPrefabParent() const                 { return false; }
    template<class GarbageCollectorState>
    void MarkDependencies(GarbageCollectorState&) {} // keeps no references outside its fields

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)   { Super::Transfer(transfer); }

protected:
    ~EditorExtension() override {}
};
