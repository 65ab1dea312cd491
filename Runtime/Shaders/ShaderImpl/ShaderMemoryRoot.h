#pragma once

// The shader runtime's memory owner, "Tintforge": while a scope of it is open on a thread, what
// that thread allocates without an owner of its own (interned names and tags, keywords, passes)
// is charged to the shader runtime in the memory profiler. Made on first use; released at
// shutdown (blocks still charged to it keep its record).

struct AllocationRootReference;

class ShaderMemoryRootScope
{
public:
    ShaderMemoryRootScope();
    ~ShaderMemoryRootScope();
    ShaderMemoryRootScope(const ShaderMemoryRootScope&) = delete;
    ShaderMemoryRootScope& operator=(const ShaderMemoryRootScope&) = delete;

private:
    bool m_Pushed;
};

// The owner's record; null without a memory profiler.
AllocationRootReference* GetShaderMemoryRootReference();
