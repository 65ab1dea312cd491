#pragma once

// Where a replayed pass set-up takes the values it refreshes: the device's built-in values and
// the global sheet, looked up as applying the pass looks them up. The material's own values stay
// as they were recorded (its recordings are dropped when they change).

#include "Runtime/GfxDevice/GfxDisplayList.h"

class BuiltinShaderParamValues;
class ShaderPropertySheet;

class MaterialPassValues : public DisplayListValueSource
{
public:
    MaterialPassValues(const ShaderPropertySheet& globals, const BuiltinShaderParamValues& builtins)
        : m_Globals(globals), m_Builtins(builtins)
    {
    }

    // Textures are taken whatever their dimension: a recording never holds one that was found
    // nowhere, which would need the dimension's default.
    void GetValue(DisplayListValueKind kind, const DisplayListPatch& patch, void* value) const override;

private:
    const ShaderPropertySheet&      m_Globals;
    const BuiltinShaderParamValues& m_Builtins;
};
