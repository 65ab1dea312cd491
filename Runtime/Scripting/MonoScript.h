#pragma once

// The asset that names one managed class of the game's assemblies: its class name, namespace and
// assembly, its execution order and the hash of its serialized property layout. The class behind
// it resolves once into a shared MonoScriptCache, on the loading thread when the script is read
// from a file.

#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Utilities/Hash128.h"

class MonoScript : public TextAsset
{
    TOLVA_DECLARE_OBJECT_CLASS(MonoScript, TextAsset, 115, kObjectClassNoFlags)

public:
    MonoScript(MemLabelId label, ObjectCreationMode mode);

    // Sets the text and the class's names, zeroes the properties hash and registers the script as a
    // runtime script of the scripting manager.
    void Init(const TolvaStr& scriptText, const TolvaStr& className, const TolvaStr& nameSpace,
              const TolvaStr& assemblyName, bool isEditorScript);
    // Init from the class itself: no text, its name, namespace and image name + ".dll".
    void InitFromScriptingClass(ScriptingClassPtr klass);

    ScriptingClassPtr GetClass() const                    { return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr; }
    int               GetScriptType() const               { return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized; }
    const MonoScriptCache* GetScriptCache() const         { return m_ScriptCache; }
    // Resolves the class through the scripting manager and takes the shared cache of it.
    void              RebuildScriptCache();

    const TolvaStr& GetScriptClassName() const override   { return m_ClassName; }
    TolvaStr        GetScriptFullClassName() const;       // namespace + "." + class name, or the class name
    const TolvaStr& GetNameSpace() const                  { return m_Namespace; }
    const TolvaStr& GetAssemblyName() const               { return m_AssemblyName; }
    bool            IsEditorScript() const                { return m_IsEditorScript; }
    int             GetExecutionOrder() const             { return m_ExecutionOrder; }
    void            SetExecutionOrder(int order)          { m_ExecutionOrder = order; }
    const Hash128&  GetPropertiesHash() const             { return m_PropertiesHash; }
    void            SetPropertiesHash(const Hash128& hash) { m_PropertiesHash = hash; }

    void MainThreadCleanup() override;                    // releases the cache
    // The base's, then the cache unless a loading thread built it already (threaded load, 2).
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;                // builds the cache
    bool GetNeedsPerObjectTypeTree() const override       { return false; }

    // Version 4: the name, "m_ExecutionOrder", "m_PropertiesHash", "m_ClassName", "m_Namespace",
    // "m_AssemblyName", "m_IsEditorScript"; the text is not stored. A version 1 or older read by
    // the safe reader also has "m_AssemblyIdentifier".
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer) override;
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryRead<1>& transfer) override;
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryRead<0>& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) override;

protected:
    ~MonoScript() override;

private:
    void ReleaseScriptCache();

    int32_t          m_ExecutionOrder;
    Hash128          m_PropertiesHash;
    MonoScriptCache* m_ScriptCache;
    TolvaStr         m_ClassName;
    TolvaStr         m_Namespace;
    TolvaStr         m_AssemblyName;
    bool             m_IsEditorScript;
};

// A new script for the class, with an instance ID, reset, initialised from the class and awoken
// as created from code.
MonoScript* CreateMonoScriptFromScriptingClass(ScriptingClassPtr klass);
