/*
 * Holds one process-wide resolver pointer and sends both reference conversions through it; while
 * none is installed, they answer with the null reference and with ID 0.
 */
#include "Runtime/Serialize/SerializedReference.h"

#include <atomic>

namespace
{
std::atomic<SerializedReferenceResolver*> gResolver{nullptr};
}

void SetSerializedReferenceResolver(SerializedReferenceResolver* resolver)
{
    gResolver.store(resolver, std::memory_order_release);
}

SerializedReferenceResolver* GetSerializedReferenceResolver()
{
    return gResolver.load(std::memory_order_acquire);
}

LocalSerializedObjectIdentifier InstanceIDToStoredReference(int32_t instanceID)
{
    // Loaded once, so the null test and the call see the same pointer even if another thread
    // replaces it in between.
    SerializedReferenceResolver* resolver = GetSerializedReferenceResolver();
    return resolver != nullptr ? resolver->InstanceIDToLocalSerializedObjectIdentifier(instanceID) : LocalSerializedObjectIdentifier();
}

int32_t StoredReferenceToInstanceID(const LocalSerializedObjectIdentifier& identifier)
{
    SerializedReferenceResolver* resolver = GetSerializedReferenceResolver();
    return resolver != nullptr ? resolver->LocalSerializedObjectIdentifierToInstanceID(identifier) : 0;
}
