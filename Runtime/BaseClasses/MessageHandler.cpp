#include "Runtime/BaseClasses/MessageHandler.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

void MessageForwarder::RegisterMessageCallback(int messageID, MessagePtr handler, int parameterType)
{
    if (messageID < 0)
        return;
    const size_t index = static_cast<size_t>(messageID);
    if (index >= m_Handlers.size())
    {
        m_Handlers.resize_initialized(index + 1, nullptr);
        m_ParameterTypes.resize_initialized(index + 1, 0);
    }
    m_Handlers[index] = handler;
    m_ParameterTypes[index] = parameterType;
}

void MessageForwarder::RegisterAllMessagesCallback(MessagePtr handler, CanHandleMessagePtr test)
{
    m_GeneralHandler = handler;
    m_CanHandleTest = test;
}

void MessageForwarder::AddBaseMessages(const MessageForwarder& base)
{
    const size_t length = std::max(m_Handlers.size(), base.m_Handlers.size());
    m_Handlers.resize_initialized(length, nullptr);
    m_ParameterTypes.resize_initialized(length, 0);
    for (size_t i = 0; i < base.m_Handlers.size(); ++i)
    {
        if (m_Handlers[i] == nullptr && base.m_Handlers[i] != nullptr)
        {
            m_Handlers[i] = base.m_Handlers[i];
            m_ParameterTypes[i] = base.m_ParameterTypes[i];
        }
    }
    if (m_GeneralHandler == nullptr)
    {
        m_GeneralHandler = base.m_GeneralHandler;
        m_CanHandleTest = base.m_CanHandleTest;
    }
}

MessagePtr MessageForwarder::GetHandler(int messageID) const
{
    return static_cast<unsigned>(messageID) < m_Handlers.size() ? m_Handlers[static_cast<size_t>(messageID)] : nullptr;
}

int MessageForwarder::GetParameterType(int messageID) const
{
    return static_cast<unsigned>(messageID) < m_ParameterTypes.size() ? m_ParameterTypes[static_cast<size_t>(messageID)] : 0;
}

void MessageForwarder::HandleMessage(void* receiver, int messageID, MessageData& data) const
{
    if (MessagePtr handler = GetHandler(messageID))
        handler(receiver, messageID, data);
    else if (m_GeneralHandler != nullptr)
        m_GeneralHandler(receiver, messageID, data);
}

bool MessageForwarder::CanHandleMessage(void* receiver, const MessageIdentifier& message) const
{
    if (GetHandler(message.messageID) != nullptr)
        return true;
    if (m_GeneralHandler == nullptr || (message.options & kMessageToScripts) == 0)
        return false;
    MessageData empty;
    return m_CanHandleTest == nullptr || m_CanHandleTest(receiver, message.messageID, empty);
}

MessageHandler::MessageHandler() : m_SupportedBits(kMemPermanent), m_HasReceiver(kMemPermanent), m_MaskBits(kMemPermanent), m_ClassMasks(kMemPermanent), m_ClassCount(0), m_MessageCount(0)
{
}

void MessageHandler::InitializeMessageIdentifiers()
{
    const MessageIdentifier::SortedMessages sorted = MessageIdentifier::GetSortedMessages(false);
    m_MessageIdentifiers.clear();
    m_MessageNameToID.clear();
    m_MaskBits.clear();     // the numbers change: no message keeps a mask bit until one is set again
    m_MessageIdentifiers.reserve(sorted.size());
    int messageID = 0;
    for (const auto& entry : sorted)
    {
        m_MessageNameToID[entry.first] = messageID;
        m_MessageIdentifiers.push_back(entry.second);
        m_MessageIdentifiers.back().messageID = messageID;
        ++messageID;
    }
    for (MessageIdentifier* message : MessageIdentifier::GetRegisteredMessages())
    {
        if ((message->options & kMessageOutsideTable) != 0)
            continue;
        NameToID::const_iterator found = m_MessageNameToID.find(message->messageName);
        if (found != m_MessageNameToID.end())
            message->messageID = found->second;
    }
    m_MessageCount = messageID;
}

