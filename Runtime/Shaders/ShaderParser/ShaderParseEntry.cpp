#include "Runtime/Shaders/ShaderParser/ShaderParseEntry.h"

#include "Runtime/Shaders/ShaderImpl/CurrentShaderName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"

std::unique_ptr<ParsedShader> ParseShaderText(const char* text, size_t length, ShaderErrors* errors,
                                              SubProgramSkipTest skipTest)
{
    if (length > 2 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
    {
        text += 3;
        length -= 3;
    }
    gCurrentShaderName.clear();
    std::unique_ptr<ParsedShader> shader(new ParsedShader());
    if (ParseShaderDescription(text, length, errors, *shader, std::move(skipTest)) != 0)
        return nullptr;
    return shader;
}

bool SplitUsePassPath(const std::string& path, std::string& shaderName, std::string& passName, ShaderErrors* errors)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
    {
        if (errors != nullptr)
            errors->AddShaderError(
                TolvaStr("UsePass: unable to separate shader/passname part in '") + path.c_str() + "'", -1, false,
                false);
        return false;
    }
    shaderName.assign(path, 0, slash);
    passName.assign(path, slash + 1, std::string::npos);
    return true;
}
