#include "Runtime/BaseClasses/MessageIdentifier.h"

#include "Runtime/Logging/LogAssert.h"

namespace
{
dynamic_array<MessageIdentifier*>* gRegisteredMessages = nullptr;

bool SameText(const char* a, const char* b)
{
    return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}

void ReportConflictingDefinition(const char* name)
{
    TolvaStr message("There are conflicting definitions of the message: ");
    message += name;
    message += ". The parameter of one message has to be the same across all definitions of that message.";
    ErrorString(message.c_str());
}
}

dynamic_array<MessageIdentifier*>& MessageIdentifier::GetRegisteredMessages()
{
    if (gRegisteredMessages == nullptr)
        gRegisteredMessages = TOLVA_NEW(dynamic_array<MessageIdentifier*>, kMemNewDelete)(kMemNewDelete);
    return *gRegisteredMessages;
}

void MessageIdentifier::ClearRegisteredMessages()
{
    TOLVA_DELETE(gRegisteredMessages, kMemNewDelete);
    gRegisteredMessages = nullptr;
}

MessageIdentifier::SortedMessages MessageIdentifier::GetSortedMessages(bool outsideTable)
{
    SortedMessages sorted;
    for (const MessageIdentifier* message : GetRegisteredMessages())
    {
        if (((message->options & kMessageOutsideTable) != 0) != outsideTable)
            continue;
        SortedMessages::iterator found = sorted.find(message->messageName);
        if (found == sorted.end())
        {
            sorted.emplace(message->messageName, *message);
            continue;
        }
        const MessageIdentifier& first = found->second;
        if (first.parameterType != message->parameterType || !SameText(first.scriptParameterName, message->scriptParameterName))
            ReportConflictingDefinition(message->messageName);
        if (first.options != message->options)
        {
            TolvaStr text("There are conflicting options of the message: ");
            text += message->messageName;
            ErrorString(text.c_str());
        }
    }
    return sorted;
}
