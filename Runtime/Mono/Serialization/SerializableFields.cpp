#include "Runtime/Mono/Serialization/SerializableFields.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/TransferInstructionFlags.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
enum
{
    kFieldAttributeStatic = 0x10,
    kFieldAttributeInitOnly = 0x20,
    kFieldAttributeNotSerialized = 0x80,
    kClassAttributeSerializable = 0x2000,
    kMaxSerializationDepth = 7
};

TolvaStr QualifiedClassName(ScriptingClassPtr klass)
{
    const char* nameSpace = scripting_class_get_namespace(klass);
    const char* name = scripting_class_get_name(klass);
    if (nameSpace != nullptr && nameSpace[0] != '\0')
        return Format("%s::%s", nameSpace, name);
    return name;
}

void LogDepthLimitExceeded(ScriptingClassPtr klass)
{
    const TolvaStr message = Format("Serialization depth limit exceeded at '%s'. There may be an object composition cycle "
                                    "in one or more of your serialized classes.", QualifiedClassName(klass).c_str());
    int context = 0;
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager != nullptr && Thread::CurrentThreadIsMainThread())
    {
        MonoScript* script = manager->GetMonoScriptManager().FindRuntimeScript(klass);
        if (script != nullptr)
            context = script->GetInstanceID();
    }
    ErrorStringObject(message.c_str(), context);
}

bool IsDelegateClass(ScriptingClassPtr klass)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr multicast = manager != nullptr ? manager->GetCommonClasses().multicastDelegate : nullptr;
    return multicast != nullptr && (klass == multicast || scripting_class_has_parent(klass, multicast));
}
}

bool IsPublicFieldFlags(uint32_t attributeFlags)
{
    return (attributeFlags & 0x0F) == 6;
}

bool IsGenericListClass(ScriptingClassPtr klass)
{
    return klass != nullptr && std::strcmp(scripting_class_get_name(klass), "List`1") == 0 &&
        scripting_class_get_image(klass) == scripting_get_corlib();
}

bool IsArrayOrListClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return false;
    return scripting_type_get_type(scripting_class_get_type(klass)) == kScriptingTypeSZArray || IsGenericListClass(klass);
}

ScriptingFieldPtr GetListItemsField(ScriptingClassPtr klass)
{
    return IsGenericListClass(klass) ? scripting_class_get_field_from_name(klass, "_items") : nullptr;
}

ScriptingFieldPtr GetListSizeField(ScriptingClassPtr klass)
{
    return IsGenericListClass(klass) ? scripting_class_get_field_from_name(klass, "_size") : nullptr;
}

TolvaStr FormatUnsupportedEnumTypeError(ScriptingFieldPtr field)
{
    return Format("Unsupported enum type '%s' used for field '%s' in class '%s'",
                  scripting_type_get_name(scripting_field_get_type(field)).c_str(), scripting_field_get_name(field),
                  scripting_class_get_name(scripting_field_get_parent(field)));
}

bool ShouldTransferField(SerializationCommandList& list, ScriptingClassPtr containingClass, int depth,
                         SerializedFieldInfo& info, const CoreScriptingClasses& coreClasses)
{
    info.metaFlags = kScriptFieldMetaFlag;
    if (info.attributeFlags & (kFieldAttributeStatic | kFieldAttributeInitOnly | kFieldAttributeNotSerialized))
        return false;

    if (info.typeCode == kScriptingTypeClass)
    {
        if (IsDelegateClass(info.fieldClass))
            return false;
        ScriptingClassPtr declaring = scripting_field_get_parent(info.field);
        if (info.fieldClass == declaring &&
            !(coreClasses.object != nullptr && scripting_class_has_parent(declaring, coreClasses.object)))
            return false;
    }

    if (depth > kMaxSerializationDepth && (info.typeCode == kScriptingTypeClass || IsArrayOrListClass(info.fieldClass)))
    {
        if (!list.depthWarningGiven)
        {
            LogDepthLimitExceeded(containingClass);
            list.depthWarningGiven = 1;
        }
        return false;
    }

    if (std::strchr(info.name, '.') != nullptr)
        return false;

    if (IsPublicFieldFlags(info.attributeFlags))
        return true;
    if (coreClasses.serializePrivateVariables != nullptr &&
        scripting_class_has_attribute(containingClass, coreClasses.serializePrivateVariables))
        return true;
    return coreClasses.serializeField != nullptr &&
        scripting_field_has_attribute(containingClass, info.field, coreClasses.serializeField);
}

