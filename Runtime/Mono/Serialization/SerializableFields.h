#pragma once

// Which managed fields of a script class are serialized, and the helpers that the command
// emitters and commands share to look at a field: its record, array and list fields, user
// classes that serialize in place, and the lookup of a managed wrapper during a transfer.

#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/Utilities/TolvaString.h"

struct CoreScriptingClasses;

// The class being walked while commands are emitted.
struct CommandBuildContext
{
    ScriptingClassPtr           klass;        // whose own fields are emitted now
    ScriptingClassPtr           listClass;    // the class the list is built for
    const CoreScriptingClasses* coreClasses;
    int32_t                     depth;        // 0 for the script's own class; one more per nesting
    CommandListKey              key;
};

// One field under examination. An array or list field is examined through an element record: a
// copy with depth one higher and the element's class and type code.
struct SerializedFieldInfo
{
    ScriptingFieldPtr           field;
    ScriptingClassPtr           fieldClass;
    ScriptingTypePtr            fieldType;
    int32_t                     typeCode;
    uint32_t                    attributeFlags;
    const char*                 name;
    CommandListKey              key;
    uint32_t                    metaFlags;    // set by ShouldTransferField
    int32_t                     depth;
    const CoreScriptingClasses* coreClasses;
    ScriptingClassPtr           elementClass;
    int32_t                     elementTypeCode;
};

// Runtime type codes the serializer reads.
enum
{
    kScriptingTypeBoolean = 2, kScriptingTypeChar = 3, kScriptingTypeInt8 = 4, kScriptingTypeUInt8 = 5,
    kScriptingTypeInt16 = 6, kScriptingTypeUInt16 = 7, kScriptingTypeInt32 = 8, kScriptingTypeUInt32 = 9,
    kScriptingTypeInt64 = 10, kScriptingTypeUInt64 = 11, kScriptingTypeFloat = 12, kScriptingTypeDouble = 13,
    kScriptingTypeString = 14, kScriptingTypeValueType = 17, kScriptingTypeClass = 18, kScriptingTypeGenericInst = 21,
    kScriptingTypeSZArray = 29
};

// Meta flags script fields carry.
enum
{
    kScriptFieldMetaFlag = 0x800,
    kScriptBoolMetaFlag = 0x100,
    kScriptCharMetaFlag = 0x2000000
};

// The rule that decides whether a field is serialized; sets the record's meta flags to 0x800 and
// logs the depth-limit message once per list (the list's depthWarningGiven).
bool ShouldTransferField(SerializationCommandList& list, ScriptingClassPtr containingClass, int depth,
                         SerializedFieldInfo& info, const CoreScriptingClasses& coreClasses);
// Fills the record from a field of the class for the context and answers ShouldTransferField.
bool InitSerializedFieldInfo(SerializedFieldInfo& info, ScriptingFieldPtr field, ScriptingClassPtr klass,
                             const CommandBuildContext& context, SerializationCommandList& list);

bool IsPublicFieldFlags(uint32_t attributeFlags);               // flags & 0x0F == 6
bool IsGenericListClass(ScriptingClassPtr klass);               // the core library's List`1
bool IsArrayOrListClass(ScriptingClassPtr klass);               // a single-dimension array or a generic list
ScriptingFieldPtr GetListItemsField(ScriptingClassPtr klass);   // a list's item array field, else null
ScriptingFieldPtr GetListSizeField(ScriptingClassPtr klass);    // a list's size field, else null

// "Unsupported enum type '%s' used for field '%s' in class '%s'".
TolvaStr FormatUnsupportedEnumTypeError(ScriptingFieldPtr field);

// A [Serializable] class or struct of the game's assemblies (not abstract, not an interface, not
// from the core library) whose fields serialize in place.
bool IsSerializableUserClass(ScriptingClassPtr klass);

// Which loaded assembly an image is (-1 when none of ours); answered by the scripting manager.
int  GetScriptAssemblyIndexFromImage(MonoImage* image);

// The object a class-typed field of target refers to: {1, null, null} without a base; otherwise
// the field's object, a new default-constructed one of the field's class when it is null (stored
// into the field when storeBack is set).
TransferTarget GetOrCreateFieldObject(ScriptingFieldPtr field, ScriptingClassPtr fieldClass, int32_t offset,
                                      const TransferTarget& target, bool storeBack);
// The target of a nested class or struct command: inline struct memory; the field's object
// (created and stored when null); without a base {1, null, class} for a struct, else an
// unconstructed new object.
TransferTarget GetNestedFieldTarget(const SerializationCommandArgs& args, const CommandContext& context);
// A new object of the class with its default constructor run (a throw is logged).
ScriptingObjectPtr CreateDefaultConstructedObject(ScriptingClassPtr klass);

// The accessor of one array or list field of a target.
class ScriptingArrayOrListField
{
public:
    ScriptingArrayOrListField(const TransferTarget& target, ScriptingFieldPtr field);

    ManagedArrayRef   GetArrayAndCount() const;             // {null, -1} for a null array
    void              SetArrayAndCount(const ManagedArrayRef& array);
    ScriptingClassPtr GetElementClass() const               { return m_ElementClass; }
    bool              IsArray() const                       { return m_IsArray; }

private:
    ScriptingFieldPtr m_StorageField;
    TransferTarget    m_StorageTarget;
    ScriptingClassPtr m_ElementClass;
    bool              m_IsArray;
    ScriptingFieldPtr m_ListField;
    TransferTarget    m_OuterTarget;
};

// The element class of an array or list field's class (null for neither).
ScriptingClassPtr GetArrayOrListElementClass(ScriptingClassPtr fieldClass);

namespace Scripting
{
// The managed wrapper of an instance ID during a transfer: with the threaded-serialization
// instruction flag only objects already in memory (or completed by the loading thread) are
// used; otherwise the object is found, and loaded when needed.
ScriptingObjectPtr GetScriptingWrapperForTransfer(int instanceID, uint32_t transferInstructionFlags);
// The managed wrapper of an instance ID read from JSON text into a field of the class: only an
// object already in memory (JSON text is outside input and never makes anything load), and only
// when its managed class is the field's class or derives from it; null otherwise.
ScriptingObjectPtr GetScriptingWrapperForJSONReference(int instanceID, ScriptingClassPtr fieldClass);
}
