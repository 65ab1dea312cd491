#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstring>
#include <map>

// A message: its name (also the script method that receives it), parameter type and options. The
// message ID is the name's position in byte order among the registered messages, given at start-up.

enum MessageOptions
{
    kMessageNoOptions = 0,
    kMessageToScripts = 1,           // a class's catch-all handler may receive it
    kMessageOutsideTable = 2,        // no message ID and no place in the table
    kMessageSkipDisabledScripts = 4, // the script handler skips disabled behaviours
};

struct MessageIdentifier
{
    struct NameLess
    {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    typedef std::map<const char*, MessageIdentifier, NameLess,
                     stl_allocator<std::pair<const char* const, MessageIdentifier>, MemLabelIdentifier_NewDelete, 16>> SortedMessages;

    const char* messageName;
    const char* scriptParameterName; // the script-side parameter type name, or null
    int messageID;                   // -1 until the message IDs are assigned
    int parameterType;               // kNoParameter, a class ID or a MessageParameterType
    int options;                     // MessageOptions

    MessageIdentifier(const char* name, int parameterType_, const char* scriptParameterName_ = nullptr, int options_ = kMessageNoOptions)
        : messageName(name), scriptParameterName(scriptParameterName_), messageID(-1), parameterType(parameterType_), options(options_) {}

    // The registered identifiers, in registration order (created on first use).
    static dynamic_array<MessageIdentifier*>& GetRegisteredMessages();
    // Name -> a copy of the first definition, over the identifiers that have kMessageOutsideTable
    // exactly when outsideTable is set; later definitions that differ are logged and ignored.
    static SortedMessages GetSortedMessages(bool outsideTable);
    // Frees the list (the start-up registry's cleanup).
    static void ClearRegisteredMessages();
};
