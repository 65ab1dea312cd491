#include "Runtime/Mono/Serialization/ArrayCommands.h"

ScriptingArrayPtr NewManagedArray(ScriptingClassPtr elementClass, size_t count)
{
    if (elementClass == nullptr)
        return nullptr;
    return scripting_array_new(elementClass, size_t(scripting_class_array_element_size(elementClass)), count);
}

TransferTarget GetArrayElementTarget(ScriptingArrayPtr array, size_t index, ScriptingClassPtr elementClass)
{
    uint8_t* address = static_cast<uint8_t*>(scripting_array_element_ptr(array, index, size_t(scripting_class_array_element_size(elementClass))));
    if (scripting_class_is_valuetype(elementClass))
        return TransferTarget{0, address, elementClass};
    ScriptingObjectPtr element = LoadManagedReference(address);
    if (element == nullptr)
    {
        element = CreateDefaultConstructedObject(elementClass);
        Scripting::SetScriptingArrayElement(array, index, element);
    }
    return TransferTarget{1, element, elementClass};
}

void ManagedElementRange::resize(size_t count)
{
    if (m_Ref.array == nullptr || int64_t(count) != int64_t(m_Ref.count))
        m_Ref = ManagedArrayRef{NewManagedArray(m_ElementClass, count), int32_t(count)};
    m_Runs.clear();
    if (m_Ref.array == nullptr)
        return;
    for (size_t i = 0; i < count; ++i)
        m_Runs.push_back(NestedCommandRun{m_Elements, GetArrayElementTarget(m_Ref.array, i, m_ElementClass)});
}
