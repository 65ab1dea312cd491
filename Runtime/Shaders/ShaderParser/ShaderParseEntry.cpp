/*
 * Turns shader text into a parsed description, and a parsed description into a runtime shader.
 * ParseAndCreateShader chains the two steps: it parses with ParseShaderText, then calls
 * CreateRuntimeShader only if the error list holds no errors. Failure shows as a null result, with
 * the reasons in the ShaderErrors.
 */
#include "Runtime/Shaders/ShaderParser/ShaderParseEntry.h"

#include "Runtime/Shaders/ShaderImpl/CurrentShaderName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderParser/GpuSubProgramBuilder.h"
#include "Runtime/Shaders/ShaderParser/RuntimeShaderBuilder.h"
#include "Runtime/Shaders/ShaderParser/ShaderBuildSource.h"

std::unique_ptr<ParsedShader> ParseShaderText(const char* text, size_t length, ShaderErrors* errors,
                                              SubProgramSkipTest skipTest)
{
    // The length test comes first so that three bytes can be read. The casts matter where char is
    // signed: the byte 0xEF would then compare as -17 and never match.
    if (length > 2 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
    {
        text += 3;
        length -= 3;
    }
    // Cleared before parsing, so text that fails ahead of its name does not leave the previous
    // shader's name behind.
    gCurrentShaderName.clear();
    std::unique_ptr<ParsedShader> shader(new ParsedShader());
    if (ParseShaderDescription(text, length, errors, *shader, std::move(skipTest)) != 0)
        return nullptr;
    return shader;
}

bool SplitUsePassPath(const std::string& path, std::string& shaderName, std::string& passName, ShaderErrors* errors)
{
    // For "A/B/PASS" the slash is at 3, giving "A/B" and "PASS". "A/" is accepted with an empty
    // pass name. On failure both outputs stay untouched.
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

std::unique_ptr<Tintforge::ShaderImpl> ParseAndCreateShader(const char* text, size_t length, ShaderErrors* errors,
                                                            const ShaderBuildSource& source,
                                                            std::unique_ptr<ParsedShader>* parsed)
{
    // HasErrors below judges the whole list, so old parse errors left in it would stop a good
    // shader from being built.
    errors->ClearNonProgramErrors();
    std::unique_ptr<ParsedShader> shader = ParseShaderText(text, length, errors, MakeCurrentDeviceSkipTest());
    std::unique_ptr<Tintforge::ShaderImpl> runtime;
    if (shader && !errors->HasErrors())
        runtime = CreateRuntimeShader(*shader, errors, source);
    // Moved only after the build, which still reads the parsed form. The caller receives it even
    // when errors prevented the build.
    if (parsed != nullptr)
        *parsed = std::move(shader);
    return runtime;
}

std::unique_ptr<Tintforge::ShaderImpl> CreateRuntimeShader(const ParsedShader& parsed, ShaderErrors* errors,
                                                           const ShaderBuildSource& source)
{
    std::unique_ptr<Tintforge::ShaderImpl> shader = CreateShaderImpl(parsed, errors, source);
    if (shader->GetSubShaderCount() > 0)
        return shader;
    if (!parsed.fallbackOff)
        errors->AddShaderError(
            source.createdAtRunTime
                ? "Shader is not supported. Are you creating a fixed function shader using Material(string) constructor?"
                : "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)",
            -1, true, false);
    return nullptr;
}
