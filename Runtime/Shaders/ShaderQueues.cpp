// The two queues through which shaders whose GPU programs failed while drawing are cut down to
// the sub-shaders they can still run, or handed over to the error shader.

#include "Runtime/Shaders/Shader.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptPassState.h"
#include "Runtime/Shaders/ShaderImpl/PassVariants.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <vector>

namespace
{
std::vector<int> gReplaceQueue;
std::vector<int> gRecheckQueue;

void FreeQueues(void*)
{
    std::vector<int>().swap(gReplaceQueue);
    std::vector<int>().swap(gRecheckQueue);
}

InitCleanupRegistration gShaderQueues(nullptr, FreeQueues);

Shader* FindQueuedShader(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr)
        object = ReadObjectFromPersistentManager(instanceID);
    return object != nullptr && object->IsDerivedFrom(Shader::GetClassIDStatic()) ? static_cast<Shader*>(object) : nullptr;
}
}

void Shader::QueueForErrorShader(const Shader* shader)
{
    gReplaceQueue.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::QueueForSubShaderRecheck(const Shader* shader)
{
    gRecheckQueue.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::QueueAfterVariantChoice(const Shader* shader, const Tintforge::Pass& pass, int choice)
{
    if (choice == Tintforge::kPassVariantsChosen)
        return;
    // A pass that lost a whole stage makes its sub-shader (or render path) go; one that still has
    // its variants but cannot draw them leaves nothing usable.
    if (choice == Tintforge::kPassVariantsFailedUseErrorShader || pass.IsUnsupported())
        QueueForSubShaderRecheck(shader);
    else
        QueueForErrorShader(shader);
}

void Shader::ProcessQueuedShaders()
{
    if (gRecheckQueue.empty() && gReplaceQueue.empty())
        return;
    std::vector<int> recheck;
    recheck.swap(gRecheckQueue);
    for (int instanceID : recheck)
    {
        Shader* shader = instanceID != 0 ? FindQueuedShader(instanceID) : nullptr;
        if (shader == nullptr || !shader->IsSupported())
            continue;
        // A script's pass may be one of those that go.
        ForgetScriptPassChannels(instanceID);
        shader->m_Shader->RemoveUnsupportedSubShaders();
        if (shader->m_Shader->GetSubShaderCount() == 0)
            gReplaceQueue.push_back(instanceID);
        else
        {
            // The active sub-shader and the render paths' are chosen again among those left, so
            // that no index points past them.
            shader->PostLoadAndFindShadowCaster();
        }
    }

    std::vector<int> replace;
    replace.swap(gReplaceQueue);
    for (int instanceID : replace)
    {
        Shader* shader = instanceID != 0 ? FindQueuedShader(instanceID) : nullptr;
        if (shader == nullptr || !shader->IsSupported())
            continue;
        ForgetScriptPassChannels(instanceID);
        shader->UseErrorShader();
    }
    Tolva::Material::ResetAllMaterialsCachedPasses();
}
