#include "Runtime/Profiler/InstrumentationHooks.h"

#include "External/udis86/X86Decoder.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/TolvaString.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace
{
const size_t kJumpLength = 5;           // E9 and a 32-bit displacement
const size_t kMaxMovedBytes = 32;
const size_t kDecodeWindow = 30;
const int kReturnStackCapacity = 512;

struct HookRecord
{
    uint8_t* entry;
    uint8_t saved[kMaxMovedBytes];
    size_t savedCount;
};

// The calls in progress through hooked functions on one thread, innermost last.
struct ReturnStack
{
    void* returns[kReturnStackCapacity];
    const ProfilerInformation* markers[kReturnStackCapacity];
    int depth = 0;
};
thread_local ReturnStack tReturnStack;

uint8_t* gExitStub = nullptr;

struct HookState
{
    Mutex lock;
    std::map<TolvaStr, HookRecord> hooks;
    std::map<TolvaStr, ProfilerInformationString> markers;     // never removed: frames refer to them
};

HookState& Hooks()
{
    static HookState state;
    return state;
}

size_t PageSize()
{
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

uint8_t* PageOf(const void* address)
{
    return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(address) & ~(PageSize() - 1));
}

// Begins the caller's sample; answers where the hooked function returns to: the exit stub, or the
// caller itself when the thread's return stack is full (the call then goes unmeasured).
extern "C" void* TolvaInstrumentationEnter(void* returnAddress, const ProfilerInformation* marker)
{
    ReturnStack& stack = tReturnStack;
    if (stack.depth == kReturnStackCapacity)
        return returnAddress;
    stack.returns[stack.depth] = returnAddress;
    stack.markers[stack.depth] = marker;
    ++stack.depth;
    profiler_begin(marker);
    return gExitStub;
}

// Ends the innermost sample and writes the real return address into the exit stub's slot.
extern "C" void TolvaInstrumentationExit(void** slot)
{
    ReturnStack& stack = tReturnStack;
    --stack.depth;
    *slot = stack.returns[stack.depth];
    profiler_end();
}

class CodeWriter
{
public:
    void Bytes(std::initializer_list<uint8_t> bytes) { m_Code.insert(m_Code.end(), bytes); }
    void Bytes(const uint8_t* bytes, size_t count) { m_Code.insert(m_Code.end(), bytes, bytes + count); }
    void Word64(uint64_t value)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
        m_Code.insert(m_Code.end(), bytes, bytes + 8);
    }
    // movdqu between xmm n and [rsp + 16 n]; load or store.
    void VectorRegisters(int count, bool load)
    {
        for (int n = 0; n < count; ++n)
        {
            const uint8_t opcode = load ? 0x6F : 0x7F;
            const uint8_t modrm = static_cast<uint8_t>((n == 0 ? 0x04 : 0x44) | (n << 3));
            Bytes({0xF3, 0x0F, opcode, modrm, 0x24});
            if (n != 0)
                Bytes({static_cast<uint8_t>(16 * n)});
        }
    }
    const std::vector<uint8_t>& Code() const { return m_Code; }

private:
    std::vector<uint8_t> m_Code;
};

// Entry stub: keeps the argument registers, asks the enter handler where the function returns to
// and puts that in place of its return address, then runs the moved instructions and jumps back
// into the function behind them.
std::vector<uint8_t> MakeEntryStub(const ProfilerInformation* marker, const uint8_t* moved, size_t movedCount,
                                   const uint8_t* resume)
{
    CodeWriter out;
    // rax, rdi, rsi, rdx, rcx, r8, r9, r10, r11: nine words on an entry stack 8 off the 16 line.
    out.Bytes({0x50, 0x57, 0x56, 0x52, 0x51, 0x41, 0x50, 0x41, 0x51, 0x41, 0x52, 0x41, 0x53});
    out.Bytes({0x48, 0x81, 0xEC, 0x80, 0x00, 0x00, 0x00});         // sub rsp, 128
    out.VectorRegisters(8, false);
    out.Bytes({0x48, 0x8B, 0xBC, 0x24, 0xC8, 0x00, 0x00, 0x00});   // mov rdi, [rsp + 200]: the return address
    out.Bytes({0x48, 0xBE});                                        // mov rsi, marker
    out.Word64(reinterpret_cast<uint64_t>(marker));
    out.Bytes({0x48, 0xB8});                                        // mov rax, enter handler
    out.Word64(reinterpret_cast<uint64_t>(&TolvaInstrumentationEnter));
    out.Bytes({0xFF, 0xD0});                                        // call rax
    out.Bytes({0x48, 0x89, 0x84, 0x24, 0xC8, 0x00, 0x00, 0x00});   // mov [rsp + 200], rax
    out.VectorRegisters(8, true);
    out.Bytes({0x48, 0x81, 0xC4, 0x80, 0x00, 0x00, 0x00});         // add rsp, 128
    out.Bytes({0x41, 0x5B, 0x41, 0x5A, 0x41, 0x59, 0x41, 0x58, 0x59, 0x5A, 0x5E, 0x5F, 0x58});
    out.Bytes(moved, movedCount);
    out.Bytes({0xFF, 0x25, 0x00, 0x00, 0x00, 0x00});               // jmp [rip]: back behind the moved bytes
    out.Word64(reinterpret_cast<uint64_t>(resume));
    return out.Code();
}

