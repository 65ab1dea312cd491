#pragma once

#include <cstdint>

// How an object reference is stored in a file: 0 for the same file or i for the file's i-th
// external reference, and the object's local identifier in that file (0 for null).
struct LocalSerializedObjectIdentifier
{
    int32_t localSerializedFileIndex = 0;
    int64_t localIdentifierInFile = 0;
};

// The conversions between instance IDs and stored references that transfers with
// kNeedsInstanceIDRemapping make. Serialization sits below the object model, so the object
// model's persistence installs them; without an installed resolver every reference is stored as
// (0, 0) and read as instance ID 0.
class SerializedReferenceResolver
{
public:
    virtual ~SerializedReferenceResolver() {}
    // The stored form of a reference to instanceID.
    virtual LocalSerializedObjectIdentifier InstanceIDToLocalSerializedObjectIdentifier(int32_t instanceID) = 0;
    // The instance ID of a stored reference; 0 when it cannot be resolved.
    virtual int32_t LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier) = 0;
};

void                         SetSerializedReferenceResolver(SerializedReferenceResolver* resolver);  // null removes it
SerializedReferenceResolver* GetSerializedReferenceResolver();

LocalSerializedObjectIdentifier InstanceIDToStoredReference(int32_t instanceID);                    // through the resolver
int32_t                         StoredReferenceToInstanceID(const LocalSerializedObjectIdentifier& identifier);
