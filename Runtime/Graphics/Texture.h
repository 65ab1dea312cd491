#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

// The abstract base of every texture object (class ID 27): what the texture classes share in the
// object model. Registered when the first texture class is.
class Texture : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(Texture, NamedObject, 27, kObjectClassAbstract)

    Texture(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    virtual int     GetDataWidth() const = 0;       // pixels of the texture's data
    virtual int     GetDataHeight() const = 0;

protected:
    ~Texture() override {}
};
