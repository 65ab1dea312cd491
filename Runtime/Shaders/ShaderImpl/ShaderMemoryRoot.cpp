/*
 * Keeps one four-byte heap block whose address stands for the shader runtime in the allocator's
 * root calls: scopes push that address, and the reference lookup asks for its record.
 */
#include "Runtime/Shaders/ShaderImpl/ShaderMemoryRoot.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
Mutex gRootLock;
void* gRootBlock = nullptr;

const void* GetRootBlock()
{
    Mutex::AutoLock lock(gRootLock);
    if (gRootBlock == nullptr)
    {
        gRootBlock = TOLVA_MALLOC(kMemShader, 4);
        assign_allocation_root(gRootBlock, 4, kMemShader, "Shaders", "Tintforge");
    }
    return gRootBlock;
}

void ReleaseRootBlock(void*)
{
    Mutex::AutoLock lock(gRootLock);
    if (gRootBlock != nullptr)
        TOLVA_FREE(kMemShader, gRootBlock);
    // Clearing the pointer makes a second release do nothing and lets a later GetRootBlock make a
    // new block.
    gRootBlock = nullptr;
}

InitCleanupRegistration gShaderMemoryRoot(nullptr, ReleaseRootBlock);
}

ShaderMemoryRootScope::ShaderMemoryRootScope() : m_Pushed(push_allocation_root(GetRootBlock(), nullptr, false))
{
}

ShaderMemoryRootScope::~ShaderMemoryRootScope()
{
    if (m_Pushed)
        pop_allocation_root();
}

AllocationRootReference* GetShaderMemoryRootReference()
{
    return get_root_reference(GetRootBlock(), kMemShader);
}
