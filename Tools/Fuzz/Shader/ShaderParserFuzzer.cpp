// The fuzz target of the shader-description parser: each input is parsed as description text of
// exactly its length and read as a compiled sub-program record. A parse that gives no shader must
// have recorded an error; anything else aborts. Inputs above 1 MiB are skipped.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/BinarySubProgram.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseEntry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    static const bool ready = (InitializeMemory(), true);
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

    std::vector<uint8_t> record(data, data + size);
    ReadBinarySubProgram(record.data(), size);

    SetConsoleWriteHook(nullptr);
    return 0;
}
