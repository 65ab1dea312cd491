// The fuzz target of the shader-description parser: each input is parsed as description text of
// exactly its length, built into a runtime shader on the null device when it parses (whose
// passes are then asked for by index), and read as a compiled sub-program record and
// as a block of them. A parse that gives no shader must have recorded an error; anything else
// aborts. Inputs above 1 MiB are skipped.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderParser/BinarySubProgram.h"
#include "Runtime/Shaders/ShaderParser/ShaderBuildSource.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseEntry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
const size_t kMaxInputSize = 1 << 20;

bool DropConsoleLine(LogType, const char*, va_list)
{
    return false;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NullGfxDevice* device = nullptr;
    static const bool ready = (InitializeMemory(), device = new NullGfxDevice(), SetGfxDevice(device), true);
    if (!ready || size > kMaxInputSize)
        return 0;
    SetConsoleWriteHook(DropConsoleLine);

    // Exactly size bytes: no terminator behind them, so a read past the end is caught.
    std::vector<char> text(data, data + size);
    ShaderErrors errors;
    if (ParseShaderText(text.data(), size, &errors) == nullptr && !errors.HasErrors())
    {
        std::fprintf(stderr, "a parse failed without an error\n");
        std::abort();
    }

    // The same bytes as the asset's block of compiled records, which the text's programs index.
    std::vector<uint8_t> record(data, data + size);
    ShaderBuildSource source;
    source.binaryData = record.data();
    source.binarySize = size;
    ShaderErrors buildErrors;
    std::unique_ptr<Tintforge::ShaderImpl> shader = ParseAndCreateShader(text.data(), size, &buildErrors, source);
    ReadBinarySubProgram(record.data(), size);
    // Every sub-shader's passes are asked for by index, from one before the first to one past the
    // last: an index out of range is refused.
    for (int index = 0; shader != nullptr && index < shader->GetSubShaderCount(); ++index)
    {
        const Tintforge::SubShader& subShader = shader->GetSubShader(index);
        for (int pass = -1; pass <= subShader.GetPassCount(); ++pass)
            if ((subShader.GetPass(pass) == nullptr) != (pass < 0 || pass == subShader.GetPassCount()))
            {
                std::fprintf(stderr, "pass %d of %d answered wrongly\n", pass, subShader.GetPassCount());
                std::abort();
            }
    }

    SetConsoleWriteHook(nullptr);
    return 0;
}
