/*
 * Keeps sets of keyword and pass type variants per shader and draws each with a dummy triangle to
 * warm it up. WarmUp looks up a pass for each listed variant, while WarmupAllShaders walks the
 * programs of the loaded shaders; both draw through WarmupScope, which sees to the frame and the
 * matrices. Both also borrow the default pass context, whose keywords Draw overwrites, so they
 * save those keywords first and restore them afterwards. The warmed-up flag makes repeated WarmUp
 * calls cheap until an edit or a read clears it.
 */
#include "Runtime/Shaders/ShaderVariantCollection.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderImpl/ShaderPass.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
const ProfilerInformation gWarmupMarker("ShaderVariantCollection.WarmupShaders", kProfilerRender);
const ProfilerInformation gWarmupAllMarker("Shader.WarmupAllShaders", kProfilerRender);
const int kPassTypeCount = 12;
const int kDummyVertexCount = 3;
// The least vertex size. The eight channels together take 76 bytes, so a full layout still goes
// beyond it.
const int kDummyVertexBytes = 60;

void AddCollectionRegistration(void*)
{
    AddCoreClassRegistration(&ShaderVariantCollection::RegisterClassCallbacks);
}

InitCleanupRegistration gCollectionRegistration(AddCollectionRegistration, nullptr);

bool IsValidPassType(int passType)
{
    // The upper end is exclusive: 0 and 11 pass, -1 and 12 do not.
    return passType >= 0 && passType < kPassTypeCount;
}

// The standard mesh layout of the channels of mask, back to back in stream 0: position, normal
// float3; colour four bytes; texture coordinates float2; tangent float4.
VertexChannelsLayout LayoutOfChannels(uint32_t mask, int& stride)
{
    // The entries of both tables are indexed by channel number, the same number as the bit in
    // mask, so the two must keep the same order.
    static const ChannelInfo kChannels[VertexChannelsLayout::kChannelCount] = {
        { 0, 0, 0, 3 }, { 0, 0, 0, 3 }, { 0, 0, 2, 4 }, { 0, 0, 0, 2 }, { 0, 0, 0, 2 }, { 0, 0, 0, 2 }, { 0, 0, 0, 2 }, { 0, 0, 0, 4 },
    };
    static const int kBytes[VertexChannelsLayout::kChannelCount] = { 12, 12, 4, 8, 8, 8, 8, 16 };
    VertexChannelsLayout layout;
    // Channels that mask leaves out stay all zero.
    std::memset(&layout, 0, sizeof(layout));
    stride = 0;
    for (int channel = 0; channel < VertexChannelsLayout::kChannelCount; ++channel)
    {
        if ((mask & (1u << channel)) == 0)
            continue;
        layout.channels[channel] = kChannels[channel];
        // The offset is the sum of the channels before it. A mask with bits 0, 2 and 3 puts them
        // at 0, 12 and 16 and gives a stride of 24.
        layout.channels[channel].offset = static_cast<uint8_t>(stride);
        stride += kBytes[channel];
    }
    return layout;
}

// Three zero vertices that cover no pixels, the pass context and the matrices set for them, put
// back when it goes. Nothing on the null device.
class WarmupScope
{
public:
    explicit WarmupScope(GfxDevice& device) : m_Device(device)
    {
        // A frame is begun only when none is open, and m_BeganFrame remembers it, so the
        // destructor never ends a caller's frame.
        if (!m_Device.IsInsideFrame())
        {
            m_Device.BeginFrame();
            m_BeganFrame = true;
        }
        m_Valid = m_Device.IsValidState();
        // Without geometry no matrix is saved or changed, and the destructor restores none. A
        // frame begun above is still ended.
        m_HasGeometry = m_Valid && m_Device.GetRenderer() != kGfxRendererNull;
        if (!m_HasGeometry)
            return;
        // The world matrix is saved too, although only view and projection are replaced here.
        m_World = m_Device.GetWorldMatrix();
        m_View = m_Device.GetViewMatrix();
        m_Projection = m_Device.GetProjectionMatrix();
        Matrix4x4f ortho;
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        m_Device.SetProjectionMatrix(ortho);
        m_Device.SetViewMatrix(Matrix4x4f::identity);
    }
    ~WarmupScope()
    {
        if (m_HasGeometry)
        {
            // The matrices go back while the frame is still open; EndFrame comes last.
            m_Device.SetWorldMatrix(m_World);
            m_Device.SetViewMatrix(m_View);
            m_Device.SetProjectionMatrix(m_Projection);
        }
        if (m_BeganFrame)
            m_Device.EndFrame();
    }
    bool IsValid() const        { return m_Valid; }
    bool HasGeometry() const    { return m_HasGeometry; }

