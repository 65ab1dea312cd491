/*
 * Holds the compiled keyword variants of one shader stage and picks one for each requested keyword
 * set. A request first looks in the match cache; on a miss the variants are scored, the winner's
 * device program is created if needed, and the choice is remembered unless creation failed. A
 * failed choice puts its keyword sets on a list that later scorings skip. The cache holds bare
 * pointers to the variants, so it must be cleared before a variant is removed. Sub-programs are
 * destroyed through the device while there is one.
 */
#include "Runtime/Shaders/ShaderImpl/Program.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/ShaderImpl/CurrentShaderName.h"

#include <algorithm>
#include <bitset>
#include <climits>

namespace
{
const size_t kMinMatchCacheBuckets = 32;
const ShaderKeywordSet kEmptyMatchKey = {{0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0}};

const ProfilerInformation gCreateGpuProgramMarker("Shader.CreateGPUProgram", kProfilerRender);

int CountKeywords(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return static_cast<int>(std::bitset<32>(a).count() + std::bitset<32>(b).count() + std::bitset<32>(c).count() +
                            std::bitset<32>(d).count());
}

// Without a device, or on the null device, a missing device program says nothing about the
// variant, so it must not count as failed there.
bool IsOffNullDevice()
{
    return IsGfxDevice() && GetGfxDevice().GetRenderer() != kGfxRendererNull;
}

void DeleteSubProgram(Tintforge::SubProgram* subProgram)
{
    delete subProgram;
}

// The device deletes sub-programs once the draws already sent to it no longer need them.
const bool gSubProgramDeleterInstalled = (SetSubProgramDeleter(DeleteSubProgram), true);

void DestroySubProgram(Tintforge::SubProgram* subProgram)
{
    if (IsGfxDevice())
        GetGfxDevice().DestroySubProgram(subProgram);
    else
        delete subProgram;
}
}

