#pragma once

// The object-creation lock, the run-time instance-ID counter's other users, object lookups that may
// reach the persistent manager, and the destruction of objects.

#include <cstdint>

class Object;

// The one process-wide lock of the instance-ID map and the run-time ID counter; innermost of all
// locks. Taking it tries first and, when contended, waits inside the marker
// "Object.CreateObject mutex lock".
void AcquireObjectCreationLock();
void ReleaseObjectCreationLock();

// Lowers the run-time counter by 2 and returns it, entering nothing in the map (scene handles).
int TakeNextRuntimeInstanceID();

// Null for IDs of 0 or below; otherwise the persistent manager's object for the ID (loaded when
// needed), or null.
Object* ReadObjectFromPersistentManager(int instanceID);
// threaded false: the reference dereference. true: the map under the lock, else the object the
// persistent manager completed on a loading thread, or null.
Object* InstanceIDToObjectPartiallyLoadedThreadSafe(int instanceID, bool threaded);
// threaded false: the reference dereference. true: the persistent manager's preallocation.
Object* InstanceIDToObjectThreaded(int instanceID, bool threaded);
// Whether the calling thread is inside the persistent manager's read of an object.
bool IsReadingFileOnCurrentThread();
// The map holds an object for the ID, or the persistent manager can offer one.
bool IsInstanceIDAvailable(int instanceID);

// Asks the cache for the map slot of an object about to be destroyed on this thread; reads and
// changes nothing of the map. Its deletion then finds the slot's place without hashing the ID again.
void PrefetchMapSlotOfDestroyedObject(int instanceID);
// The first half of every deletion: statistics, event 2, out of the map, the destroyed callback,
// MainThreadCleanup, instance ID 0, the wrapper detached. The caller holds the lock.
void PrepareObjectForDeletion(Object* object);
// PrepareObjectForDeletion of each object in order; null entries are skipped.
void PrepareObjectsForDeletion(Object* const* objects, uint32_t count);
// Runs the destructor and frees the object's block under its label.
void DeleteObjectMemory(Object* object);
// Detaches a persistent object from its file (outside the lock), then prepares and deletes it
// under the lock. Null does nothing.
void DestroySingleObject(Object* object);
// Prepares and deletes under the lock. Null does nothing.
void DeleteObjectLocked(Object* object);
// Prepares and deletes; the caller holds the lock.
void DeleteObjectNoLock(Object* object);
// Forgets the file mapping of the ID, then deletes the object when the map holds one.
void DestroyObjectByInstanceID(int instanceID);

// While set, the high-level destroy refuses immediate destruction (user callbacks are running).
void SetDisableImmediateDestruction(bool disable);
bool GetDisableImmediateDestruction();