// Exit stub, shared by every hook: keeps the return values, lets the exit handler write the real
// return address into a slot and returns through it.
std::vector<uint8_t> MakeExitStub()
{
    CodeWriter out;
    out.Bytes({0x6A, 0x00, 0x50, 0x52});                           // push 0 (the slot), rax, rdx
    out.Bytes({0x48, 0x83, 0xEC, 0x28});                           // sub rsp, 40
    out.VectorRegisters(2, false);
    out.Bytes({0x48, 0x8D, 0x7C, 0x24, 0x38});                     // lea rdi, [rsp + 56]: the slot
    out.Bytes({0x48, 0xB8});                                        // mov rax, exit handler
    out.Word64(reinterpret_cast<uint64_t>(&TolvaInstrumentationExit));
    out.Bytes({0xFF, 0xD0});                                        // call rax
    out.VectorRegisters(2, true);
    out.Bytes({0x48, 0x83, 0xC4, 0x28, 0x5A, 0x58, 0xC3});         // add rsp, 40; pop rdx, rax; ret
    return out.Code();
}

bool Reaches(const uint8_t* from, const uint8_t* to)
{
    const int64_t distance = reinterpret_cast<intptr_t>(to) - reinterpret_cast<intptr_t>(from + kJumpLength);
    return distance >= INT32_MIN && distance <= INT32_MAX;
}

