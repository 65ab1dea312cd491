/*
 * Turns shader text and its unpacked binary sub-programs into a runtime shader, and falls back to
 * the error shader's when that fails. A load marks the shader for parsing, and the parse runs in
 * AwakeFromLoad or earlier, when another shader looks it up; setting the text parses at once.
 * PostLoadAndFindShadowCaster follows each of these parses to prepare the result. Shaders named in
 * the text are found through FindShaderForParsing, which may parse them in turn, so the global
 * current shader name is saved and restored around nested work.
 */
#include "Runtime/Shaders/Shader.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ScriptPassState.h"
#include "Runtime/Shaders/ShaderImpl/CurrentShaderName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderParser/ShaderBuildSource.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseEntry.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/Compression/Compression.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>

namespace
{
const char* const kErrorShaderName = "Internal-ErrorShader.shader";
const char* const kClearShaderName = "Internal-Clear.shader";
// LZ4 turns at most 255 bytes into one byte (and a little more for the block's end).
const uint64_t kLz4MaxRatio = 255;

const ProfilerInformation gParseMarker("Shader.Parse", kProfilerRender);

// Zero means not looked up yet. An instance ID is kept instead of a pointer, so each use checks
// that the shader still exists.
int gErrorShaderInstanceID = 0;
int gClearShaderInstanceID = 0;

// The error shader's runtime shader, which every shader that cannot be used shares.
std::shared_ptr<Tintforge::ShaderImpl>& ErrorShaderImpl()
{
    // Null until GetErrorShader has stored one, so code that compares with it or copies it must
    // allow for null.
    static std::shared_ptr<Tintforge::ShaderImpl> impl;
    return impl;
}

void AddShaderRegistration(void*)
{
    AddCoreClassRegistration(&Shader::RegisterClassCallbacks);
}

InitCleanupRegistration gShaderRegistration(AddShaderRegistration, nullptr);

// A built-in shader that goes is looked up afresh the next time. Main thread.
void ForgetBuiltinShader(int instanceID)
{
    if (instanceID == gErrorShaderInstanceID)
        gErrorShaderInstanceID = 0;
    if (instanceID == gClearShaderInstanceID)
        gClearShaderInstanceID = 0;
}

Shader* LoadBuiltinShader(int& instanceID, const char* name)
{
    // The cast holds because the ID is only ever taken from a lookup of the Shader class.
    if (Object* cached = Object::IDToPointer(instanceID))
        return static_cast<Shader*>(cached);
    Object* found = GetBuiltinResources().GetResource(Shader::GetClassIDStatic(), name);
    // A failed lookup leaves 0, so the next call tries again.
    instanceID = found != nullptr ? found->GetInstanceID() : 0;
    return static_cast<Shader*>(found);
}

// Parses shader now when it waits for it, keeping the name of the shader being parsed.
void ParseNested(Shader& shader)
{
    // A copy, because the nested parse overwrites the global. Without restoring it, the outer
    // Parse would take the inner shader's name as its declared name.
    const TolvaStr outer = gCurrentShaderName;
    shader.ParseIfNeeded();
    gCurrentShaderName = outer;
}
}

Shader::Shader(MemLabelId label, ObjectCreationMode mode)
    : TextAsset(label, mode), m_Shader(ErrorShaderImpl()), m_ShadowCasterPass(nullptr), m_ShadowCasterPassIndex(0),
      m_ShaderIsBaked(false), m_NeedsParsing(false), m_Parsing(false)
{
    // On the loading thread this is left to AwakeFromLoad, which runs it once the shader is
    // parsed.
    if (mode != kObjectCreateFromLoadingThread)
        PostLoadAndFindShadowCaster();
}

// A shader prepared for deletion (instance ID 0 by now) was forgotten as a built-in one at its
// main-thread cleanup: the destructor may run on the deletion thread.
Shader::~Shader()
{
    if (GetInstanceID() != 0)
        ForgetBuiltinShader(GetInstanceID());
}

void Shader::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    // Still holding the shared error shader, or null as it is, means nothing has been parsed yet.
    // The reference is dropped here and the parse itself waits for AwakeFromLoad or ParseIfNeeded.
    if (m_Shader == ErrorShaderImpl())
    {
        m_Shader.reset();
        ClearShadowCaster();
        m_NeedsParsing = true;
    }
}

void Shader::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A lookup by another shader may have parsed this one already; then only the preparation below
    // is left.
    if (m_NeedsParsing || !m_Shader)
        Parse();
    PostLoadAndFindShadowCaster();
}

void Shader::MainThreadCleanup()
{
    // These need the instance ID, so they run here and not in the destructor, where it may be 0.
    ForgetScriptPassChannels(GetInstanceID());
    ForgetBuiltinShader(GetInstanceID());
    // Materials drop their cached passes before the runtime shader is released.
    Tolva::Material::ResetAllMaterialsCachedPasses();
    m_Shader.reset();
    ClearShadowCaster();
    Super::MainThreadCleanup();
}

bool Shader::SetScriptText(const TolvaStr& text)
{
    SetScriptDontDirty(text);
    m_NeedsParsing = true;
    ClearShadowCaster();
    Parse();
    PostLoadAndFindShadowCaster();
    // False means the text did not give a usable shader and the error shader stands in.
    return IsSupported();
}

void Shader::Parse()
{
    ProfilerAutoSample sample(&gParseMarker, GetInstanceID());
    ObjectAllocationRootScope root(*this);
    ForgetScriptPassChannels(GetInstanceID());
    Tolva::Material::ResetAllMaterialsCachedPasses();
    m_NeedsParsing = false;
    // Guards against cycles: when A names B and B names A, ParseIfNeeded returns at once for A.
    // During that time A has no runtime shader, so B's lookup of it gives null.
    m_Parsing = true;
    m_Shader.reset();

    ShaderBuildSource source;
    // Before its first parse a shader is known by its stored object name.
    const char* storedName = NamedObject::GetName();
    // Prefers the name from the last parse, then the stored object name, and passes null when both
    // are empty.
    source.name = !m_DeclaredName.empty() ? m_DeclaredName.c_str() : storedName[0] != '\0' ? storedName : nullptr;
    source.instanceID = GetInstanceID();
    source.createdAtRunTime = !IsPersistent();
    source.binaryData = m_SubProgramBlob.empty() ? nullptr : m_SubProgramBlob.data();
    source.binarySize = m_SubProgramBlob.size();
    // Captures this, so it may only be called while the shader lives. Looking a shader up can also
    // add it to m_Dependencies.
    source.findShader = [this](const TolvaStr& name) -> const Tintforge::ShaderImpl* {
        Shader* found = FindShaderForParsing(name, m_Dependencies, m_ShaderIsBaked);
        return found != nullptr ? found->GetShaderImpl() : nullptr;
    };
    ShaderErrors errors;
    const TolvaStr& text = GetScript();
    std::unique_ptr<Tintforge::ShaderImpl> built = ParseAndCreateShader(text.data(), text.size(), &errors, source);
    m_Shader = std::move(built);
    // The build source points into this blob, so it is released only after the build. Assigning a
    // new vector gives the memory back, which clear() need not do.
    m_SubProgramBlob = std::vector<uint8_t>();
    ClearShadowCaster();
    // Taken even when the parse fails, so the messages below can name the shader.
    m_DeclaredName = gCurrentShaderName;
    m_Parsing = false;
    if (!m_Shader)
    {
        // Only a failed parse prints its errors, and warnings are left out.
        for (const ShaderError& error : errors.GetErrors())
            if (!error.warning)
                printf_console("Shader error in '%s': %s at line %d\n", m_DeclaredName.c_str(), error.message.c_str(),
                               error.line);
        printf_console("WARNING: Shader ");
        printf_console("Unsupported: '%s' - Setting to default shader.\n", m_DeclaredName.c_str());
        UseErrorShader();
    }
}

void Shader::UseErrorShader()
{
    // Shares ownership instead of copying. It can be null when GetErrorShader has not filled it,
    // so users of m_Shader still test for null.
    m_Shader = ErrorShaderImpl();
    ClearShadowCaster();
}

void Shader::ParseIfNeeded()
{
    // Does nothing for a shader in the middle of its parse or one already built, so nested lookups
    // can call it freely.
    if (m_Parsing || (!m_NeedsParsing && m_Shader))
        return;
    Parse();
    PostLoadAndFindShadowCaster();
}

