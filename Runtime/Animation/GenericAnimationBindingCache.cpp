/*
 * Keeps one process-wide table from custom binding type to binding, plus a list of who registered
 * what. Registering checks the type and the pointer, then writes both; lookups read only the table
 * and answer null for an unknown type.
 */
#include "Runtime/Animation/GenericAnimationBindingCache.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
GenericAnimationBindingCache* gCache = nullptr;
}

void GenericAnimationBindingCache::RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding)
{
    if (customType < 0 || customType >= kCustomBindingTypeCount || binding == nullptr)
    {
        ErrorString(Format("Custom animation binding type %d of class %d cannot be registered", customType, classID).c_str());
        return;
    }
    // Each accepted call adds an entry, even for a type already taken, while the table keeps only
    // the latest binding of that type.
    m_Registrations.push_back({ classID, customType });
    m_Bindings[customType] = binding;
}

IAnimationBinding* GenericAnimationBindingCache::GetIAnimationBinding(int customType) const
{
    return customType >= 0 && customType < kCustomBindingTypeCount ? m_Bindings[customType] : nullptr;
}

GenericAnimationBindingCache* GetGenericAnimationBindingCache()
{
    return gCache;
}

void CreateGenericAnimationBindingCache()
{
    if (gCache == nullptr)
        gCache = TOLVA_NEW(GenericAnimationBindingCache, kMemAnimation)();
}

void DestroyGenericAnimationBindingCache()
{
    TOLVA_DELETE(gCache, kMemAnimation);
    gCache = nullptr;
}