// Writable pages for code; near, when given, must be reachable from them by a relative jump.
uint8_t* MapCodePages(size_t size, const uint8_t* near)
{
    if (near == nullptr)
    {
        void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return pages != MAP_FAILED ? static_cast<uint8_t*>(pages) : nullptr;
    }
    const intptr_t kStep = intptr_t(64) << 20;
    const intptr_t base = reinterpret_cast<intptr_t>(PageOf(near));
    for (int attempt = 1; attempt < 30; ++attempt)
    {
        for (int side : {-1, 1})
        {
            const intptr_t hint = base + side * attempt * kStep;
            if (hint <= 0)
                continue;
            void* pages = mmap(reinterpret_cast<void*>(hint), size, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
            if (pages == MAP_FAILED)
                continue;
            if (Reaches(near, static_cast<uint8_t*>(pages)))
                return static_cast<uint8_t*>(pages);
            munmap(pages, size);
        }
    }
    return nullptr;
}

// Pages holding code, written and then made executable.
uint8_t* PlaceCode(const std::vector<uint8_t>& code, const uint8_t* near)
{
    const size_t size = (code.size() + PageSize() - 1) & ~(PageSize() - 1);
    uint8_t* pages = MapCodePages(size, near);
    if (pages == nullptr)
        return nullptr;
    std::memcpy(pages, code.data(), code.size());
    if (mprotect(pages, size, PROT_READ | PROT_EXEC) != 0)
    {
        printf_console("0x%X\n", static_cast<unsigned>(errno));
        munmap(pages, size);
        return nullptr;
    }
    __builtin___clear_cache(reinterpret_cast<char*>(pages), reinterpret_cast<char*>(pages + code.size()));
    return pages;
}

// Makes the bytes of a function writable (the pages stay executable: other code of theirs runs on).
bool MakeWritable(uint8_t* address, size_t count)
{
    uint8_t* first = PageOf(address);
    const size_t size = static_cast<size_t>(PageOf(address + count - 1) - first) + PageSize();
    if (mprotect(first, size, PROT_READ | PROT_WRITE | PROT_EXEC) == 0)
        return true;
    printf_console("0x%X\n", static_cast<unsigned>(errno));
    return false;
}

void WriteCode(uint8_t* address, const uint8_t* bytes, size_t count)
{
    std::memcpy(address, bytes, count);
    __builtin___clear_cache(reinterpret_cast<char*>(address), reinterpret_cast<char*>(address + count));
}

// The function's real entry: two-byte no-ops skipped and jumps through import stubs and
// relative jumps followed.
uint8_t* FindEntry(uint8_t* code)
{
    for (int hops = 0; hops < 8; ++hops)
    {
        uint8_t* at = code;
        while (at[0] == 0x66 && at[1] == 0x90)
            at += 2;
        if (at[0] == 0xFF && at[1] == 0x25)
        {
            int32_t displacement;
            std::memcpy(&displacement, at + 2, 4);
            uint8_t* target;
            std::memcpy(&target, at + 6 + displacement, sizeof(target));
            code = target;
        }
        else if (at[0] == 0xE9)
        {
            int32_t displacement;
            std::memcpy(&displacement, at + 1, 4);
            code = at + 5 + displacement;
        }
        else if (at[0] == 0xEB)
            code = at + 2 + static_cast<int8_t>(at[1]);
        else
            return code;
    }
    return code;
}

// How many whole instructions from the entry cover the jump: 0 when one in the way changes the
// flow or addresses relative to the instruction pointer, or when the bytes run out first.
size_t MovableBytes(const uint8_t* entry, size_t available)
{
    X86Decoder decoder(entry, available, reinterpret_cast<uintptr_t>(entry), true);
    size_t covered = 0;
    X86Instruction instruction;
    while (covered < kJumpLength && decoder.Next(instruction))
    {
        if (instruction.isCall || instruction.isJump || instruction.isReturn || instruction.isRipRelative)
            return 0;
        covered += instruction.length;
    }
    return covered >= kJumpLength && covered <= kMaxMovedBytes ? covered : 0;
}

bool Hook(HookState& state, const TolvaStr& name, const void* code, size_t codeSize)
{
    if (gExitStub == nullptr)
        gExitStub = PlaceCode(MakeExitStub(), nullptr);
    uint8_t* entry = FindEntry(const_cast<uint8_t*>(static_cast<const uint8_t*>(code)));
    const size_t available = entry == code ? std::min(codeSize, kDecodeWindow) : kDecodeWindow;
    const size_t moved = gExitStub != nullptr ? MovableBytes(entry, available) : 0;
    if (moved == 0)
        return false;
    std::map<TolvaStr, ProfilerInformationString>::iterator marker = state.markers.find(name);
    if (marker == state.markers.end())
        marker = state.markers.emplace(name, ProfilerInformationString(name, kProfilerScripts)).first;
    uint8_t* trampoline = PlaceCode(MakeEntryStub(marker->second.Get(), entry, moved, entry + moved), entry);
    if (trampoline == nullptr || !MakeWritable(entry, kJumpLength))
        return false;
    HookRecord record;
    record.entry = entry;
    record.savedCount = moved;
    std::memcpy(record.saved, entry, moved);
    uint8_t jump[kJumpLength] = {0xE9};
    const int32_t displacement = static_cast<int32_t>(trampoline - (entry + kJumpLength));
    std::memcpy(jump + 1, &displacement, 4);
    WriteCode(entry, jump, kJumpLength);
    state.hooks.emplace(name, record);
    return true;
}

void Unhook(const HookRecord& record)
{
    WriteCode(record.entry, record.saved, std::min(record.savedCount, kJumpLength));
}
}

namespace InstrumentationHooks
{
bool Instrument(const char* name, const void* code, size_t codeSize)
{
    if (name == nullptr || name[0] == '\0' || code == nullptr)
        return false;
    HookState& state = Hooks();
    Mutex::AutoLock lock(state.lock);
    const TolvaStr key(name);
    if (state.hooks.count(key) != 0)
        return true;
    return Hook(state, key, code, codeSize);
}

void Uninstrument(const char* name)
{
    HookState& state = Hooks();
    Mutex::AutoLock lock(state.lock);
    std::map<TolvaStr, HookRecord>::iterator found = state.hooks.find(name != nullptr ? name : "");
    if (found == state.hooks.end())
        return;
    Unhook(found->second);
    state.hooks.erase(found);
}

void UninstrumentAll()
{
    HookState& state = Hooks();
    Mutex::AutoLock lock(state.lock);
    for (const std::map<TolvaStr, HookRecord>::value_type& hook : state.hooks)
        Unhook(hook.second);
    state.hooks.clear();
}

bool IsInstrumented(const char* name)
{
    HookState& state = Hooks();
    Mutex::AutoLock lock(state.lock);
    return state.hooks.count(name != nullptr ? name : "") != 0;
}

int GetReturnStackDepth() { return tReturnStack.depth; }
}