void Shader::PostLoadAndFindShadowCaster()
{
    // The found pass belongs to the runtime shader, so an earlier one is forgotten before the
    // search.
    ClearShadowCaster();
    if (!m_Shader)
        return;
    m_Shader->PostLoad();
    // The first match wins, by sub-shader and then by pass. The break leaves only the inner loop;
    // the condition on the pass ends the outer one.
    for (int s = 0; s < m_Shader->GetSubShaderCount() && m_ShadowCasterPass == nullptr; s++)
    {
        const Tintforge::SubShader& subShader = m_Shader->GetSubShader(s);
        for (int p = 0; p < subShader.GetPassCount(); p++)
        {
            Tintforge::Pass* pass = subShader.GetPass(p);
            const auto lightMode = pass->GetTags().find(kShaderTagLightMode);
            if (lightMode != pass->GetTags().end() && lightMode->second == kShaderTagShadowCaster)
            {
                m_ShadowCasterPass = pass;
                m_ShadowCasterPassIndex = p;
                break;
            }
        }
    }
}

void Shader::DecompressSubPrograms(const std::vector<uint8_t>& compressed, uint32_t decompressedSize)
{
    // Dropped first, so each early return below leaves no sub-program data and not the old data.
    m_SubProgramBlob = std::vector<uint8_t>();
    if (compressed.empty() || decompressedSize == 0)
        return;
    // Refuses an impossible size before allocating for it. Ten compressed bytes allow at most 10 *
    // 255 + 16 = 2566, so a stored size of 2567 is rejected.
    if (decompressedSize > compressed.size() * kLz4MaxRatio + 16)
    {
        ErrorString("Shader sub-program data is damaged: its stored size does not fit its compressed bytes");
        return;
    }
    std::unique_ptr<Decompressor> decompressor(CreateDecompressor(kCompressionLz4HC, kMemTempAlloc));
    std::vector<uint8_t> blob(decompressedSize);
    uint32_t sourceSize = static_cast<uint32_t>(compressed.size());
    uint32_t destinationSize = decompressedSize;
    // destinationSize goes in as the capacity and is compared afterwards, so output shorter than
    // the stored size counts as damage too.
    if (!decompressor || !decompressor->Decompress(compressed.data(), &sourceSize, blob.data(), &destinationSize) ||
        destinationSize != decompressedSize)
    {
        ErrorString("Shader sub-program data is damaged: it does not decompress to its stored size");
        return;
    }
    m_SubProgramBlob = std::move(blob);
}

bool Shader::GetSubProgramData(int index, const uint8_t*& data, size_t& size) const
{
    // Both outputs are set before the search, so they do not keep the caller's old values. After a
    // parse the blob is empty and the search gets null and 0.
    data = nullptr;
    size = 0;
    return FindBinarySubProgramEntry(m_SubProgramBlob.empty() ? nullptr : m_SubProgramBlob.data(), m_SubProgramBlob.size(),
                                     index, data, size);
}

bool Shader::IsSupported() const
{
    // A shader that fell back is recognised by sharing the very same runtime object.
    return m_Shader && m_Shader != ErrorShaderImpl();
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_Shader ? m_Shader->GetActiveSubShaderIndex() : 0;
}

int Shader::GetMaximumLOD() const
{
    return m_Shader ? m_Shader->GetMaximumLOD() : -1;
}

void Shader::SetMaximumLOD(int lod)
{
    if (m_Shader)
        m_Shader->SetMaximumLOD(lod);
}

bool Shader::IsBatchingDisabled(float lodFade) const
{
    const int mode = m_Shader ? m_Shader->GetDisableBatching() : 0;
    // Mode 1 disables batching at any fade, mode 2 only while a fade is under way: with mode 2,
    // 0.5 gives true and 0 gives false.
    return mode == 1 || (mode == 2 && lodFade != 0.0f);
}

Tintforge::Pass* Shader::GetShadowCasterPass(int subShader, int& index) const
{
    index = 0;
    if (!m_Shader || subShader < 0 || subShader >= m_Shader->GetSubShaderCount())
        return nullptr;
    const Tintforge::SubShader& sub = m_Shader->GetSubShader(subShader);
    // A sub-shader that casts no shadows gets no pass, not even the fallback below.
    if (!sub.CastsShadows())
        return nullptr;
    if (sub.GetShadowCasterPass() >= 0)
    {
        index = sub.GetShadowCasterPass();
        return sub.GetPass(index);
    }
    // Without a pass of its own, the sub-shader uses the shader's first shadow caster. The index
    // then counts within the sub-shader where that pass was found, which can be a different one.
    index = m_ShadowCasterPassIndex;
    return m_ShadowCasterPass;
}

