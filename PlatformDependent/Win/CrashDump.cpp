#include "PlatformDependent/Win/CrashDump.h"

#include "PlatformDependent/Win/CrashFileTool.h"
#include "PlatformDependent/Win/MemoryMappings.h"
#include "PlatformDependent/Win/StackWalker.h"

#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace
{
// Collects the dump in a fixed buffer, written out whenever it fills.
class DumpWriter
{
public:
    DumpWriter(tolva::WindowsFileTool& tool, int file) : m_Tool(tool), m_File(file), m_Fill(0), m_Failed(false) {}

    void Bytes(const void* data, size_t size)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
        {
            if (m_Fill == sizeof(m_Buffer))
                Flush();
            m_Buffer[m_Fill++] = bytes[i];
        }
    }
    void U16(uint16_t value) { Little(value, 2); }
    void U32(uint32_t value) { Little(value, 4); }
    void U64(uint64_t value) { Little(value, 8); }
    bool Finish()
    {
        Flush();
        return !m_Failed;
    }

private:
    void Little(uint64_t value, int size)
    {
        unsigned char bytes[8];
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<unsigned char>(value >> (8 * i));
        Bytes(bytes, static_cast<size_t>(size));
    }
    void Flush()
    {
        if (m_Fill != 0 && !m_Tool.WriteToFile(m_File, m_Buffer, m_Fill, nullptr))
            m_Failed = true;
        m_Fill = 0;
    }

    tolva::WindowsFileTool& m_Tool;
    int             m_File;
    size_t          m_Fill;
    bool            m_Failed;
    unsigned char   m_Buffer[4096];
};

struct ModuleDumpContext
{
    DumpWriter* writer;
    uint32_t    count;
    uint32_t    limit;
};
} // namespace

bool WriteCrashDump(tolva::WindowsFileTool& tool, int file, const EXCEPTION_POINTERS& exception)
{
    DumpWriter dump(tool, file);
    const siginfo_t* info = static_cast<const siginfo_t*>(exception.signalInfo);
    const ucontext_t* context = static_cast<const ucontext_t*>(exception.context);
    dump.Bytes("TCDM", 4);
    dump.U32(kCrashDumpVersion);
    dump.U32(static_cast<uint32_t>(exception.signalNumber));
    dump.U32(static_cast<uint32_t>(info != nullptr ? info->si_code : 0));
    dump.U32(GetExceptionCode(exception));
    dump.U32(static_cast<uint32_t>(syscall(SYS_gettid)));
    dump.U64(info != nullptr ? reinterpret_cast<uintptr_t>(info->si_addr) : 0);
    dump.U32(context != nullptr ? NGREG : 0);
    for (int i = 0; context != nullptr && i < NGREG; ++i)
        dump.U64(static_cast<uint64_t>(context->uc_mcontext.gregs[i]));

    uintptr_t frames[kCrashDumpMaxFrames];
    const int frameCount = context != nullptr ? CaptureContextFrames(*context, frames, kCrashDumpMaxFrames) : 0;
    dump.U32(static_cast<uint32_t>(frameCount));
    for (int i = 0; i < frameCount; ++i)
        dump.U64(frames[i]);

    // Counted first, then written, so that the count precedes the records.
    ModuleDumpContext modules = { &dump, 0, UINT32_MAX };
    ForEachLoadedImage([](const LoadedImage&, void* data) { return ++static_cast<ModuleDumpContext*>(data)->count, true; },
                       &modules);
    dump.U32(modules.count);
    modules.limit = modules.count;
    modules.count = 0;
    ForEachLoadedImage(
        [](const LoadedImage& image, void* data) {
            ModuleDumpContext& context = *static_cast<ModuleDumpContext*>(data);
            if (context.count == context.limit)
                return false;
            ++context.count;
            size_t length = 0;
            while (image.path[length] != '\0')
                ++length;
            context.writer->U64(image.base);
            context.writer->U64(image.size);
            context.writer->U16(static_cast<uint16_t>(length));
            context.writer->Bytes(image.path, length);
            return true;
        },
        &modules);
    // A library unloaded between the two passes leaves an empty record, keeping the count true.
    for (; modules.count < modules.limit; ++modules.count)
    {
        dump.U64(0);
        dump.U64(0);
        dump.U16(0);
    }
    return dump.Finish();
}