void MessageHandler::Initialize(const MessageForwarders& forwarders)
{
    m_Forwarders = forwarders;
    m_ClassCount = static_cast<int>(m_Forwarders.size());
    const size_t bitCount = static_cast<size_t>(m_ClassCount) * static_cast<size_t>(m_MessageCount);
    m_SupportedBits.clear();
    m_SupportedBits.resize_initialized((bitCount + 31) / 32, 0u);
    m_HasReceiver.clear();
    m_HasReceiver.resize_initialized(static_cast<size_t>(m_MessageCount), uint8_t(0));
    m_ClassMasks.clear();
    m_ClassMasks.resize_initialized(static_cast<size_t>(m_ClassCount), uint16_t(0));
    for (int classID = 0; classID < m_ClassCount; ++classID)
    {
        const MessageForwarder& forwarder = m_Forwarders[static_cast<size_t>(classID)];
        for (int messageID = 0; messageID < m_MessageCount; ++messageID)
        {
            const MessageIdentifier& message = m_MessageIdentifiers[static_cast<size_t>(messageID)];
            bool supported = forwarder.GetHandler(messageID) != nullptr ||
                             (forwarder.HasGeneralHandler() && (message.options & kMessageToScripts) != 0);
            const int type = forwarder.GetParameterType(messageID);
            if (supported && type != 0 && type != message.parameterType)
            {
                ErrorString(Format("The message: %s in the class with classID: %d uses a parameter type that is different from the "
                                   "message's parameter type: %d != %d.",
                                   message.messageName, classID, type, message.parameterType).c_str());
                supported = false;
            }
            if (supported)
            {
                const size_t bit = static_cast<size_t>(classID) + static_cast<size_t>(messageID) * static_cast<size_t>(m_ClassCount);
                m_SupportedBits[bit >> 5] |= 1u << (bit & 31);
                m_HasReceiver[static_cast<size_t>(messageID)] = 1;
                const int maskBit = GetMessageMaskBit(messageID);
                if (maskBit >= 0)
                    m_ClassMasks[static_cast<size_t>(classID)] |= static_cast<uint16_t>(1u << maskBit);
            }
        }
    }
}

void MessageHandler::SetMaskedMessages(const MessageIdentifier* const* messages, int count)
{
    m_MaskBits.clear();
    m_MaskBits.resize_initialized(static_cast<size_t>(m_MessageCount), int8_t(-1));
    int nextBit = 0;
    for (int i = 0; i < count && nextBit < kMaskedMessageCount; ++i)
    {
        const int messageID = messages[i]->messageID;
        if (static_cast<unsigned>(messageID) < m_MaskBits.size() && m_MaskBits[static_cast<size_t>(messageID)] < 0)
            m_MaskBits[static_cast<size_t>(messageID)] = static_cast<int8_t>(nextBit++);
    }
}

void MessageHandler::SetMessageCallbackEnabled(int classID, int messageID, bool enabled)
{
    if (static_cast<unsigned>(classID) >= static_cast<unsigned>(m_ClassCount) ||
        static_cast<unsigned>(messageID) >= static_cast<unsigned>(m_MessageCount))
        return;
    const MessageForwarder& forwarder = m_Forwarders[static_cast<size_t>(classID)];
    const int type = forwarder.GetParameterType(messageID);
    const int expected = m_MessageIdentifiers[static_cast<size_t>(messageID)].parameterType;
    if (enabled && (forwarder.GetHandler(messageID) == nullptr || (type != 0 && type != expected)))
        return;
    const size_t bit = static_cast<size_t>(classID) + static_cast<size_t>(messageID) * static_cast<size_t>(m_ClassCount);
    if (enabled)
        m_SupportedBits[bit >> 5] |= 1u << (bit & 31);
    else
        m_SupportedBits[bit >> 5] &= ~(1u << (bit & 31));
}

void MessageHandler::HandleMessage(void* receiver, int classID, int messageID, MessageData& data) const
{
    if (static_cast<unsigned>(classID) < m_Forwarders.size())
        m_Forwarders[static_cast<size_t>(classID)].HandleMessage(receiver, messageID, data);
}

bool MessageHandler::WillHandleMessage(void* receiver, int classID, int messageID) const
{
    if (static_cast<unsigned>(classID) >= m_Forwarders.size() || static_cast<unsigned>(messageID) >= m_MessageIdentifiers.size())
        return false;
    return m_Forwarders[static_cast<size_t>(classID)].CanHandleMessage(receiver, m_MessageIdentifiers[static_cast<size_t>(messageID)]);
}

const char* MessageHandler::MessageIDToName(int messageID) const
{
    return static_cast<unsigned>(messageID) < m_MessageIdentifiers.size() ? m_MessageIdentifiers[static_cast<size_t>(messageID)].messageName : "";
}

int MessageHandler::MessageIDToParameter(int messageID) const
{
    return static_cast<unsigned>(messageID) < m_MessageIdentifiers.size() ? m_MessageIdentifiers[static_cast<size_t>(messageID)].parameterType : 0;
}

MessageIdentifier MessageHandler::MessageIDToMessageIdentifier(int messageID) const
{
    if (static_cast<unsigned>(messageID) < m_MessageIdentifiers.size())
        return m_MessageIdentifiers[static_cast<size_t>(messageID)];
    return MessageIdentifier("", kNoParameter);
}

int MessageHandler::MessageNameToID(const char* name) const
{
    NameToID::const_iterator found = m_MessageNameToID.find(name);
    return found != m_MessageNameToID.end() ? found->second : -1;
}
