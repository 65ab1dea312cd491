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

struct InstrumentationState
{
    Mutex lock;
    FunctionTable functions;
    uint32_t autoInstrumentMask = 0;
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

void profiler_method_compiled(const char* fullName, const void* codeStart, uint32_t codeSize, uint32_t assemblyKind)
{
    dynamic_array<char> name(kMemTempAlloc);
    NormalizeInstrumentedMethodName(fullName, name);
    if (name.empty() || codeStart == nullptr)
        return;
    InstrumentationState& state = State();
    Mutex::AutoLock lock(state.lock);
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
}

bool EnableInstrumentedFunction(const char* name)
{
    InstrumentationState& state = State();
    Mutex::AutoLock lock(state.lock);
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
    // Measured methods stay listed, without code, and are hooked again when compiled again.
    FunctionTable kept;
    for (const FunctionTable::value_type& entry : state.functions)
        if (entry.second.enabled)
            kept.emplace(entry.first, InstrumentedFunctionInfo{nullptr, 0, entry.second.assemblyKind, true});
    state.functions.swap(kept);
}
