#include "Runtime/Mono/Serialization/ScriptObjectJSON.h"

#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/JSONSerialize/JSONParseError.h"
#include "Runtime/Mono/Serialization/CachedSerializationData.h"
#include "Runtime/Mono/Serialization/CommandEmission.h"
#include "Runtime/Mono/Serialization/ScriptObjectTransfer.h"
#include "Runtime/Mono/Serialization/TransferKinds.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
const int kScriptComponentClassID = 114;

// The JSON lists of a class for the script cache: built by the same emitters as every other kind.
template<class TransferFunction>
void BuildJSONCommands(ScriptingClassPtr klass, CachedSerializationData& data, uint8_t& flag)
{
    const CommandListKey key = TransferKindTraits<TransferFunction>::kKey;
    SerializationCommandList list;
    list.depthWarningGiven = flag;
    EmitSerializationCommandsForClass(CommandBuildContext{klass, klass, &GetCoreScriptingClasses(), 0, key}, list, false);
    AddCachedSerializationEntry(data, key, list);
    flag = flag || list.depthWarningGiven;
}

// An engine object's wrapper other than a script's.
bool IsEngineObjectOtherThanScript(ScriptingClassPtr klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    return core.object != nullptr && scripting_class_is_subclass_of(klass, core.object) &&
        Scripting::GetClassIDFromScriptingClass(klass) != kScriptComponentClassID;
}

// A text parsed in place for filling an object; the reader is null, and error says why, when the
// text cannot fill one.
class ParsedScriptObjectJSON
{
public:
    explicit ParsedScriptObjectJSON(const TolvaStr& text) : m_Text(text), m_Reader(nullptr)
    {
        m_Text.push_back('\0');
        JSONRead* reader = TOLVA_NEW(JSONRead, kMemTempAlloc)(&m_Text[0], text.size(), kCopyTransfer, kMemDefault, true);
        if (reader->GetParseErrorCode() != 0)
            m_Error = Format("JSON parse error: %s", GetJSONParseErrorMessage(reader->GetParseErrorCode()));
        else if (reader->GetRootType() != rapidjson::kObjectType)
            m_Error = "JSON must represent an object type.";
        if (m_Error.empty())
            m_Reader = reader;
        else
            TOLVA_DELETE(reader, kMemTempAlloc);
    }
    ~ParsedScriptObjectJSON()
    {
        if (m_Reader != nullptr)
            TOLVA_DELETE(m_Reader, kMemTempAlloc);
    }
    ParsedScriptObjectJSON(const ParsedScriptObjectJSON&) = delete;
    ParsedScriptObjectJSON& operator=(const ParsedScriptObjectJSON&) = delete;

    const TolvaStr& GetError() const { return m_Error; }
    // Fills the object's fields; false when the text was refused.
    bool Fill(ScriptingObjectPtr object)
    {
        if (m_Reader == nullptr)
            return false;
        TransferScriptObjectByCommands(*m_Reader, object, scripting_object_get_class(object), nullptr);
        return true;
    }
    // Raises the text's error as an argument exception; true when it raised.
    bool RaiseError() const
    {
        if (m_Reader != nullptr)
            return false;
        Scripting::RaiseArgumentException("%s", m_Error.c_str());
        return true;
    }

private:
    TolvaStr  m_Text;
    JSONRead* m_Reader;
    TolvaStr  m_Error;
};

ScriptingStringPtr ToJsonBinding(ScriptingObjectPtr object, uint8_t prettyPrint)
{
    if (object == nullptr)
        return scripting_string_new("");
    if (IsEngineObjectOtherThanScript(scripting_object_get_class(object)))
    {
        Scripting::RaiseArgumentException("ZizeRadidad.ToJson does not support engine types.");
        return nullptr;
    }
    const TolvaStr text = ScriptObjectToJSON(object, prettyPrint != 0);
    return scripting_string_new(text.c_str(), unsigned(text.size()));
}

