#pragma once

// The shader asset: a text asset whose text is a shader description. Loading reads the
// compressed block of compiled sub-programs and, on the main thread, parses the text into the
// runtime shader for the current device; a shader that cannot be used stands in with the built-in
// error shader's runtime shader ("Internal-ErrorShader.shader") and reports itself unsupported.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <memory>
#include <vector>

class ShaderPropertySheet;

namespace Tintforge
{
class Pass;
class ShaderImpl;
}

class Shader : public TextAsset
{
    TOLVA_DECLARE_OBJECT_CLASS(Shader, TextAsset, 48, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Shader(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoadThreaded() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    // The declared name: the one the text gives itself (empty before the first parse).
    const char* GetName() const override            { return m_DeclaredName.c_str(); }
    // Replaces the text and parses it at once; true when the shader can then be used.
    bool SetScript(const TolvaStr& text) override   { return SetScriptText(text); }
    bool SetScriptText(const TolvaStr& text);
    const TolvaStr& GetDeclaredName() const         { return m_DeclaredName; }

    // Parses the text (the compiled sub-programs are used and freed); an unusable text leaves the
    // error shader's runtime shader. The callers post-process.
    void Parse();
    // Parses and post-processes when the text has not been parsed yet; a shader met again while
    // it is being parsed (a dependency naming itself, or a cycle of them) is left to its own parse.
    void ParseIfNeeded();
    // The record at index of the compiled sub-programs; false (null, 0) without one.
    bool GetSubProgramData(int index, const uint8_t*& data, size_t& size) const;

    bool IsSupported() const;
    // The runtime shader (possibly the error shader's), or null before any is known.
    Tintforge::ShaderImpl* GetShaderImpl() const    { return m_Shader.get(); }
    int  GetActiveSubShaderIndex() const;
    int  GetMaximumLOD() const;
    void SetMaximumLOD(int lod);
    // Whether batching is off: always for "DisableBatching" = "true", while fading for "LodFading".
    bool IsBatchingDisabled(float lodFade) const;
    // The shadow-caster pass of sub-shader (its own, else the shader's first), or null; index
    // receives its index in its sub-shader (0 when none).
    Tintforge::Pass* GetShadowCasterPass(int subShader, int& index) const;
    // The first sub-shader whose tag key has the value (tag ids), or -1.
    int  GetSubShaderWithTagValue(int tagKey, int tagValue) const;
    // The shader a dependency entry of the text names, or null.
    Shader* GetDependency(const TolvaStr& name);
    // A copy of the default property values, its arrays under label.
    std::unique_ptr<ShaderPropertySheet> MakeProperties(MemLabelId label) const;
    const std::vector<PPtr<Shader>>& GetDependencies() const { return m_Dependencies; }

    static int  GetGlobalMaximumLOD();
    // Every loaded shader chooses its active sub-shader again when the value changes.
    static void SetGlobalMaximumLOD(int lod);
    // The built-in error shader, loaded on first use (null while the built-in resources lack it).
    static Shader* GetErrorShader();
    // The built-in clear shader ("Internal-Clear.shader"), loaded on first use.
    static Shader* GetClearShader();
    // Forgets the error shader's runtime shader; shaders still using it keep their reference.
    static void UnloadErrorShader();
    // Shaders whose passes lost GPU programs while drawing are dealt with later, by instance ID:
    // a shader queued for a recheck loses the sub-shaders it can no longer run; one queued for the
    // error shader (or left without sub-shaders) draws with the error shader from then on.
    static void QueueForErrorShader(const Shader* shader);
    static void QueueForSubShaderRecheck(const Shader* shader);
    // Queues the shader as the variant choice of one of its passes asks (PassVariantChoice).
    static void QueueAfterVariantChoice(const Shader* shader, const Tintforge::Pass& pass, int choice);
    // Runs both queues and empties them; after every camera's render and once per frame.
    static void ProcessQueuedShaders();
    // The shader a name met while parsing means: among dependencies (the declared name, or the
    // current name of a superseded built-in name), then, unless baked, through the script mapper,
    // in which case it joins dependencies. Parsed when needed.
    static Shader* FindShaderForParsing(const TolvaStr& name, std::vector<PPtr<Shader>>& dependencies, bool baked);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Shader() override;

private:
    // Decodes the stored compressed sub-programs into the blob; damaged data leaves it empty.
    void DecompressSubPrograms(const std::vector<uint8_t>& compressed, uint32_t decompressedSize);
    // Chooses the active sub-shader and finds the first shadow-caster pass (none without a
    // runtime shader).
    void PostLoadAndFindShadowCaster();
    void ClearShadowCaster()                        { m_ShadowCasterPass = nullptr; m_ShadowCasterPassIndex = 0; }
    // Draws with the error shader's runtime shader from now on.
    void UseErrorShader();

    // Shared with the error shader when this shader cannot be used.
    std::shared_ptr<Tintforge::ShaderImpl> m_Shader;
    Tintforge::Pass*        m_ShadowCasterPass;
    int                     m_ShadowCasterPassIndex;
    TolvaStr                m_DeclaredName;
    std::vector<uint8_t>    m_SubProgramBlob;
    std::vector<PPtr<Shader>> m_Dependencies;
    bool                    m_ShaderIsBaked;
    bool                    m_NeedsParsing;
    bool                    m_Parsing;
};

template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The player keeps only the decompressed form: it writes neither the size nor the bytes.
    uint32_t decompressedSize = 0;
    std::vector<uint8_t> compressed;
    transfer.Transfer(decompressedSize, "decompressedSize");
    transfer.Transfer(compressed, "m_SubProgramBlob");
    transfer.Align();
    if (transfer.IsReading())
        DecompressSubPrograms(compressed, decompressedSize);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
    transfer.Align();
}
