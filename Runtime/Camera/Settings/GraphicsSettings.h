#pragma once

// The project-wide rendering choices stored in "globalgamemanagers": the shaders of the built-in
// deferred passes with their modes, the shaders always included, the shader-variant collections
// warmed up at start, and the platform's screen-space-shadow switch. Main thread.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>
#include <vector>

class Shader;
class ShaderVariantCollection;
namespace Tolva { class Material; }

// The built-in shader of one deferred feature; mode 0 switches the feature off, any other value
// uses the shader.
struct BuiltinShaderSettings
{
    int32_t     m_Mode = 1;
    PPtr<Shader> m_Shader;

    // Makes or updates *material from the shader when its active sub-shader has at least
    // minimumPassCount passes; otherwise logs the error against the shader and leaves *material.
    // Nothing for an empty or unloadable shader.
    void CreateMaterial(Tolva::Material*& material, int minimumPassCount) const;

    static const char* GetTypeString()          { return "BuiltinShaderSettings"; }
    static bool MightContainPPtr()              { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct PlatformShaderSettings
{
    bool useScreenSpaceShadows = false;

    static const char* GetTypeString()          { return "PlatformShaderSettings"; }
    static bool MightContainPPtr()              { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class GraphicsSettings : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(GraphicsSettings, GlobalGameManager, 30, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    // BuiltinShaderType: the index of GetBuiltinShaderSettings.
    enum { kDeferredShading = 0, kDeferredReflections = 1, kLegacyDeferredLighting = 2, kBuiltinShaderTypeCount = 3 };

    GraphicsSettings(MemLabelId label, ObjectCreationMode mode);
    // Warms up the preloaded collections once the engine has started.
    static void InitializeClass();

    // Every mode 1, screen-space shadows off; the shader references and lists stay.
    void SmartReset();
    // Any type outside 0..2 answers the deferred-shading settings.
    BuiltinShaderSettings&       GetBuiltinShaderSettings(int type);
    const std::vector<PPtr<Shader>>& GetAlwaysIncludedShaders() const { return m_AlwaysIncludedShaders; }
    const std::vector<PPtr<ShaderVariantCollection>>& GetPreloadedShaders() const { return m_PreloadedShaders; }
    bool GetUseScreenSpaceShadows() const       { return m_ShaderSettings.useScreenSpaceShadows; }
    void SetUseScreenSpaceShadows(bool use)     { m_ShaderSettings.useScreenSpaceShadows = use; }
    // Loads and warms up every preloaded collection; empty entries are skipped.
    void PreloadShaderVariantCollections();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~GraphicsSettings() override {}

private:
    BuiltinShaderSettings m_Builtin[kBuiltinShaderTypeCount];
    std::vector<PPtr<Shader>> m_AlwaysIncludedShaders;
    std::vector<PPtr<ShaderVariantCollection>> m_PreloadedShaders;
    PlatformShaderSettings m_ShaderSettings;
};

GraphicsSettings& GetGraphicsSettings();        // slot 6; must exist
GraphicsSettings* GetGraphicsSettingsPtr();     // null before the managers load

template<class TransferFunction>
void BuiltinShaderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Shader, "m_Shader");
}

template<class TransferFunction>
void PlatformShaderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(useScreenSpaceShadows, "useScreenSpaceShadows");
    transfer.Align();
}

template<class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_Builtin[kDeferredShading], "m_Deferred");
    transfer.Transfer(m_Builtin[kDeferredReflections], "m_DeferredReflections");
    transfer.Transfer(m_Builtin[kLegacyDeferredLighting], "m_LegacyDeferred");
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders");
    transfer.Transfer(m_ShaderSettings, "m_ShaderSettings");
}
