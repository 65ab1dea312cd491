/*
 * Interns shader property names, giving each distinct text one integer id that lasts until
 * cleanup. Lookups go through one table under its lock; a new name is copied into the table's own
 * blocks and then classed as built-in, with a tagged id, or ordinary, with its position in the
 * list of names. InitializeFastPropertyNames must run before ids can be given out: until then
 * FastPropertyName::Init queues the handle, while GetFastPropertyNameID returns -1.
 * CleanupFastPropertyNames frees the copies and with them all ordinary names.
 */
#include "Runtime/Shaders/FastPropertyName.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderImpl/ShaderMemoryRoot.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
const char kNonInitName[] = "<noninit>";

struct PropertyNameTextHash
{
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Name copies are carved from blocks of this many bytes; longer names get their own block.
const size_t kPropertyNameBlockBytes = 64 * 1024;

// The process-wide name table; every member is guarded by lock.
struct PropertyNameTable
{
    Mutex lock;
    bool exists = false;
    // Keys view the table's own copies of the texts.
    std::unordered_map<std::string_view, int, PropertyNameTextHash> ids;
    // Built-in names are not listed here, so the size counts ordinary names only.
    std::vector<const char*> names;     // by untagged id
    // Holds the addresses of the handle and of the caller's text, not copies. Both must stay valid
    // and in place until InitializeFastPropertyNames fills in the index.
    std::vector<std::pair<Tintforge::FastPropertyName*, const char*>> pending;
    std::vector<char*> blocks;          // storage of the copies, freed at cleanup
    char* currentBlock = nullptr;       // the block small copies are carved from
    // Starts out full, so the first small copy allocates a block instead of using the null
    // currentBlock.
    size_t blockUsed = kPropertyNameBlockBytes;
};

PropertyNameTable& GetPropertyNameTable()
{
    // Built on first use, so handles in static initialisers elsewhere can queue themselves
    // whatever the order of initialisation.
    static PropertyNameTable table;
    return table;
}

char* CopyPropertyNameText(PropertyNameTable& table, const char* name, size_t length)
{
    char* copy;
    // Texts over 16384 bytes, terminator included, get a block of their own and leave the current
    // one as it is. This bounds what is left unused at the end of a shared block when a copy does
    // not fit.
    if (length + 1 > kPropertyNameBlockBytes / 4)
    {
        copy = static_cast<char*>(TOLVA_MALLOC(kMemShader, length + 1));
        table.blocks.push_back(copy);
    }
    else
    {
        if (table.blockUsed + length + 1 > kPropertyNameBlockBytes)
        {
            table.currentBlock = static_cast<char*>(TOLVA_MALLOC(kMemShader, kPropertyNameBlockBytes));
            table.blocks.push_back(table.currentBlock);
            table.blockUsed = 0;
        }
        copy = table.currentBlock + table.blockUsed;
        table.blockUsed += length + 1;
    }
    // The terminator is copied too; strcmp, the hash and the built-in lookups rely on it.
    std::memcpy(copy, name, length + 1);
    return copy;
}

// The id of a name that is not in the table yet; built-ins carry their kind.
int MakePropertyNameID(PropertyNameTable& table, const char* copy)
{
    int builtin = -1;
    if (IsBuiltinVectorParam(copy, &builtin))
        return static_cast<int>(builtin | kBuiltinVectorTag);
    if (IsBuiltinMatrixParam(copy, &builtin))
        return static_cast<int>(builtin | kBuiltinMatrixTag);
    if (IsBuiltinTexEnvParam(copy, &builtin))
        return static_cast<int>(builtin | kBuiltinTexEnvTag);
    // Only ordinary names reach this point, so ids count up from 0 without gaps. A built-in
    // returns above with its index and tag combined.
    table.names.push_back(copy);
    return static_cast<int>(table.names.size() - 1);
}

// The caller must hold the table's lock.
int InternPropertyName(PropertyNameTable& table, const char* name)
{
    const auto found = table.ids.find(std::string_view(name));
    if (found != table.ids.end())
        return found->second;
    const size_t length = std::strlen(name);
    char* copy;
    {
        ShaderMemoryRootScope root;
        copy = CopyPropertyNameText(table, name, length);
    }
    const int id = MakePropertyNameID(table, copy);
    // The key views the copy, not the caller's text, which may vanish after the call. Built-in
    // names are copied for the same reason.
    table.ids.emplace(std::string_view(copy, length), id);
    return id;
}

void InitializeFastPropertyNamesEntry(void*)
{
    InitializeFastPropertyNames();
}

void CleanupFastPropertyNamesEntry(void*)
{
    CleanupFastPropertyNames();
}

InitCleanupRegistration gFastPropertyNamesRegistration(InitializeFastPropertyNamesEntry, CleanupFastPropertyNamesEntry);
}