ScriptingObjectPtr FromJsonBinding(ICallString text, ScriptingObjectPtr type)
{
    if (text.IsNull() || text.Length() == 0)
        return nullptr;
    if (type == nullptr)
    {
        Scripting::RaiseArgumentNullException("type");
        return nullptr;
    }
    ScriptingClassPtr klass = scripting_class_from_systemtypeinstance(type);
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (klass == nullptr || scripting_class_is_abstract(klass) || scripting_class_is_interface(klass) ||
        (core.object != nullptr && scripting_class_is_subclass_of(klass, core.object)))
    {
        Scripting::RaiseArgumentException("Cannot deserialize JSON to new instances of type '%s.'",
                                          klass != nullptr ? scripting_class_get_name(klass) : "");
        return nullptr;
    }
    ParsedScriptObjectJSON parsed(text.AsUTF8());
    if (parsed.RaiseError())
        return nullptr;
    ScriptingObjectPtr object = CreateDefaultConstructedObject(klass);
    parsed.Fill(object);
    return object;
}

void FromJsonOverwriteBinding(ICallString text, ScriptingObjectPtr object)
{
    if (text.IsNull() || text.Length() == 0)
        return;
    if (object == nullptr)
    {
        Scripting::RaiseArgumentNullException("objectToOverwrite");
        return;
    }
    if (IsEngineObjectOtherThanScript(scripting_object_get_class(object)))
    {
        Scripting::RaiseArgumentException("Engine types cannot be overwritten from JSON outside of the Editor.");
        return;
    }
    ParsedScriptObjectJSON parsed(text.AsUTF8());
    if (!parsed.RaiseError())
        parsed.Fill(object);
}
}

TolvaStr ScriptObjectToJSON(ScriptingObjectPtr object, bool prettyPrint)
{
    JSONWrite writer(kCopyTransfer);
    TransferScriptObjectByCommands(writer, object, scripting_object_get_class(object), nullptr);
    TolvaStr text;
    writer.OutputToString(text, prettyPrint);
    return text;
}

TolvaStr CheckScriptObjectJSON(const TolvaStr& text)
{
    return ParsedScriptObjectJSON(text).GetError();
}

bool ScriptObjectFromJSON(const TolvaStr& text, ScriptingObjectPtr object)
{
    ParsedScriptObjectJSON parsed(text);
    return parsed.Fill(object);
}

void BuildJSONReadCommands(ScriptingClassPtr klass, CachedSerializationData& data, uint8_t& flag)
{
    BuildJSONCommands<JSONRead>(klass, data, flag);
}

void BuildJSONWriteCommands(ScriptingClassPtr klass, CachedSerializationData& data, uint8_t& flag)
{
    BuildJSONCommands<JSONWrite>(klass, data, flag);
}

void SetupJSONSerializeModule()
{
    RegisterCachedSerializationBuilder(BuildJSONReadCommands);
    RegisterCachedSerializationBuilder(BuildJSONWriteCommands);
}

void CleanupJSONSerializeModule()
{
    UnregisterCachedSerializationBuilder(BuildJSONReadCommands);
    UnregisterCachedSerializationBuilder(BuildJSONWriteCommands);
}

namespace
{
// Declared here so that the runtime's start registers them with every other internal call.
const ScriptingInternalCallRegistrar gJSONInternalCalls[] = {
    {"TolvaEngine.ZizeRadidad::ToJson", reinterpret_cast<const void*>(&ToJsonBinding)},
    {"TolvaEngine.ZizeRadidad::FromJson", reinterpret_cast<const void*>(&FromJsonBinding)},
    {"TolvaEngine.ZizeRadidad::FromJsonOverwrite", reinterpret_cast<const void*>(&FromJsonOverwriteBinding)},
};

void RegisterNoClasses(ClassRegistrationContext&)
{
}
}

extern "C" void RegisterModule_JSONSerialize()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterClassesCallback(RegisterNoClasses);
    modules.AddSetupCallback(SetupJSONSerializeModule);
    modules.AddCleanupAllModulesCallback(CleanupJSONSerializeModule);
}
