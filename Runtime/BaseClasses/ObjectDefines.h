#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <type_traits>

// The shared vocabulary of the object model: how an object is produced, why it is awoken, and the
// one mechanism through which every engine class declares and registers its class-level answers.

class Object;

// How Object::Produce registers a new object.
enum ObjectCreationMode
{
    kObjectCreateDefault = 0,           // main thread; registration takes the object-creation lock
    kObjectCreateFromLoadingThread = 1, // a loading thread; the loader registers it later
    kObjectCreateLockHeld = 2,          // the caller holds the object-creation lock
};

// The reason passed to AwakeFromLoad.
enum AwakeFromLoadMode
{
    kDefaultAwakeFromLoad = 0,      // reset, or added to an inactive game object
    kPersistentManagerAwakeFromLoad = 3, // read from a serialized file
    kInstantiateOrCreateFromCodeAwakeFromLoad = 4, // created from code, cloned or instantiated
    kActivateAwakeFromLoad = 8,     // woken by game-object activation
    kAnimationWriteAwakeFromLoad = 16, // animation has just written values into its fields
};

// Marks of a class, given to TOLVA_DECLARE_OBJECT_CLASS.
enum ObjectClassFlags
{
    kObjectClassNoFlags = 0,
    kObjectClassAbstract = 1, // its produce function returns null
    kObjectClassSealed = 2,   // no engine class derives from it
};

typedef Object* (*ObjectFactory)(MemLabelId label, ObjectCreationMode mode);
typedef void (*ClassCallbackFunction)();

// Allocates a T under the label in area "Objects" as an allocation root of its own (current while
// the constructor runs) and constructs it; null for abstract classes.
template<class T>
Object* ProduceObjectOfClass(MemLabelId label, ObjectCreationMode mode);
// Registers T's base class when it is not registered yet, then T itself.
template<class T>
void RegisterObjectClass();
// Stores T's registration and its own InitializeClass, PostInitializeClass and CleanupClass (those
// it declares itself, not inherited ones) at T's class ID.
template<class T>
void RegisterObjectClassCallbacks();

// Inside the class body of every engine class derived from Object: the class-level statics
// (GetClassIDStatic, GetClassStringStatic, GetTypeString, GetPPtrTypeString, IsAbstract,
// IsSealedClass, PRODUCE, RegisterClassA, RegisterClassCallbacks) and the class-ID slot. The class
// name is the C++ name. Leaves the following declarations public.
#define TOLVA_DECLARE_OBJECT_CLASS(ClassName, BaseClassName, ClassID, Flags)                          \
public:                                                                                               \
    typedef BaseClassName Super;                                                                      \
    static constexpr int GetClassIDStatic() { return (ClassID); }                                     \
    static const char* GetClassStringStatic() { return #ClassName; }                                  \
    static const char* GetTypeString() { return #ClassName; }                                         \
    static const char* GetPPtrTypeString() { return "PPtr<" #ClassName ">"; }                         \
    static constexpr bool IsAbstract() { return ((Flags) & kObjectClassAbstract) != 0; }             \
    static constexpr bool IsSealedClass() { return ((Flags) & kObjectClassSealed) != 0; }            \
    static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode) { return ProduceObjectOfClass<ClassName>(label, mode); } \
    static void RegisterClassA() { RegisterObjectClass<ClassName>(); }                                \
    static void RegisterClassCallbacks() { RegisterObjectClassCallbacks<ClassName>(); }               \
                                                                                                      \
protected:                                                                                            \
    int GetClassIDVirtualInternal() const override { return (ClassID); }                              \
                                                                                                      \
public:
