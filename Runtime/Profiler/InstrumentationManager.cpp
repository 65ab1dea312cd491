#include "Runtime/Profiler/InstrumentationManager.h"

#include "External/udis86/X86Decoder.h"
#include "Runtime/Profiler/InstrumentationHooks.h"
#include "Runtime/Profiler/ProfilerWordText.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace
{
typedef std::map<TolvaStr, InstrumentedFunctionInfo> FunctionTable;

// A compilation not yet entered in the table: its runtime name is the text of the pending names
// from nameStart on, up to its terminating zero.
struct PendingCompilation
{
    size_t nameStart;
    const void* codeStart;
    uint32_t codeSize;
    uint32_t assemblyKind;
};

struct InstrumentationState
{
    Mutex lock;
    FunctionTable functions;
    uint32_t autoInstrumentMask = 0;
    // Some entry may be measured: set when one is, cleared by the reload when none stays.
    bool anyEnabled = false;
    // While nothing is measured, a compilation only keeps its runtime name and code here; the table
    // takes them, in their order, at its first use. Most runs never ask.
    dynamic_array<PendingCompilation> pending{kMemProfiler};
    dynamic_array<char> pendingNames{kMemProfiler};
};

InstrumentationState& State()
{
    static InstrumentationState state;
    return state;
}
}

void NormalizeInstrumentedMethodName(const char* fullName, dynamic_array<char>& name)
{
    name.clear();
    if (fullName == nullptr || fullName[0] == '(')
        return;
    for (const char* c = fullName; *c != '\0'; c++)
    {
        if (*c == ' ' && c[1] == '(')
            continue;
        name.push_back(*c == ':' ? '.' : *c);
    }
}

namespace
{
// Enters a compilation in the table, its name normalized into the given buffer; the state's lock
// is held.
void EnterCompilation(InstrumentationState& state, const char* fullName, const void* codeStart, uint32_t codeSize, uint32_t assemblyKind,
                      dynamic_array<char>& name)
{
    NormalizeInstrumentedMethodName(fullName, name);
    const TolvaStr key(name.data(), name.size());
    InstrumentedFunctionInfo& info = state.functions[key];
    // Compiled again: the old code's hook goes.
    if (info.enabled && info.codeStart != nullptr)
        InstrumentationHooks::Uninstrument(key.c_str());
    info.codeStart = codeStart;
    info.codeSize = codeSize;
    info.assemblyKind = assemblyKind;
    if (!info.enabled)
        info.enabled = (state.autoInstrumentMask & assemblyKind) != 0;
    if (info.enabled)
        info.enabled = InstrumentationHooks::Instrument(key.c_str(), codeStart, codeSize);
    state.anyEnabled = state.anyEnabled || info.enabled;
}

// Enters the pending compilations in their order; the state's lock is held.
void EnterPendingCompilations(InstrumentationState& state)
{
    if (state.pending.empty())
        return;
    dynamic_array<char> name(kMemTempAlloc);
    for (const PendingCompilation& compilation : state.pending)
        EnterCompilation(state, state.pendingNames.data() + compilation.nameStart, compilation.codeStart, compilation.codeSize,
                         compilation.assemblyKind, name);
    state.pending.clear();
    state.pendingNames.clear();
}
}

void profiler_method_compiled(const char* fullName, const void* codeStart, uint32_t codeSize, uint32_t assemblyKind)
{
    // The runtime's wrappers, whose names begin with "(", have no entry.
    if (fullName == nullptr || fullName[0] == '\0' || fullName[0] == '(' || codeStart == nullptr)
        return;
    InstrumentationState& state = State();
    Mutex::AutoLock lock(state.lock);
    if (state.autoInstrumentMask == 0 && !state.anyEnabled)
    {
        state.pending.push_back(PendingCompilation{state.pendingNames.size(), codeStart, codeSize, assemblyKind});
        state.pendingNames.insert(state.pendingNames.end(), fullName, fullName + std::strlen(fullName) + 1);
        return;
    }
    EnterPendingCompilations(state);
    dynamic_array<char> name(kMemTempAlloc);
    EnterCompilation(state, fullName, codeStart, codeSize, assemblyKind, name);
}

