#pragma once

// All compiled variants of one stage of a pass: one sub-program per keyword combination the
// shader data holds code for. A program picks the variant that fits the requested keywords best,
// creates its device program on first use and remembers the choice per requested set; variants
// the device fails to create are never chosen again. Passes share programs by reference.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Utilities/TolvaString.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <vector>

class GpuProgram;

namespace Tintforge
{
// One keyword variant of one stage.
class SubProgram
{
public:
    // usedPropertyIds: the owning pass's list, which creation adds the program's properties to.
    SubProgram(int gpuProgramType, const std::vector<uint8_t>& code, const ShaderKeywordSet& keywords,
               std::set<int>* usedPropertyIds);
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;
    // The device's program goes with it.
    ~SubProgram();
    static SubProgram* NewEmptySubProgram();

    // Creates the device program when there is none yet; the code is freed once it exists.
    void EnsureGpuProgram();

    GpuProgram*                 GetGpuProgram() const   { return m_GpuProgram; }
    GpuProgramParameters&       GetParameters()         { return m_Parameters; }
    const ChannelAssigns&       GetChannelAssigns() const { return m_ChannelAssigns; }
    ChannelAssigns&             GetChannelAssigns()     { return m_ChannelAssigns; }
    const ShaderKeywordSet&     GetKeywords() const     { return m_KeywordSet; }
    int                         GetGpuProgramType() const { return m_GpuProgramType; }

private:
    GpuProgramParameters    m_Parameters;
    ChannelAssigns          m_ChannelAssigns;
    GpuProgram*             m_GpuProgram;
    ShaderKeywordSet        m_KeywordSet;
    int                     m_GpuProgramType;
    std::vector<uint8_t>    m_ProgramCode;
    TolvaStr                m_Name;
    std::set<int>*          m_UsedPropertyIds;
};

// The index of the candidate that fits requested best, skipping excluded ones; -1 when none.
// A candidate scores one per requested keyword it has, minus 16 per keyword it has that was not
// requested; the first of the highest scores wins.
int FindBestMatch(const ShaderKeywordSet& requested, const std::vector<ShaderKeywordSet>& candidates,
                  const std::vector<ShaderKeywordSet>& excluded);

// What a variant choice came to.
enum SubProgramMatchStatus
{
    kSubProgramMatched = 0,
    kSubProgramFailed = 2,      // the best variant could not be created
};

// Requested keyword set to chosen sub-program (possibly none): open addressing over a power of
// two of buckets, at least 32, at most half full; the n-th retry of a probe moves n buckets on.
// A bucket is the 16-byte key and a pointer, so 24 bytes on 64-bit machines. The set
// {0xFFFFFFFF, 0xFFFFFFFF, 0, 0} marks empty buckets and is never remembered.
class SubProgramMatchCache
{
public:
    SubProgramMatchCache();
    bool   Find(const ShaderKeywordSet& key, SubProgram*& value) const;
    void   Insert(const ShaderKeywordSet& key, SubProgram* value);
    void   Clear();
    size_t GetBucketCount() const   { return m_Buckets.size(); }
    size_t GetCount() const         { return m_Count; }

private:
    struct Bucket
    {
        ShaderKeywordSet key;
        SubProgram*      value;
    };
    size_t Probe(const ShaderKeywordSet& key) const;
    void   Rebuild(size_t bucketCount);

    std::vector<Bucket> m_Buckets;
    size_t              m_Count;
};

class Program
{
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void Retain()                       { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release destroys the program with its sub-programs.
    void Release();

    // Takes ownership. A sub-program whose device program already failed (off the null device)
    // only leaves its keyword set among the failed ones.
    void AddSubProgram(SubProgram* subProgram);
    bool IsValid() const                { return m_HasVariants && !m_SubPrograms.empty(); }
    // Appends keywords to the sets that must not be chosen, unless present.
    void AddFailedKeywordSet(const ShaderKeywordSet& keywords);
    // Destroys every sub-program whose keyword set is one of sets (the last one moving into each
    // gap) and forgets every remembered choice.
    void RemoveSubPrograms(const std::vector<ShaderKeywordSet>& sets);
    // Forgets every remembered choice, so that the next ones see the current failed sets.
    void ForgetMatches()                { m_MatchCache.Clear(); }
    // The variant for requested (chosen receives its keyword set, or requested when none),
    // created when first chosen. status kSubProgramFailed: its device program failed; the choice
    // is then not remembered and the next one avoids it.
    SubProgram* GetMatchingSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet& chosen, int& status);
    // Whether some variant uses SHADOWS_DEPTH, SHADOWS_SCREEN or SHADOWS_CUBE.
    void ComputeUsesShadowKeywords();
    bool UsesShadowKeywords() const     { return m_UsesShadowKeywords; }
    bool HasFailedVariants() const      { return m_HasFailedVariants; }

    int  GetSubProgramCount() const     { return static_cast<int>(m_SubPrograms.size()); }
    SubProgram& GetSubProgram(int index) const { return *m_SubPrograms[index]; }
    const std::vector<ShaderKeywordSet>& GetKeywordSets() const       { return m_KeywordSets; }
    const std::vector<ShaderKeywordSet>& GetFailedKeywordSets() const { return m_FailedKeywordSets; }
    int  GetGpuProgramID() const        { return m_GpuProgramID; }
    void SetGpuProgramID(int id)        { m_GpuProgramID = id; }

private:
    ~Program();

    std::atomic<int>                m_RefCount{1};
    std::vector<SubProgram*>        m_SubPrograms;
    std::vector<ShaderKeywordSet>   m_KeywordSets;
    SubProgramMatchCache            m_MatchCache;
    int                             m_GpuProgramID = -1;
    std::vector<ShaderKeywordSet>   m_FailedKeywordSets;
    bool                            m_HasFailedVariants = false;
    bool                            m_UsesShadowKeywords = false;
    bool                            m_HasVariants = false;

};

// The keyword indices of the shadow variants.
enum ShadowKeywordIndex
{
    kKeywordShadowsDepth = 6,
    kKeywordShadowsScreen = 7,
    kKeywordShadowsCube = 8,
};

// The hash the match cache spreads keyword sets by (their first 64 bits).
uint32_t HashKeywordSetForMatchCache(const ShaderKeywordSet& keywords);
}
