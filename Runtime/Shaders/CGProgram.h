#pragma once

// An old program-text asset kept so that files holding objects of its class still load: in the
// player it is a text asset whose two extra texts nothing fills. It stores exactly what a text
// asset stores.

#include "Runtime/Scripting/TextAsset.h"

class CGProgram : public TextAsset
{
    TOLVA_DECLARE_OBJECT_CLASS(CGProgram, TextAsset, 109, kObjectClassNoFlags)

public:
    CGProgram(MemLabelId label, ObjectCreationMode mode) : TextAsset(label, mode) {}

    // The name the program text declares: always empty in the player.
    const TolvaStr& GetDeclaredName() const { return m_DeclaredName; }

protected:
    ~CGProgram() override {}

private:
    TolvaStr m_ProgramSource;   // never filled or stored in the player
    TolvaStr m_DeclaredName;
};
