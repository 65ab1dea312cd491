/*
 * Finds where the named fields of an engine-assembly class lie and stores references into managed
 * objects. A lookup fills one layout in the order of the names it was given, and the offsets in it
 * are what the field reads and writes take.
 */
#include "Runtime/Terrain/TerrainScriptingClasses.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Utilities/StringFormat.h"

bool GetManagedRecordLayout(const char* className, const char* const* fieldNames, size_t fieldCount, ManagedRecordLayout& layout)
{
    layout.klass = GetOptionalScriptingClass("TolvaEngine.dll", "TolvaEngine", className);
    // More names than the layout has slots fail here, before an offset is written.
    bool whole = layout.klass != nullptr && fieldCount <= ManagedRecordLayout::kMaxFields;
    for (size_t i = 0; whole && i < fieldCount; ++i)
    {
        ScriptingFieldPtr field = scripting_class_get_field_from_name(layout.klass, fieldNames[i]);
        whole = field != nullptr;
        if (whole)
            layout.offsets[i] = scripting_field_get_offset(field);
    }
    if (!whole)
        ErrorString(Format("The engine assembly has no %s of the fields the terrain reads.", className).c_str());
    return whole;
}

void WriteManagedReference(ScriptingObjectPtr object, size_t offset, ScriptingObjectPtr value)
{
    mono_gc_wbarrier_generic_store(reinterpret_cast<char*>(object) + offset, reinterpret_cast<MonoObject*>(value));
}
