/*
 * Holds the graphics settings as a global manager and ties them to engine start and shut-down. A
 * registration object adds the class to the core classes; InitializeClass hooks two callbacks, one
 * that warms up the preloaded shader collections and one that clears the intermediate renderers.
 * Other code reaches the instance through the manager context, and BuiltinShaderSettings turns a
 * configured shader into a material on demand.
 */
#include "Runtime/Camera/Settings/GraphicsSettings.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
const int kSettingsMaterialHideFlags = 61;

// Once the global game managers are loaded, the collections the game preloads are warmed up.
void PreloadCollectionsAtStartup()
{
    // Null when the context has no settings manager; start-up then goes on without a warm-up.
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        settings->PreloadShaderVariantCollections();
}

// One-frame renderers still listed at shut-down go while the memory they came from is there.
void ClearIntermediateRenderersAtShutdown()
{
    GetSceneIntermediateRenderers().ClearAll();
}

void AddGraphicsSettingsRegistration(void*)
{
    AddCoreClassRegistration(&GraphicsSettings::RegisterClassCallbacks);
}

InitCleanupRegistration gGraphicsSettingsRegistration(AddGraphicsSettingsRegistration, nullptr);
}

void GraphicsSettings::InitializeClass()
{
    CallbackArray& initialized = GlobalCallbacks::Get().engineInitialized;
    // Checked first so that a second InitializeClass does not register the callback twice.
    if (!initialized.IsRegistered(&PreloadCollectionsAtStartup))
        initialized.Register(&PreloadCollectionsAtStartup);
    CallbackArray& shutdown = GlobalCallbacks::Get().engineShutdown;
    if (!shutdown.IsRegistered(&ClearIntermediateRenderersAtShutdown))
        shutdown.Register(&ClearIntermediateRenderersAtShutdown);
}

// Without a shader nothing happens and the caller's material stays as it was. Otherwise the active
// subshader must exist and have enough passes: with a minimum of 2, a subshader of 1 pass logs the
// error and leaves the material alone, even one made from an earlier shader.
void BuiltinShaderSettings::CreateMaterial(Tolva::Material*& material, int minimumPassCount) const
{
    Shader* shader = m_Shader;
    if (shader == nullptr)
        return;
    const Tintforge::ShaderImpl* parsed = shader->GetShaderImpl();
    const int active = shader->GetActiveSubShaderIndex();
    if (parsed != nullptr && parsed->GetSubShaderCount() > 0 && active >= 0 && active < parsed->GetSubShaderCount() &&
        parsed->GetSubShader(active).GetPassCount() >= minimumPassCount)
    {
        // Creates once and then reuses: an existing material is changed only when its shader
        // differs from the configured one.
        if (material == nullptr)
            material = Tolva::Material::CreateMaterial(*shader, kSettingsMaterialHideFlags);
        else if (material->GetShader() != shader)
            material->SetShader(shader);
        return;
    }
    ErrorStringObject(Format("This custom render path shader needs to have at least %i passes.", minimumPassCount).c_str(),
                      shader->GetInstanceID());
}

GraphicsSettings::GraphicsSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

void GraphicsSettings::SmartReset()
{
    for (BuiltinShaderSettings& settings : m_Builtin)
        settings.m_Mode = 1;
    m_ShaderSettings.useScreenSpaceShadows = false;
}

BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int type)
{
    // Out-of-range types, negative ones included, fall back to the deferred shading entry, so the
    // index stays inside the array.
    return m_Builtin[type >= 0 && type < kBuiltinShaderTypeCount ? type : kDeferredShading];
}

void GraphicsSettings::PreloadShaderVariantCollections()
{
    for (const PPtr<ShaderVariantCollection>& entry : m_PreloadedShaders)
    {
        // An entry that resolves to null is skipped, and the rest are still warmed up.
        if (ShaderVariantCollection* collection = entry)
            collection->WarmUp();
    }
}

GraphicsSettings& GetGraphicsSettings()
{
    // Requires the manager to be in the context; callers that may run without it need the pointer
    // form and a null test.
    return *GetGraphicsSettingsPtr();
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    return static_cast<GraphicsSettings*>(GetManagerFromContext(ManagerContext::kGraphicsSettings));
}

TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(GraphicsSettings)
void GraphicsSettings::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
void GraphicsSettings::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
void GraphicsSettings::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)      { transfer.Transfer(*this, "Base"); }