namespace Tintforge
{
// The shader name is taken now because the device program may be created much later, when
// gCurrentShaderName can hold another name.
SubProgram::SubProgram(int gpuProgramType, const std::vector<uint8_t>& code, const ShaderKeywordSet& keywords,
                       std::set<int>* usedPropertyIds)
    : m_GpuProgram(nullptr), m_KeywordSet(keywords), m_GpuProgramType(gpuProgramType), m_ProgramCode(code),
      m_Name(gCurrentShaderName), m_UsedPropertyIds(usedPropertyIds)
{
}

SubProgram::~SubProgram()
{
    if (m_GpuProgram != nullptr && IsGfxDevice())
        GetGfxDevice().DestroyGpuProgram(m_GpuProgram);
}

SubProgram* SubProgram::NewEmptySubProgram()
{
    return new SubProgram(0, std::vector<uint8_t>(), ShaderKeywordSet(), nullptr);
}

void SubProgram::EnsureGpuProgram()
{
    if (m_GpuProgram != nullptr || !IsGfxDevice())
        return;
    ProfilerAutoSample sample(&gCreateGpuProgramMarker);
    GfxDevice& device = GetGfxDevice();
    CreateGpuProgramOutput output;
    output.SetUsedPropertyIds(m_UsedPropertyIds);
    output.SetShaderName(m_Name.empty() ? nullptr : m_Name.c_str());
    m_GpuProgram = device.CreateGpuProgram(m_GpuProgramType, m_ProgramCode.data(), m_ProgramCode.size(), output);
    if (m_GpuProgram != nullptr)
        device.SetGpuProgramName(m_GpuProgram, m_Name.c_str());
    if (output.GetParams() != nullptr)
        m_Parameters = *output.GetParams();
    if (output.GetChannelAssigns() != nullptr)
        m_ChannelAssigns = *output.GetChannelAssigns();
    // After a failed creation the code and name stay, so a later call can try again.
    if (m_GpuProgram != nullptr)
    {
        m_ProgramCode = std::vector<uint8_t>();
        m_Name = TolvaStr();
    }
}

int FindBestMatch(const ShaderKeywordSet& requested, const std::vector<ShaderKeywordSet>& candidates,
                  const std::vector<ShaderKeywordSet>& excluded)
{
    int best = -1;
    int bestScore = INT_MIN;
    for (size_t i = 0; i < candidates.size(); i++)
    {
        const uint32_t* want = requested.words;
        const uint32_t* have = candidates[i].words;
        // For a request {5, 9}, {} scores 0, {5} scores 1 and {5, 7} scores 1 - 16 = -15: one
        // unrequested keyword cancels sixteen matches.
        const int score = CountKeywords(want[0] & have[0], want[1] & have[1], want[2] & have[2], want[3] & have[3]) -
                          16 * CountKeywords(have[0] & ~want[0], have[1] & ~want[1], have[2] & ~want[2], have[3] & ~want[3]);
        // The exclusion list is searched only for a candidate about to take the lead; the strict >
        // leaves a tie with the earlier one.
        if (score > bestScore &&
            (excluded.empty() || std::find(excluded.begin(), excluded.end(), candidates[i]) == excluded.end()))
        {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    return best;
}

uint32_t HashKeywordSetForMatchCache(const ShaderKeywordSet& keywords)
{
    // Words 2 and 3 do not enter the hash; sets that differ only there collide and are told apart
    // by Probe's whole-key comparison.
    uint64_t k = static_cast<uint64_t>(keywords.words[0]) | (static_cast<uint64_t>(keywords.words[1]) << 32);
    k = k * 4097u + 0x7ED55D16u;
    const uint32_t low = static_cast<uint32_t>(k);
    const uint32_t x = (low >> 19) ^ low ^ 0xC761C23Cu;
    return x * 33u + 0x165667B1u;
}

SubProgramMatchCache::SubProgramMatchCache() : m_Count(0)
{
    Rebuild(kMinMatchCacheBuckets);
}

// Steps of 1, 2, 3 land at offsets 1, 3, 6 and so on, which reach every bucket of a power-of-two
// table. Insert keeps at least half the buckets empty, so the loop ends on the key or on an empty
// bucket.
size_t SubProgramMatchCache::Probe(const ShaderKeywordSet& key) const
{
    const size_t mask = m_Buckets.size() - 1;
    size_t at = HashKeywordSetForMatchCache(key) & mask;
    for (size_t retry = 1; m_Buckets[at].key != key && m_Buckets[at].key != kEmptyMatchKey; retry++)
        at = (at + retry) & mask;
    return at;
}

// Returns true with a null value for a request remembered as having no variant; on a miss value is
// left untouched.
bool SubProgramMatchCache::Find(const ShaderKeywordSet& key, SubProgram*& value) const
{
    if (key == kEmptyMatchKey)
        return false;
    const Bucket& bucket = m_Buckets[Probe(key)];
    if (bucket.key != key)
        return false;
    value = bucket.value;
    return true;
}

void SubProgramMatchCache::Insert(const ShaderKeywordSet& key, SubProgram* value)
{
    if (key == kEmptyMatchKey)
        return;
    if (2 * (m_Count + 1) > m_Buckets.size())
    {
        // For 17 keys, 32 / 2 <= 17 doubles the size and 64 / 2 > 17 stops it at 64.
        size_t buckets = kMinMatchCacheBuckets;
        while (buckets / 2 <= m_Count + 1)
            buckets *= 2;
        Rebuild(buckets);
    }
    Bucket& bucket = m_Buckets[Probe(key)];
    if (bucket.key != key)
        m_Count++;
    bucket = {key, value};
}

void SubProgramMatchCache::Rebuild(size_t bucketCount)
{
    std::vector<Bucket> old;
    old.swap(m_Buckets);
    m_Buckets.assign(bucketCount, Bucket{kEmptyMatchKey, nullptr});
    // A key's bucket depends on the table size, so each one is probed afresh; the number of keys,
    // and so m_Count, stays the same.
    for (const Bucket& bucket : old)
        if (bucket.key != kEmptyMatchKey)
            m_Buckets[Probe(bucket.key)] = bucket;
}

void SubProgramMatchCache::Clear()
{
    m_Buckets.clear();
    m_Count = 0;
    Rebuild(kMinMatchCacheBuckets);
}

Program::~Program()
{
    for (SubProgram* subProgram : m_SubPrograms)
        DestroySubProgram(subProgram);
}

void Program::Release()
{
    // The count starts at one for the creator. acq_rel makes the other owners' earlier writes
    // visible to the thread that deletes.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void Program::AddSubProgram(SubProgram* subProgram)
{
    m_HasVariants = true;
    const GpuProgram* gpuProgram = subProgram->GetGpuProgram();
    if (gpuProgram != nullptr && !gpuProgram->IsSupported() && IsOffNullDevice())
    {
        AddFailedKeywordSet(subProgram->GetKeywords());
        DestroySubProgram(subProgram);
        return;
    }
    // The two vectors run in parallel, which lets the index FindBestMatch returns for a keyword
    // set select the sub-program.
    m_SubPrograms.push_back(subProgram);
    m_KeywordSets.push_back(subProgram->GetKeywords());
}

void Program::AddFailedKeywordSet(const ShaderKeywordSet& keywords)
{
    if (std::find(m_FailedKeywordSets.begin(), m_FailedKeywordSets.end(), keywords) == m_FailedKeywordSets.end())
        m_FailedKeywordSets.push_back(keywords);
}

void Program::RemoveSubPrograms(const std::vector<ShaderKeywordSet>& sets)
{
    m_MatchCache.Clear();
    for (const ShaderKeywordSet& removed : sets)
        for (size_t i = 0; i < m_SubPrograms.size();)
        {
            if (m_KeywordSets[i] != removed)
            {
                i++;
                continue;
            }
            DestroySubProgram(m_SubPrograms[i]);
            // i stays put afterwards, because the variant moved in from the end has not been
            // compared yet.
            m_SubPrograms[i] = m_SubPrograms.back();
            m_KeywordSets[i] = m_KeywordSets.back();
            m_SubPrograms.pop_back();
            m_KeywordSets.pop_back();
        }
}

SubProgram* Program::GetMatchingSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet& chosen, int& status)
{
    status = kSubProgramMatched;
    chosen = requested;
    if (m_GpuProgramID == -1 && m_SubPrograms.empty())
        return nullptr;
    SubProgram* cached = nullptr;
    if (m_MatchCache.Find(requested, cached))
    {
        if (cached != nullptr)
            chosen = cached->GetKeywords();
        return cached;
    }
    const int best = FindBestMatch(requested, m_KeywordSets, m_FailedKeywordSets);
    SubProgram* subProgram = best >= 0 ? m_SubPrograms[best] : nullptr;
    if (subProgram != nullptr)
    {
        chosen = subProgram->GetKeywords();
        subProgram->EnsureGpuProgram();
        const GpuProgram* gpuProgram = subProgram->GetGpuProgram();
        if ((gpuProgram == nullptr || !gpuProgram->IsSupported()) && IsOffNullDevice())
        {
            // When a request {5, 9} is served by a failing {5}, both sets are excluded. The failed
            // sub-program is still returned, so callers must read status and not just test for
            // null.
            AddFailedKeywordSet(requested);
            AddFailedKeywordSet(chosen);
            status = kSubProgramFailed;
            m_HasFailedVariants = true;
            return subProgram;
        }
    }
    m_MatchCache.Insert(requested, subProgram);
    return subProgram;
}

void Program::ComputeUsesShadowKeywords()
{
    // Reflects the variants held right now; adding or removing some leaves the flag as it was
    // until the next call.
    m_UsesShadowKeywords = false;
    for (const ShaderKeywordSet& keywords : m_KeywordSets)
        if (keywords.IsEnabled(kKeywordShadowsDepth) || keywords.IsEnabled(kKeywordShadowsScreen) ||
            keywords.IsEnabled(kKeywordShadowsCube))
            m_UsesShadowKeywords = true;
}
}