int Shader::GetSubShaderWithTagValue(int tagKey, int tagValue) const
{
    // Returns the first match, or -1 when there is none or no runtime shader.
    for (int i = 0; m_Shader && i < m_Shader->GetSubShaderCount(); i++)
    {
        const Tintforge::ShaderTagMap& tags = m_Shader->GetSubShader(i).GetTags();
        const auto found = tags.find(tagKey);
        if (found != tags.end() && found->second == tagValue)
            return i;
    }
    return -1;
}

Shader* Shader::GetDependency(const TolvaStr& name)
{
    const TolvaStr* shaderName = m_Shader ? m_Shader->GetDependency(name) : nullptr;
    if (shaderName == nullptr || shaderName->empty())
        return nullptr;
    // The result has been parsed if it was waiting. Unless this shader is baked, it also joins the
    // dependencies.
    return FindShaderForParsing(*shaderName, m_Dependencies, m_ShaderIsBaked);
}

std::unique_ptr<ShaderPropertySheet> Shader::MakeProperties(MemLabelId label) const
{
    if (!m_Shader)
        return std::make_unique<ShaderPropertySheet>(label);
    return m_Shader->CreatePropertySheetCopy(label);
}

int Shader::GetGlobalMaximumLOD()
{
    return gShaderMaximumLOD;
}

void Shader::SetGlobalMaximumLOD(int lod)
{
    // Setting the same limit again skips the walk over all shaders.
    if (lod == gShaderMaximumLOD)
        return;
    gShaderMaximumLOD = lod;
    dynamic_array<Object*> shaders(kMemTempAlloc);
    Object::FindObjectsOfType(GetClassIDStatic(), shaders);
    // The limit is stored before this, so that each runtime shader's PostLoad runs with the new
    // value.
    for (Object* object : shaders)
        if (Tintforge::ShaderImpl* impl = static_cast<Shader*>(object)->GetShaderImpl())
            impl->PostLoad();
}

Shader* Shader::GetErrorShader()
{
    Shader* shader = LoadBuiltinShader(gErrorShaderInstanceID, kErrorShaderName);
    // Updates what later failures will share. Shaders that fell back earlier keep the object they
    // already hold.
    if (shader != nullptr && shader->m_Shader)
        ErrorShaderImpl() = shader->m_Shader;
    return shader;
}

Shader* Shader::GetClearShader()
{
    return LoadBuiltinShader(gClearShaderInstanceID, kClearShaderName);
}

void Shader::UnloadErrorShader()
{
    Tolva::Material::ResetAllMaterialsCachedPasses();
    // Drops the shared reference and the error shader's own. The object itself lives on while
    // another shader still holds it.
    ErrorShaderImpl().reset();
    if (Object* shader = Object::IDToPointer(gErrorShaderInstanceID))
        static_cast<Shader*>(shader)->m_Shader.reset();
    gCurrentShaderName.clear();
    // The largest int, set directly, so PostLoad does not run on the loaded shaders as it does in
    // SetGlobalMaximumLOD.
    gShaderMaximumLOD = 2147483647;
}

Shader* Shader::FindShaderForParsing(const TolvaStr& name, std::vector<PPtr<Shader>>& dependencies, bool baked)
{
    const TolvaStr outer = gCurrentShaderName;
    Shader* result = nullptr;
    // A baked shader knows only its stored dependencies. Any other finds the shaders stored for it
    // (a game's shader: the game's shaders it names) before those of the script mapper.
    const char* current = GetCurrentBuiltinShaderName(name.c_str());
    for (const PPtr<Shader>& dependency : dependencies)
    {
        Shader* candidate = dependency.IsNull() ? nullptr : static_cast<Shader*>(dependency);
        if (candidate == nullptr)
            continue;
        // The declared name is known only after a parse, so this must come before the comparison.
        ParseNested(*candidate);
        // Either name matches, and the order of the list decides: asked for " Diffuse", a
        // dependency declared as "Legacy Shaders/Diffuse" is taken.
        if (candidate->GetDeclaredName() == name || (current != nullptr && candidate->GetDeclaredName() == current))
        {
            result = candidate;
            break;
        }
    }
    if (result == nullptr && !baked)
        if (ScriptMapper* mapper = GetScriptMapper())
            result = mapper->FindShader(name);
    gCurrentShaderName = outer;
    if (result == nullptr)
        return nullptr;
    ParseNested(*result);
    // Remembered once, so later lookups find it before asking the script mapper. A baked shader's
    // list stays as stored.
    if (!baked && std::find(dependencies.begin(), dependencies.end(), PPtr<Shader>(result)) == dependencies.end())
        dependencies.push_back(PPtr<Shader>(result));
    return result;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Shader)
