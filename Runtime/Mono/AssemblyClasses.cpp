#include "Runtime/Mono/AssemblyClasses.h"

#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"

#include <cstdint>

namespace
{
const int kTypeDefinitionTable = 2;
const uint32_t kTypeDefinitionToken = 0x02000000u;
}

std::vector<MonoClass*> GetAssemblyImageClasses(MonoImage* image)
{
    std::vector<MonoClass*> classes;
    if (image == nullptr)
        return classes;
    const int rows = mono_image_get_table_rows(image, kTypeDefinitionTable);
    classes.reserve(rows > 1 ? size_t(rows - 1) : 0);
    // Row 1 is the module's pseudo-class "<Module>".
    for (int row = 2; row <= rows; ++row)
    {
        if (MonoClass* klass = mono_class_get(image, kTypeDefinitionToken | uint32_t(row)))
            classes.push_back(klass);
    }
    return classes;
}
