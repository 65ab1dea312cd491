/*
 * Holds one source function for the whole process and checks the options a pass requires against
 * the set it returns. The source is asked again at each check, so nothing is cached here.
 */
#include "Runtime/Shaders/MaterialPassOptions.h"

#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"

namespace
{
AvailablePassOptionsSource gAvailablePassOptions = nullptr;
}

void SetAvailablePassOptionsSource(AvailablePassOptionsSource source)
{
    gAvailablePassOptions = source;
}

unsigned GetAvailablePassOptions()
{
    return gAvailablePassOptions != nullptr ? gAvailablePassOptions() : 0u;
}

bool IsMaterialPassAvailable(Tolva::Material& material, int passIndex)
{
    Shader* shader = material.GetShader();
    const Tintforge::ShaderImpl* parsed = shader != nullptr ? shader->GetShaderImpl() : nullptr;
    if (parsed == nullptr || parsed->GetSubShaderCount() == 0)
        return false;
    const Tintforge::SubShader& subShader = parsed->GetSubShader(parsed->GetActiveSubShaderIndex());
    if (passIndex < 0 || passIndex >= subShader.GetPassCount())
        return false;
    // Required bits 0b011 with 0b001 available leave 0b010, so the pass is refused; a pass
    // requiring nothing leaves 0 and is available even with no source.
    return (subShader.GetPass(passIndex)->GetRequireOptions() & ~GetAvailablePassOptions()) == 0;
}
