#pragma once

// The command model of script-object serialization: every serialized managed field of a script
// class is one SerializationCommand, a plain function with a fixed argument block, and a class's
// commands for one transfer kind form a flat SerializationCommandList. Running a list reads or
// writes the fields in place in managed memory; nested classes and array elements follow their
// owning command in the list, which consumes them itself.

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// The managed memory the commands of one list act on.
struct TransferTarget
{
    uint8_t           isManagedObject;   // 1: base is a managed object with its header; 0: raw value memory
    void*             base;              // the object, or the start of an inline value; may be null
    ScriptingClassPtr managedClass;      // the class the commands describe; may be null
};

struct SerializationCommand;

// A position in a command list.
struct CommandCursor
{
    const SerializationCommand* begin;
    const SerializationCommand* current;    // the next command to run
    const SerializationCommand* end;
    int32_t                     remaining;  // commands after the one being run
};

// What an array command and its element handler see of an array or list field.
struct ManagedArrayRef
{
    ScriptingArrayPtr array;   // may be null
    int32_t           count;   // elements in use; -1 while the field holds no array
};

// What a command receives beside its arguments. transfer points at the transfer of the kind the
// command function was made for; array is set only for array element handlers.
struct CommandContext
{
    TransferTarget   target;
    CommandCursor*   cursor;
    void*            transfer;
    ManagedArrayRef* array;
};

struct SerializationCommandArgs;
typedef void (*SerializationCommandFunction)(const SerializationCommandArgs& args, CommandContext& context);
typedef SerializationCommandFunction ArrayElementHandler;

// The argument block of a command, zero-filled before it is built; a command reads only what it
// needs.
struct SerializationCommandArgs
{
    ScriptingFieldPtr   field;            // null for commands not bound to a field
    const char*         name;             // the field's (serialized) name
    const char*         typeName;         // the field class's name, without namespace
    ScriptingClassPtr   fieldClass;
    int32_t             typeCode;         // the runtime's type code of the field's type
    int32_t             offset;           // the field's offset as the runtime reports it (boxed object)
    uint32_t            metaFlags;
    ScriptingClassPtr   elementClass;     // plain fields: fieldClass; arrays and lists: the element class
    int32_t             elementTypeCode;
    const char*         elementTypeName;  // arrays of serializable classes: the element class's name
    ArrayElementHandler elementHandler;   // arrays and lists
    int32_t             nestedCount;      // commands that follow this one and belong to it
    ScriptingMethodMono method;           // serialization callbacks
    uint8_t             skipWhenReading;
    uint8_t             skipWhenWriting;
};

struct SerializationCommand
{
    SerializationCommandFunction function;
    SerializationCommandArgs     args;
};

// The two bytes that name a list: the transfer kind's code and whether the list keeps only the
// commands that can touch object references.
struct CommandListKey
{
    uint8_t kindCode;
    uint8_t referencesOnly;

    bool operator==(const CommandListKey& other) const { return kindCode == other.kindCode && referencesOnly == other.referencesOnly; }
};

// Kind codes of the list keys.
enum
{
    kCommandKindStreamedRead = 1,
    kCommandKindStreamedReadSwapped = 2,
    kCommandKindStreamedWrite = 3,
    kCommandKindSafeRead = 5,
    kCommandKindTypeTree = 6,
    kCommandKindRemap = 7,
    kCommandKindJsonWrite = 8,
    kCommandKindJsonRead = 9
};

struct SerializationCommandList
{
    SerializationCommandList();

    void Append(const SerializationCommand& command);   // capacity doubles (at least 1) when full

    dynamic_array<SerializationCommand> commands;
    uint8_t                             depthWarningGiven;
};

// Appends every command of other to list, in order.
void AppendCommands(SerializationCommandList& list, const SerializationCommandList& other);

// A cursor over count commands from first.
CommandCursor MakeCommandCursor(const SerializationCommand* first, size_t count);

// Runs the commands of cursor from current to end over target with transfer (of the kind the
// commands were made for).
void RunSerializationCommands(CommandCursor& cursor, void* transfer, const TransferTarget& target);

// A cursor over the nestedCount commands after the running one; moves the running cursor past them.
CommandCursor TakeNestedCommands(const SerializationCommandArgs& args, CommandContext& context);

// The address of a field of the target: base + offset, less the object header for raw memory.
uint8_t* GetFieldAddress(const TransferTarget& target, int32_t offset);
// The size of the managed object header (two pointers), as the runtime reports it.
size_t   GetManagedObjectHeaderSize();

// Stores a managed reference into managed memory through the collector's write barrier.
void StoreManagedReference(void* address, ScriptingObjectPtr value);
inline ScriptingObjectPtr LoadManagedReference(const void* address) { return *static_cast<ScriptingObjectPtr const*>(address); }