    // Applies the pass with the keywords and draws the zero triangle with it.
    void Draw(Tintforge::Pass& pass, Shader& shader, const ShaderKeywordSet& keywords)
    {
        ShaderPassContext& context = GetDefaultPassContext();
        // This changes the shared default context and does not undo it here. The callers save the
        // keywords before their draws and put them back after.
        context.keywords = keywords;
        Shader* errorShader = Shader::GetErrorShader();
        const Tintforge::ShaderImpl* errorImpl = errorShader != nullptr ? errorShader->GetShaderImpl() : nullptr;
        const ChannelAssigns* channels = pass.ApplyPass(0, &shader.GetShaderImpl()->GetDefaultProperties(), context, errorImpl);
        // No channels means the pass was not applied, so there is nothing to draw with.
        if (channels == nullptr)
            return;
        // The vertex layout follows the channels this pass reads, so it can be worked out only
        // after ApplyPass.
        const uint32_t mask = channels->GetSourceMap();
        int stride = 0;
        const VertexChannelsLayout layout = LayoutOfChannels(mask, stride);
        // The vertices are at least as wide as the layout they are read with.
        stride = std::max(stride, kDummyVertexBytes);
        DynamicVBO& vbo = m_Device.GetDynamicVBO();
        DynamicVBOChunkHandle chunk;
        // A failed chunk drops this one draw; the warm-up goes on with the next variant.
        if (!vbo.GetChunk(stride, kDummyVertexCount, 0, kPrimitiveTriangles, chunk) || chunk.vertexData == nullptr)
            return;
        // At the least stride this clears 3 * 60 = 180 bytes. All vertices are then identical, so
        // the triangle has no area.
        std::memset(chunk.vertexData, 0, static_cast<size_t>(stride * kDummyVertexCount));
        // Writing is over once the chunk is released with its vertex count, and only then is it
        // drawn.
        vbo.ReleaseChunk(chunk, kDummyVertexCount, 0);
        vbo.DrawChunk(chunk, *channels, mask, m_Device.GetVertexDeclaration(layout));
        gpu_time_sample();
    }

private:
    GfxDevice& m_Device;
    bool       m_BeganFrame = false;
    bool       m_Valid = false;
    bool       m_HasGeometry = false;
    Matrix4x4f m_World, m_View, m_Projection;
};

// The first normal pass of the light mode in a sub-shader within the maximum LOD, or null.
Tintforge::Pass* FindPassOfType(const Tintforge::ShaderImpl& impl, int passType)
{
    // Sub-shaders above this LOD are passed over, as are those without passes: with a maximum of
    // 200, one of LOD 300 is skipped.
    const int maximumLOD = Shader::GetGlobalMaximumLOD();
    for (int s = 0; s < impl.GetSubShaderCount(); ++s)
    {
        const Tintforge::SubShader& subShader = impl.GetSubShader(s);
        if (subShader.GetLOD() > maximumLOD || subShader.GetPassCount() == 0)
            continue;
        for (int p = 0; p < subShader.GetPassCount(); ++p)
        {
            Tintforge::Pass* pass = subShader.GetPass(p);
            // The first pass with the light mode settles the search. If it is of another kind the
            // answer is null, and later passes and sub-shaders are not tried.
            if (pass->GetLightMode() == passType)
                return pass->GetKind() == Tintforge::Pass::kNormalPass ? pass : nullptr;
        }
    }
    return nullptr;
}
}

