/*
 * Ties a script asset's stored names to the managed class they stand for. The names arrive through
 * Transfer or Init; waking the object then looks the class up through the scripting manager and
 * keeps one reference to the shared cache record in m_ScriptCache. That happens in
 * AwakeFromLoadThreaded on a loading thread, or else in AwakeFromLoad, and GetClass returns null
 * until the cache is built. The reference is given back on cleanup, on a rebuild or in the
 * destructor.
 */
#include "Runtime/Scripting/MonoScript.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Serialize/Hash128Transfer.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingThreadAttach.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <type_traits>

namespace
{
const TransferMetaFlags kScriptFieldFlags = TransferMetaFlags(0x10);

void AddMonoScriptRegistration(void*)
{
    AddCoreClassRegistration(&MonoScript::RegisterClassCallbacks);
}

InitCleanupRegistration gMonoScriptRegistration(AddMonoScriptRegistration, nullptr);

// The assembly and namespace an old script's assembly identifier stands for.
void ConvertAssemblyIdentifier(const TolvaStr& identifier, TolvaStr& assemblyName, TolvaStr& nameSpace)
{
    // Each branch writes assemblyName, but nameSpace is written just for the two engine
    // identifiers; for others the caller's value stays. The identifier "CSharp" gives "Assembly -
    // CSharp.dll".
    if (identifier == "Tolva Engine Special")
    {
        assemblyName = "TolvaEngine.dll";
        nameSpace = "TolvaEngine";
    }
    else if (identifier == "Tolva Editor Special")
    {
        assemblyName = "TolvaEditor.dll";
        nameSpace = "TolvaEditor";
    }
    else
    {
        assemblyName = "Assembly - " + identifier + ".dll";
    }
}
}

MonoScript::MonoScript(MemLabelId label, ObjectCreationMode mode)
    : TextAsset(label, mode)
    , m_ExecutionOrder(0)
    , m_ScriptCache(nullptr)
    , m_IsEditorScript(false)
{
}

MonoScript::~MonoScript()
{
    ReleaseScriptCache();
}

void MonoScript::ReleaseScriptCache()
{
    if (m_ScriptCache == nullptr)
        return;
    m_ScriptCache->Release();
    // Clearing the pointer lets cleanup and the destructor both call this; a stale one would drop
    // a reference twice and leave GetClass reading a record that may be freed.
    m_ScriptCache = nullptr;
}

void MonoScript::Init(const TolvaStr& scriptText, const TolvaStr& className, const TolvaStr& nameSpace,
                      const TolvaStr& assemblyName, bool isEditorScript)
{
    SetScript(scriptText);
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript;
    // A hash kept from earlier names would describe another class's properties. The cache is not
    // rebuilt here, so GetClass keeps its old result until the script is awoken.
    m_PropertiesHash = Hash128();
    if (ScriptingManager* manager = GetScriptingManagerPtr())
        manager->GetMonoScriptManager().RegisterRuntimeScript(this);
}

void MonoScript::InitFromScriptingClass(ScriptingClassPtr klass)
{
    Init(TolvaStr(), scripting_class_get_name(klass), scripting_class_get_namespace(klass),
         TolvaStr(scripting_class_get_image_name(klass)) + ".dll", false);
}

TolvaStr MonoScript::GetScriptFullClassName() const
{
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

void MonoScript::RebuildScriptCache()
{
    // A missing manager leaves klass null, and a null class still gets a record, of type
    // kScriptTypeScriptMissing, so m_ScriptCache is set in either case.
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = manager != nullptr ? manager->GetMonoClassWithAssemblyName(m_ClassName.c_str(), m_Namespace.c_str(),
                                                                                        m_AssemblyName.c_str())
                                                 : nullptr;
    ReleaseScriptCache();
    m_ScriptCache = GetAndRetainMonoScriptCache(klass, m_IsEditorScript, this);
}

void MonoScript::MainThreadCleanup()
{
    ReleaseScriptCache();
    TextAsset::MainThreadCleanup();
}

void MonoScript::AwakeFromLoad(AwakeFromLoadMode mode)
{
    TextAsset::AwakeFromLoad(mode);
    // Bit 2 marks a threaded load, where AwakeFromLoadThreaded has already built the cache.
    if ((mode & 2) == 0)
        RebuildScriptCache();
}

void MonoScript::AwakeFromLoadThreaded()
{
    TextAsset::AwakeFromLoadThreaded();
    // The attachment has to be in place before the rebuild, which calls into the scripting runtime
    // from a loading thread, and it lasts until the function returns.
    ScriptingThreadAttachScope attached;
    RebuildScriptCache();
}

template<class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    TransferNamedObject(transfer);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptFieldFlags);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kScriptFieldFlags);
    transfer.Transfer(m_ClassName, "m_ClassName", kScriptFieldFlags);
    transfer.Transfer(m_Namespace, "m_Namespace", kScriptFieldFlags);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptFieldFlags);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kTransferHideInEditor);
    // The safe reader also converts the assembly identifier of old scripts.
    if constexpr (std::is_same<TransferFunction, SafeBinaryRead>::value)
    {
        // This comes after the regular fields so that the converted names replace what was read
        // into m_AssemblyName, and into m_Namespace for the engine identifiers.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            TolvaStr identifier;
            transfer.Transfer(identifier, "m_AssemblyIdentifier");
            ConvertAssemblyIdentifier(identifier, m_AssemblyName, m_Namespace);
        }
    }
}

void MonoScript::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
void MonoScript::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
void MonoScript::VirtualRedirectTransfer(ProxyTransfer& transfer)          { transfer.Transfer(*this, "Base"); }

void MonoScript::VirtualRedirectTransfer(SafeBinaryRead& transfer)
{
    ObjectAllocationRootScope root(*this);
    transfer.Transfer(*this, "Base");
}

void MonoScript::VirtualRedirectTransfer(StreamedBinaryRead<0>& transfer)
{
    ObjectAllocationRootScope root(*this);
    transfer.Transfer(*this, "Base");
}

void MonoScript::VirtualRedirectTransfer(StreamedBinaryRead<1>& transfer)
{
    ObjectAllocationRootScope root(*this);
    transfer.Transfer(*this, "Base");
}

MonoScript* CreateMonoScriptFromScriptingClass(ScriptingClassPtr klass)
{
    MonoScript* script = static_cast<MonoScript*>(
        Object::AllocateAndAssignInstanceID(MonoScript::PRODUCE(kMemBaseObject, kObjectCreateDefault)));
    // The names are set after Reset and before the awake call, which resolves the class from them;
    // awoken earlier, the script would look up an empty name.
    script->Reset();
    script->InitFromScriptingClass(klass);
    script->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return script;
}
