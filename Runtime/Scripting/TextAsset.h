#pragma once

// An asset holding a text or a block of bytes from the game's data; also the base of MonoScript,
// which overrides the script class name.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/TransferMetaFlags.h"
#include "Runtime/Utilities/TolvaString.h"

class TextAsset : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(TextAsset, NamedObject, 49, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    TextAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    // Stores the text; as text (not binary) with a scripting manager, a text the runtime refuses
    // (not valid UTF-8) keeps only its bytes below 0x7F. True.
    virtual bool SetScript(const TolvaStr& text)       { return SetScript(text, false); }
    virtual bool SetScript(const TolvaStr& text, bool actuallyContainsBinaryData);
    // The script class the asset names: none for a text asset.
    virtual const TolvaStr& GetScriptClassName() const;

    void            SetScriptDontDirty(const TolvaStr& text) { m_Script = text; }   // no check
    const TolvaStr& GetScript() const                   { return m_Script; }
    const TolvaStr& GetPathName() const                 { return m_PathName; }
    void            SetPathName(const TolvaStr& path)   { m_PathName = path; }

    static bool MightContainPPtr()                      { return false; }

    // "m_Script" and "m_PathName" (strings) after the name.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Script, "m_Script", TransferMetaFlags(0x4000001));
        transfer.Transfer(m_PathName, "m_PathName", kTransferHideInEditor);
    }

protected:
    ~TextAsset() override {}

    // The base's name only; MonoScript stores no text.
    template<class TransferFunction>
    void TransferNamedObject(TransferFunction& transfer) { Super::Transfer(transfer); }

private:
    TolvaStr m_Script;
    TolvaStr m_PathName;
};
