#include "Runtime/Shaders/Material.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GarbageCollectorState.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
enum { kHideAndDontSave = 61 };

// The default material's instance ID: the engine's bulk unload at shutdown may destroy it, so
// it is looked up instead of held.
int gDefaultMaterialInstanceID = 0;

void AddMaterialRegistration(void*)
{
    AddCoreClassRegistration(&Tolva::Material::RegisterClassCallbacks);
}

InitCleanupRegistration gMaterialRegistration(AddMaterialRegistration, nullptr);

void MarkMaterialDependencies(Object& object, GarbageCollectorThreadState& state)
{
    static_cast<Tolva::Material&>(object).MarkDependencies(state);
}
}

namespace Tolva
{
Material::Material(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_LightmapFlags(5)
    , m_CustomRenderQueue(-1)
{
}

PPtr<Object> Material::GetTexture(const char* name) const
{
    std::map<PropertyName, TexEnv>::const_iterator found = m_SavedProperties.texEnvs.find(PropertyName{name});
    return found != m_SavedProperties.texEnvs.end() ? found->second.texture : PPtr<Object>();
}

void Material::MarkDependencies(GarbageCollectorThreadState& state) const
{
    MarkInstanceIDAsRoot(m_Shader.GetInstanceID(), state);
    for (const std::pair<const PropertyName, TexEnv>& property : m_SavedProperties.texEnvs)
        MarkInstanceIDAsRoot(property.second.texture.GetInstanceID(), state);
}

Material* Material::GetDefaultDiffuseMaterial()
{
    if (Object* existing = Object::IDToPointer(gDefaultMaterialInstanceID))
        return static_cast<Material*>(existing);
    Material* material = static_cast<Material*>(Object::Produce(GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(kHideAndDontSave);
    material->SetName("Default-Material");
    material->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    gDefaultMaterialInstanceID = material->GetInstanceID();
    return material;
}

void Material::InitializeClass()
{
    RegisterCollectorMarkFunction(GetClassIDStatic(), MarkMaterialDependencies);
}
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Tolva::Material)
