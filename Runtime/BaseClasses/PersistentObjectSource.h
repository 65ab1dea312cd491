#pragma once

// What the object model needs of the persistent manager, which sits above it: objects that are
// not in memory are read from their serialized files, and persistent objects are detached from
// their files before they are destroyed. The persistent manager installs its implementation when
// it is created; without one, objects that are not in memory do not exist.

class Object;

// How an object leaves its file.
enum UnpersistMode
{
    kUnpersistOnly = 0,             // forget the mapping; the file still offers the object
    kUnpersistAndMarkDestroyed = 1, // also treat the object as absent from its file from now on
};

class PersistentObjectSource
{
public:
    virtual ~PersistentObjectSource() {}

    virtual Object* ReadObject(int instanceID) = 0;                     // in memory or loaded, or null
    virtual void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) = 0;
    virtual Object* FindCompletedInActivationQueue(int instanceID) = 0; // read on a loading thread, or null
    virtual Object* PreallocateObjectThreaded(int instanceID) = 0;      // in memory, being loaded or produced empty
    virtual bool IsObjectAvailable(int instanceID) = 0;                 // a file offers it
    // The calling thread is reading an object from a file: references it resolves meanwhile must
    // not read further objects, only name them (PreallocateObjectThreaded).
    virtual bool IsReadingFileOnCurrentThread() { return false; }
};

// Installs the persistent manager's implementation (null removes it).
void SetPersistentObjectSource(PersistentObjectSource* source);
// The installed implementation, or null.
PersistentObjectSource* GetPersistentObjectSource();