namespace Tintforge
{
void FastPropertyName::Init(const char* name)
{
    if (name == nullptr)
    {
        index = -1;
        return;
    }
    PropertyNameTable& table = GetPropertyNameTable();
    Mutex::AutoLock guard(table.lock);
    if (!table.exists)
    {
        // The index keeps its present value until the table is initialised.
        table.pending.emplace_back(this, name);
        return;
    }
    index = InternPropertyName(table, name);
}

void FastPropertyName::InitByNameHash(int hash)
{
    index = -1;
    PropertyNameTable& table = GetPropertyNameTable();
    Mutex::AutoLock guard(table.lock);
    // Of several names with the hash, the one that sorts last wins.
    const char* last = nullptr;
    // Looks through all interned names, so the cost grows with the table. Map order is
    // unspecified, and the strcmp rule makes the result independent of it. With no match, or
    // before the table exists, the index stays -1 and nothing is queued.
    for (const auto& entry : table.ids)
        if (ComputePropertyNameHash(entry.first.data()) == hash &&
            (last == nullptr || std::strcmp(entry.first.data(), last) > 0))
        {
            last = entry.first.data();
            index = entry.second;
        }
}

const char* FastPropertyName::GetName() const
{
    // Tested first because -1 has every bit set, the tag bits included.
    if (index == -1)
        return kNonInitName;
    const int builtin = index & static_cast<int>(kBuiltinIndexMask);
    switch (static_cast<uint32_t>(index) & kBuiltinTagMask)
    {
        case kBuiltinVectorTag: return GetBuiltinVectorParamName(builtin);
        case kBuiltinMatrixTag: return GetBuiltinMatrixParamName(builtin);
        case kBuiltinTexEnvTag: return GetBuiltinTexEnvParamName(builtin);
        default: break;
    }
    PropertyNameTable& table = GetPropertyNameTable();
    Mutex::AutoLock guard(table.lock);
    // Catches ids past the end of the list, such as one kept from before a cleanup. The returned
    // pointer is good until the next cleanup.
    if (static_cast<size_t>(index) < table.names.size())
        return table.names[index];
    return kNonInitName;
}
}

int GetFastPropertyNameID(const char* name)
{
    if (name == nullptr)
        return -1;
    PropertyNameTable& table = GetPropertyNameTable();
    Mutex::AutoLock guard(table.lock);
    // A handle queued here would outlive this call, so before the table exists there is no id.
    if (!table.exists)
        return -1;
    return InternPropertyName(table, name);
}

int ComputePropertyNameHash(const char* name)
{
    // Keeps the low 28 bits, so the result is never negative: a CRC of 0xF0000001 becomes 1. A
    // hash handed to InitByNameHash must be masked in the same way to match.
    return static_cast<int>(ComputeStringCRC32(name) & 0x0FFFFFFFu);
}

void InitializeFastPropertyNames()
{
    PropertyNameTable& table = GetPropertyNameTable();
    Mutex::AutoLock guard(table.lock);
    if (table.exists)
        return;
    table.exists = true;
    SetGpuProgramNameResolver(GetFastPropertyNameID);
    // Served in the order of the requests, through InternPropertyName because the lock is already
    // held. Names queued twice get the same id.
    for (const auto& request : table.pending)
        request.first->index = InternPropertyName(table, request.second);
    table.pending.clear();
    table.pending.shrink_to_fit();
}

void CleanupFastPropertyNames()
{
    PropertyNameTable& table = GetPropertyNameTable();
    Mutex::AutoLock guard(table.lock);
    for (char* block : table.blocks)
        TOLVA_FREE(kMemShader, block);
    table.blocks = {};
    table.currentBlock = nullptr;
    // Marks the block as full again, matching the null currentBlock, so that interning after a new
    // initialisation allocates first.
    table.blockUsed = kPropertyNameBlockBytes;
    table.ids = {};
    // Numbering restarts at 0 after this, so an ordinary id kept across a cleanup may come to mean
    // another name.
    table.names = {};
    table.exists = false;
    SetGpuProgramNameResolver(nullptr);
}
