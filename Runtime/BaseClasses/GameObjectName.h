#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/ConstantString.h"
#include "Runtime/Utilities/TolvaString.h"

// A game object's name. Text of up to kInlineCapacity characters is kept in the name itself: most
// names are short, and a game object made, named and destroyed then takes no text block and no
// look-up in the common string table. Longer text is a ConstantString: the common string's copy,
// or heap text shared with the name's copies. Never null.
class GameObjectName
{
public:
    enum { kInlineCapacity = 7 };

    GameObjectName()                                { m_Inline[0] = '\0'; }
    GameObjectName(const GameObjectName&) = delete;
    GameObjectName& operator=(const GameObjectName& other); // copies short text, shares long text

    // Takes the text (null is ""); the text may be this name's own.
    void        Assign(const char* text, MemLabelIdentifier label);
    const char* c_str() const                       { return m_Inline[0] != '\0' ? m_Inline : m_Shared.c_str(); }

private:
    ConstantString m_Shared;                // the shared empty string while the text is inline
    char m_Inline[kInlineCapacity + 1];     // the text when it is short, else empty
};

// Stored as a "string", as a ConstantString is: reading assigns the text under the transfer's label.
template<>
struct SerializeTraits<GameObjectName>
{
    static const char*  GetTypeString()             { return "string"; }
    static bool         AllowTransferOptimization() { return false; }
    static bool         MightContainPPtr()          { return false; }
    static size_t       GetMinStoredSize()          { return sizeof(int32_t); }
    template<class TransferFunction>
    static void         Transfer(GameObjectName& data, TransferFunction& transfer)
    {
        TolvaStr text(data.c_str());
        SerializeTraits<TolvaStr>::Transfer(text, transfer);
        if (transfer.IsReading() && text != data.c_str())
            data.Assign(text.c_str(), transfer.GetMemoryLabel().identifier);
    }
};