bool InitSerializedFieldInfo(SerializedFieldInfo& info, ScriptingFieldPtr field, ScriptingClassPtr klass,
                             const CommandBuildContext& context, SerializationCommandList& list)
{
    std::memset(&info, 0, sizeof(info));
    info.field = field;
    info.fieldType = scripting_field_get_type(field);
    info.fieldClass = scripting_class_from_type(info.fieldType);
    info.typeCode = scripting_type_get_type(info.fieldType);
    info.attributeFlags = scripting_field_get_flags(field);
    info.name = scripting_field_get_name(field);
    info.key = context.key;
    info.depth = context.depth;
    info.coreClasses = context.coreClasses;
    return ShouldTransferField(list, klass, context.depth, info, *context.coreClasses);
}

int GetScriptAssemblyIndexFromImage(MonoImage* image)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->GetAssemblyIndexFromImage(image) : -1;
}

bool IsSerializableUserClass(ScriptingClassPtr klass)
{
    if (klass == nullptr || (scripting_class_get_flags(klass) & kClassAttributeSerializable) == 0)
        return false;
    if (scripting_class_is_abstract(klass) || scripting_class_is_interface(klass))
        return false;
    MonoImage* image = scripting_class_get_image(klass);
    return image != scripting_get_corlib() && GetScriptAssemblyIndexFromImage(image) != -1;
}

ScriptingObjectPtr CreateDefaultConstructedObject(ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = scripting_object_new(klass);
    if (object != nullptr)
        Scripting::RunDefaultConstructorLogged(object);
    return object;
}

TransferTarget GetOrCreateFieldObject(ScriptingFieldPtr, ScriptingClassPtr fieldClass, int32_t offset,
                                      const TransferTarget& target, bool storeBack)
{
    if (target.base == nullptr)
        return TransferTarget{1, nullptr, nullptr};
    uint8_t* address = GetFieldAddress(target, offset);
    ScriptingObjectPtr object = LoadManagedReference(address);
    if (object == nullptr)
    {
        object = CreateDefaultConstructedObject(fieldClass);
        if (storeBack)
            StoreManagedReference(address, object);
    }
    return TransferTarget{1, object, fieldClass};
}

TransferTarget GetNestedFieldTarget(const SerializationCommandArgs& args, const CommandContext& context)
{
    const TransferTarget& target = context.target;
    if (target.base != nullptr)
    {
        if (args.elementTypeCode == kScriptingTypeValueType)
            return TransferTarget{0, GetFieldAddress(target, args.offset), args.fieldClass};
        return GetOrCreateFieldObject(args.field, args.fieldClass, args.offset, target, true);
    }
    if (args.elementTypeCode == kScriptingTypeValueType)
        return TransferTarget{1, nullptr, args.fieldClass};
    return TransferTarget{1, scripting_object_new(args.fieldClass), args.fieldClass};
}

ScriptingClassPtr GetArrayOrListElementClass(ScriptingClassPtr fieldClass)
{
    if (fieldClass == nullptr)
        return nullptr;
    if (scripting_type_get_type(scripting_class_get_type(fieldClass)) == kScriptingTypeSZArray)
        return mono_class_get_element_class(fieldClass);
    ScriptingFieldPtr items = GetListItemsField(fieldClass);
    if (items == nullptr)
        return nullptr;
    return mono_class_get_element_class(scripting_class_from_type(scripting_field_get_type(items)));
}

