// The graphics device sits below the property sheet: the sheet hands it a view of its values.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxPropertyValues.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
// Sheets of a renderer hold a handful of properties; larger ones use a per-thread array that
// keeps its storage.
const int kStackProperties = 32;
}

void GfxDevice::SetShaderPropertiesCopied(const ShaderPropertySheet& sheet)
{
    static_assert(static_cast<int>(GfxPropertyValues::kKindCount) == static_cast<int>(ShaderPropertySheet::kKindCount),
                  "the device reads the sheet's kinds in the sheet's order");
    const int count = sheet.GetPropertyCount();
    int32_t stackWords[2 * kStackProperties];
    int32_t* words = stackWords;
    if (count > kStackProperties)
    {
        thread_local dynamic_array<int32_t> largeWords;
        largeWords.resize_uninitialized(2 * static_cast<size_t>(count));
        words = largeWords.data();
    }
    for (int i = 0; i < count; ++i)
    {
        words[i] = sheet.GetName(i);
        words[count + i] = sheet.GetOffset(i);
    }
    GfxPropertyValues values;
    for (int kind = 0; kind < ShaderPropertySheet::kKindCount; ++kind)
        values.kindBegin[kind] = sheet.GetKindBegin(static_cast<ShaderPropertySheet::PropertyKind>(kind));
    values.kindBegin[GfxPropertyValues::kKindCount] = count;
    values.names = words;
    values.offsets = words + count;
    values.values = sheet.GetValueData();
    values.valueSize = sheet.GetValueSize();
    SetMaterialPropertyValues(values);
}