bool EnableInstrumentedFunction(const char* name)
{
    InstrumentationState& state = State();
    Mutex::AutoLock lock(state.lock);
    EnterPendingCompilations(state);
    FunctionTable::iterator found = state.functions.find(name != nullptr ? name : "");
    if (found == state.functions.end() || found->second.codeStart == nullptr)
        return false;
    if (!InstrumentationHooks::Instrument(name, found->second.codeStart, found->second.codeSize))
        return false;
    found->second.enabled = true;
    return true;
}

void DisableInstrumentedFunction(const char* name)
{
    InstrumentationState& state = State();
    Mutex::AutoLock lock(state.lock);
    EnterPendingCompilations(state);
    FunctionTable::iterator found = state.functions.find(name != nullptr ? name : "");
    if (found == state.functions.end() || !found->second.enabled)
        return;
    found->second.enabled = false;
    InstrumentationHooks::Uninstrument(name);
}

void ListInstrumentedFunctions(dynamic_array<uint32_t>& words)
{
    InstrumentationState& state = State();
    Mutex::AutoLock lock(state.lock);
    EnterPendingCompilations(state);
    words.push_back(1);
    words.push_back(2);
    WriteProfilerWordText(words, "");
    words.push_back(static_cast<uint32_t>(state.functions.size()));
    for (const FunctionTable::value_type& entry : state.functions)
    {
        WriteProfilerWordText(words, entry.first.c_str());
        words.push_back(entry.second.enabled ? 1 : 0);
    }
}

void ListInstrumentedCallees(const char* name, dynamic_array<uint32_t>& words)
{
    InstrumentationState& state = State();
    Mutex::AutoLock lock(state.lock);
    EnterPendingCompilations(state);
    std::set<uint64_t> targets;
    FunctionTable::const_iterator method = state.functions.find(name);
    if (method != state.functions.end())
    {
        const uint8_t* code = static_cast<const uint8_t*>(method->second.codeStart);
        X86Decoder decoder(code, method->second.codeSize, reinterpret_cast<uintptr_t>(code), sizeof(void*) == 8);
        X86Instruction instruction;
        while (decoder.Next(instruction))
            if (instruction.isRelativeCall)
                targets.insert(instruction.target);
    }
    // The table is in name order already.
    std::vector<FunctionTable::const_iterator> callees;
    for (FunctionTable::const_iterator entry = state.functions.begin(); entry != state.functions.end(); ++entry)
        if (targets.count(reinterpret_cast<uintptr_t>(entry->second.codeStart)) != 0)
            callees.push_back(entry);
    words.push_back(1);
    words.push_back(2);
    WriteProfilerWordText(words, name);
    words.push_back(static_cast<uint32_t>(callees.size()));
    for (FunctionTable::const_iterator callee : callees)
    {
        WriteProfilerWordText(words, callee->first.c_str());
        words.push_back(callee->second.enabled ? 1 : 0);
    }
}

bool FindInstrumentedFunction(const char* name, InstrumentedFunctionInfo& info)
{
    InstrumentationState& state = State();
    Mutex::AutoLock lock(state.lock);
    EnterPendingCompilations(state);
    FunctionTable::const_iterator found = state.functions.find(name);
    if (found == state.functions.end())
        return false;
    info = found->second;
    return true;
}

void SetAutoInstrumentMask(uint32_t mask)
{
    InstrumentationState& state = State();
    Mutex::AutoLock lock(state.lock);
    state.autoInstrumentMask = mask;
}

uint32_t GetAutoInstrumentMask()
{
    InstrumentationState& state = State();
    Mutex::AutoLock lock(state.lock);
    return state.autoInstrumentMask;
}

void ResetInstrumentedFunctions()
{
    InstrumentationState& state = State();
    Mutex::AutoLock lock(state.lock);
    InstrumentationHooks::UninstrumentAll();
    // What is pending was compiled while nothing was measured: it would not stay.
    state.pending.clear();
    state.pendingNames.clear();
    // Measured methods stay listed, without code, and are hooked again when compiled again.
    FunctionTable kept;
    for (const FunctionTable::value_type& entry : state.functions)
        if (entry.second.enabled)
            kept.emplace(entry.first, InstrumentedFunctionInfo{nullptr, 0, entry.second.assemblyKind, true});
    state.functions.swap(kept);
    state.anyEnabled = !state.functions.empty();
}