// The order by which std::set keeps variants and finds duplicates. It has to compare every field,
// since two variants that differ only in a field left out would count as one.
bool ShaderVariantCollection::VariantInfo::operator<(const VariantInfo& other) const
{
    if (passType != other.passType)
        return passType < other.passType;
    for (int word = 3; word >= 0; --word)
    {
        if (keywords.words[word] != other.keywords.words[word])
            return keywords.words[word] < other.keywords.words[word];
    }
    // Equal variants are not less than each other, as a strict ordering requires.
    return false;
}

ShaderVariantCollection::ShaderVariantCollection(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

bool ShaderVariantCollection::AddVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords)
{
    if (shader == nullptr || !IsValidPassType(passType))
        return false;
    VariantInfo variant;
    variant.keywords = keywords;
    variant.passType = passType;
    // operator[] makes the shader's entry when it is the first variant for it; insert reports
    // false for a duplicate.
    const bool added = m_Shaders[PPtr<Shader>(shader)].variants.insert(variant).second;
    // The flag is cleared even when the variant was already listed, so the next WarmUp draws the
    // whole collection again.
    m_WarmedUp = false;
    return added;
}

bool ShaderVariantCollection::RemoveVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords)
{
    if (shader == nullptr || !IsValidPassType(passType))
        return false;
    auto found = m_Shaders.find(PPtr<Shader>(shader));
    if (found == m_Shaders.end())
        return false;
    VariantInfo variant;
    variant.keywords = keywords;
    variant.passType = passType;
    const bool removed = found->second.variants.erase(variant) != 0;
    // Unlike adding, a removal that finds nothing leaves the flag alone. The shader's entry stays
    // when its last variant goes, so it still counts in GetShaderCount.
    if (removed)
        m_WarmedUp = false;
    return removed;
}

bool ShaderVariantCollection::ContainsVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords) const
{
    if (shader == nullptr || !IsValidPassType(passType))
        return false;
    // find rather than operator[], so that asking about an unknown shader adds no entry.
    auto found = m_Shaders.find(PPtr<Shader>(shader));
    if (found == m_Shaders.end())
        return false;
    VariantInfo variant;
    variant.keywords = keywords;
    variant.passType = passType;
    return found->second.variants.count(variant) != 0;
}

void ShaderVariantCollection::Clear()
{
    m_Shaders.clear();
    m_WarmedUp = false;
}

int ShaderVariantCollection::GetVariantCount() const
{
    int count = 0;
    // Counted per shader: the same pass type and keywords under two shaders count as two.
    for (const auto& entry : m_Shaders)
        count += static_cast<int>(entry.second.variants.size());
    return count;
}

void ShaderVariantCollection::WarmUp()
{
    if (m_WarmedUp)
        return;
    // Set before the checks below, so a call with no device or on the null device also counts as
    // warmed up, and later calls return at once until the flag is cleared.
    m_WarmedUp = true;
    if (m_Shaders.empty() || !IsGfxDevice())
        return;
    WarmupScope scope(GetGfxDevice());
    if (!scope.IsValid())
        return;
    ProfilerAutoSample sample(&gWarmupMarker, GetInstanceID());
    if (!scope.HasGeometry())
        return;
    ShaderPassContext& context = GetDefaultPassContext();
    // Saved once for the whole loop, because each Draw replaces the keywords.
    const ShaderKeywordSet saved = context.keywords;
    for (const auto& entry : m_Shaders)
    {
        Shader* shader = entry.first;
        // Entries whose shader does not resolve, or has no implementation, are skipped but stay in
        // the collection.
        if (shader == nullptr || shader->GetShaderImpl() == nullptr)
            continue;
        for (const VariantInfo& variant : entry.second.variants)
        {
            // A variant whose pass type finds no usable pass is left out silently.
            if (Tintforge::Pass* pass = FindPassOfType(*shader->GetShaderImpl(), variant.passType))
                scope.Draw(*pass, *shader, variant.keywords);
        }
    }
    context.keywords = saved;
}

