#pragma once

// A mesh asset, as far as the scene graph uses one so far: a named object that mesh filters,
// renderers and colliders reference by instance ID. Its geometry (vertices, indices, sub-meshes)
// is not kept yet; the stored form is read up to the name.

#include "Runtime/BaseClasses/NamedObject.h"

class Mesh : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(Mesh, NamedObject, 43, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Mesh(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    static bool MightContainPPtr()              { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)   { Super::Transfer(transfer); }

protected:
    ~Mesh() override {}
};