ScriptingArrayOrListField::ScriptingArrayOrListField(const TransferTarget& target, ScriptingFieldPtr field)
    : m_StorageField(field), m_StorageTarget(target), m_ElementClass(nullptr), m_ListField(nullptr),
      m_OuterTarget(target)
{
    ScriptingClassPtr fieldClass = scripting_class_from_type(scripting_field_get_type(field));
    m_IsArray = scripting_type_get_type(scripting_field_get_type(field)) == kScriptingTypeSZArray;
    if (!m_IsArray)
    {
        m_StorageField = GetListItemsField(fieldClass);
        m_StorageTarget = GetOrCreateFieldObject(field, fieldClass, int32_t(scripting_field_get_offset(field)), target, false);
        m_ListField = field;
    }
    m_ElementClass = GetArrayOrListElementClass(fieldClass);
}

ManagedArrayRef ScriptingArrayOrListField::GetArrayAndCount() const
{
    if (m_StorageField == nullptr || m_StorageTarget.base == nullptr)
        return ManagedArrayRef{nullptr, -1};
    const uint8_t* address = GetFieldAddress(m_StorageTarget, int32_t(scripting_field_get_offset(m_StorageField)));
    ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(LoadManagedReference(address));
    if (array == nullptr)
        return ManagedArrayRef{nullptr, -1};
    if (m_IsArray)
        return ManagedArrayRef{array, int32_t(scripting_array_length(array))};
    ScriptingFieldPtr size = GetListSizeField(m_StorageTarget.managedClass);
    const int32_t count = size != nullptr ? *reinterpret_cast<const int32_t*>(GetFieldAddress(m_StorageTarget, int32_t(scripting_field_get_offset(size)))) : 0;
    return ManagedArrayRef{array, count};
}

void ScriptingArrayOrListField::SetArrayAndCount(const ManagedArrayRef& array)
{
    if (m_StorageField == nullptr || m_StorageTarget.base == nullptr)
        return;
    StoreManagedReference(GetFieldAddress(m_StorageTarget, int32_t(scripting_field_get_offset(m_StorageField))),
                          reinterpret_cast<ScriptingObjectPtr>(array.array));
    if (m_IsArray)
        return;
    ScriptingFieldPtr size = GetListSizeField(m_StorageTarget.managedClass);
    if (size != nullptr)
        *reinterpret_cast<int32_t*>(GetFieldAddress(m_StorageTarget, int32_t(scripting_field_get_offset(size)))) = array.count;
    if (m_OuterTarget.base != nullptr)
        StoreManagedReference(GetFieldAddress(m_OuterTarget, int32_t(scripting_field_get_offset(m_ListField))),
                              static_cast<ScriptingObjectPtr>(m_StorageTarget.base));
}

namespace Scripting
{
ScriptingObjectPtr GetScriptingWrapperForTransfer(int instanceID, uint32_t transferInstructionFlags)
{
    if ((transferInstructionFlags & kSerializedFileReadMode1) == 0)
        return GetScriptingWrapperOfInstanceID(instanceID);
    if (instanceID == 0)
        return nullptr;
    // The reference may name an object stored later in the file being read: the preallocation
    // produces it (unread, in the activation queue) so that its wrapper exists now and the object
    // is filled in when the reader reaches it.
    Object* object = InstanceIDToObjectThreaded(instanceID, true);
    return object != nullptr ? ScriptingWrapperFor(object) : nullptr;
}

ScriptingObjectPtr GetScriptingWrapperForJSONReference(int instanceID, ScriptingClassPtr fieldClass)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = Thread::CurrentThreadIsMainThread() ? Object::IDToPointer(instanceID) : Object::IDToPointerThreadSafe(instanceID);
    ScriptingObjectPtr wrapper = object != nullptr ? ScriptingWrapperFor(object) : nullptr;
    if (wrapper == nullptr || fieldClass == nullptr)
        return nullptr;
    ScriptingClassPtr klass = scripting_object_get_class(wrapper);
    return klass == fieldClass || scripting_class_is_subclass_of(klass, fieldClass) ? wrapper : nullptr;
}
}