ShaderKeywordSet KeywordSetFromScriptNames(const std::vector<TolvaStr>& names)
{
    ShaderKeywordSet set;
    for (const TolvaStr& name : names)
    {
        // For " FOG_ON\t" first is 1 and last is 6, so the six characters between the blanks are
        // used. A name of blanks alone gives npos and is skipped. Blanks inside a name are not
        // removed here.
        const size_t first = name.find_first_not_of(" \t");
        if (first == TolvaStr::npos)
            continue;
        const size_t last = name.find_last_not_of(" \t");
        // Each name is parsed into its own set and merged by OR, so earlier names are kept and a
        // repeated name changes nothing.
        ShaderKeywordSet one;
        one.SetFromString(name.data() + first, last - first + 1);
        for (int word = 0; word < 4; ++word)
            set.words[word] |= one.words[word];
    }
    return set;
}

void WarmupAllShaders()
{
    if (!IsGfxDevice())
        return;
    WarmupScope scope(GetGfxDevice());
    if (!scope.IsValid())
        return;
    ProfilerAutoSample sample(&gWarmupAllMarker);
    const auto start = std::chrono::steady_clock::now();
    // On the null device the function ends here, without the console line.
    if (!scope.HasGeometry())
        return;
    // Both sets span all shaders, so a pass or program reached a second time through another
    // shader is not walked again.
    std::set<const Tintforge::Pass*> passesDone;
    std::set<const Tintforge::Program*> programsDone;
    int shaderCount = 0, combinations = 0;
    dynamic_array<Object*> shaders(kMemTempAlloc);
    Object::FindObjectsOfType(Shader::GetClassIDStatic(), shaders);
    ShaderPassContext& context = GetDefaultPassContext();
    for (Object* object : shaders)
    {
        Shader* shader = static_cast<Shader*>(object);
        Tintforge::ShaderImpl* impl = shader->GetShaderImpl();
        if (impl == nullptr)
            continue;
        ++shaderCount;
        const ShaderKeywordSet saved = context.keywords;
        for (int s = 0; s < impl->GetSubShaderCount(); ++s)
        {
            const Tintforge::SubShader& subShader = impl->GetSubShader(s);
            for (int p = 0; p < subShader.GetPassCount(); ++p)
            {
                // Sub-shaders are not filtered by the maximum LOD here, unlike in FindPassOfType.
                Tintforge::Pass* pass = subShader.GetPass(p);
                if (pass->GetKind() != Tintforge::Pass::kNormalPass || !passesDone.insert(pass).second)
                    continue;
                const Tintforge::Program* vertex = pass->GetProgram(Tintforge::Pass::kVertexSlot);
                const Tintforge::Program* fragment = pass->GetProgram(Tintforge::Pass::kFragmentSlot);
                // The program with more sub-programs supplies the keyword sets, and a tie goes to
                // the fragment program: 6 vertex against 4 fragment walks the vertex one, 4
                // against 4 the fragment one.
                const Tintforge::Program* walked = vertex;
                if (fragment != nullptr && (vertex == nullptr || fragment->GetSubProgramCount() >= vertex->GetSubProgramCount()))
                    walked = fragment;
                if (walked == nullptr)
                {
                    // A pass with neither program counts as one combination but is not drawn.
                    ++combinations;
                    continue;
                }
                // Passes that share the walked program are drawn through the first of them only.
                if (!programsDone.insert(walked).second)
                    continue;
                for (int v = 0; v < walked->GetSubProgramCount(); ++v)
                {
                    scope.Draw(*pass, *shader, walked->GetSubProgram(v).GetKeywords());
                    // Counts attempts: a Draw that returned early is included.
                    ++combinations;
                }
            }
        }
        // Put back after each shader, so the next one saves the caller's keywords again.
        context.keywords = saved;
    }
    // Wall-clock time on the CPU, including the search for the shaders.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf_console("Shader warmup: %i shaders %i combinations %.3fs\n", shaderCount, combinations, seconds);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(ShaderVariantCollection)
