#pragma once

// The custom bindings other modules register for values that are not plain serialized fields
// (blend shapes, renderer materials, sprites, lights, script properties), by custom-binding type
// (below 26), with the classes they were registered for in registration order. Main thread only.

#include "Runtime/Graphics/AnimationBinding.h"
#include "Runtime/Utilities/dynamic_array.h"

class GenericAnimationBindingCache
{
public:
    enum { kCustomBindingTypeCount = 26 };

    struct Registration
    {
        int classID;
        int customType;
    };

    // A type outside 0 … 25 or a null binding is refused with an error.
    void                RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding);
    // The binding of the type; null when none is registered or the type is out of range.
    IAnimationBinding*  GetIAnimationBinding(int customType) const;
    const dynamic_array<Registration>& GetRegistrations() const { return m_Registrations; }

private:
    dynamic_array<Registration> m_Registrations{ kMemAnimation };
    IAnimationBinding*  m_Bindings[kCustomBindingTypeCount] = {};
};

// The process's cache: made by the animation module's set-up, destroyed by its cleanup (null
// outside them).
GenericAnimationBindingCache* GetGenericAnimationBindingCache();
void CreateGenericAnimationBindingCache();
void DestroyGenericAnimationBindingCache();
