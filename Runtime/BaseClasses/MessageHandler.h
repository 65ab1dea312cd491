#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>
#include <vector>

// The per-class message table, built once at start-up from what every class registered, and read
// without locks afterwards: one forwarder per class ID with its handlers, and one bit per (class,
// message) pair that says in one test whether the class handles the message.

// A handler: (receiving object, message ID, payload).
typedef void (*MessagePtr)(void* receiver, int messageID, MessageData& data);
// A catch-all handler's test: whether it handles this message for this object.
typedef bool (*CanHandleMessagePtr)(void* receiver, int messageID, MessageData& data);

class MessageForwarder
{
public:
    MessageForwarder() : m_Handlers(kMemNewDelete), m_ParameterTypes(kMemNewDelete) {}

    // Extends both arrays as needed; parameter type 0 accepts any message.
    void RegisterMessageCallback(int messageID, MessagePtr handler, int parameterType);
    void RegisterAllMessagesCallback(MessagePtr handler, CanHandleMessagePtr test);
    // Takes the base's handlers for messages this class does not handle, and its catch-all when
    // this class has none.
    void AddBaseMessages(const MessageForwarder& base);

    // The specific handler, else the catch-all; the caller has tested the supported bit.
    void HandleMessage(void* receiver, int messageID, MessageData& data) const;
    // A specific handler exists; else the catch-all's test for messages to scripts; else false.
    bool CanHandleMessage(void* receiver, const MessageIdentifier& message) const;

    MessagePtr GetHandler(int messageID) const;     // null when none
    int GetParameterType(int messageID) const;      // 0 when none
    bool HasGeneralHandler() const                  { return m_GeneralHandler != nullptr; }

private:
    dynamic_array<MessagePtr> m_Handlers;
    dynamic_array<int> m_ParameterTypes;
    MessagePtr m_GeneralHandler = nullptr;
    CanHandleMessagePtr m_CanHandleTest = nullptr;
};

typedef std::vector<MessageForwarder, stl_allocator<MessageForwarder, MemLabelIdentifier_NewDelete, 16>> MessageForwarders;

class MessageHandler
{
public:
    MessageHandler();

    // Numbers the registered identifiers outside kMessageOutsideTable by name order and writes the
    // IDs back into them.
    void InitializeMessageIdentifiers();
    // Copies the forwarders (one per class ID) and builds the supported bits; a handler whose
    // parameter type differs from its message's is logged and left unsupported.
    void Initialize(const MessageForwarders& forwarders);

    // One bit test; false outside the table.
    bool HasMessageCallback(int classID, int messageID) const
    {
        if (static_cast<unsigned>(classID) >= static_cast<unsigned>(m_ClassCount) ||
            static_cast<unsigned>(messageID) >= static_cast<unsigned>(m_MessageCount))
            return false;
        const size_t bit = static_cast<size_t>(classID) + static_cast<size_t>(messageID) * static_cast<size_t>(m_ClassCount);
        return (m_SupportedBits[bit >> 5] >> (bit & 31)) & 1u;
    }
    // Whether any class handles the message; false outside the table. A sender whose message has
    // no receiver class skips its receivers' components altogether.
    bool HasAnyReceiver(int messageID) const
    {
        return static_cast<size_t>(static_cast<unsigned>(messageID)) < m_HasReceiver.size() && m_HasReceiver[static_cast<size_t>(messageID)] != 0;
    }
    // Stops or lets again the message reach the class (a module writing many transforms at once
    // silences its own handlers so); a handler that was never supported stays unsupported.
    void SetMessageCallbackEnabled(int classID, int messageID, bool enabled);
    void HandleMessage(void* receiver, int classID, int messageID, MessageData& data) const;
    bool WillHandleMessage(void* receiver, int classID, int messageID) const;

    const char* MessageIDToName(int messageID) const;          // "" outside the table
    int MessageIDToParameter(int messageID) const;             // 0 outside the table
    MessageIdentifier MessageIDToMessageIdentifier(int messageID) const;
    int MessageNameToID(const char* name) const;               // -1 when unknown
    int GetMessageCount() const                                { return m_MessageCount; }
    int GetClassCount() const                                  { return m_ClassCount; }

    // A sender's few frequent messages get one bit each (set before Initialize; the rest get none);
    // a class's mask holds the bits of those it was built to handle, which enabling and silencing
    // stay inside. No bits for a class outside the table.
    static const int kMaskedMessageCount = 16;
    void SetMaskedMessages(const MessageIdentifier* const* messages, int count);
    int GetMessageMaskBit(int messageID) const                 // -1 when it has none
    {
        return static_cast<unsigned>(messageID) < m_MaskBits.size() ? m_MaskBits[static_cast<size_t>(messageID)] : -1;
    }
    uint16_t GetClassMessageMask(int classID) const
    {
        return static_cast<unsigned>(classID) < m_ClassMasks.size() ? m_ClassMasks[static_cast<size_t>(classID)] : uint16_t(0);
    }

private:
    typedef std::vector<MessageIdentifier, stl_allocator<MessageIdentifier, MemLabelIdentifier_NewDelete, 16>> Identifiers;
    typedef std::map<const char*, int, MessageIdentifier::NameLess,
                     stl_allocator<std::pair<const char* const, int>, MemLabelIdentifier_NewDelete, 16>> NameToID;

    dynamic_array<uint32_t> m_SupportedBits;
    dynamic_array<uint8_t> m_HasReceiver;          // per message ID
    dynamic_array<int8_t> m_MaskBits;              // per message ID
    dynamic_array<uint16_t> m_ClassMasks;          // per class ID
    MessageForwarders m_Forwarders;
    int m_ClassCount;
    int m_MessageCount;
    Identifiers m_MessageIdentifiers;
    NameToID m_MessageNameToID;
};
