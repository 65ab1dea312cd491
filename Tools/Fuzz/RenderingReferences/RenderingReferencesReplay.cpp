// Without libFuzzer: replays the seeds through the fuzz target (serialized files of rendering
// objects that refer to each other, made with the engine's own classes and writers: a shader, a
// texture, a material using both, a sprite of the texture, a game object drawing a mesh with the
// material and one drawing the sprite; then every truncation of each file and hostile words over
// each object's stored bytes), replays every file of a corpus folder, or (--write-corpus) writes
// the seeds there.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteRenderer.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Serialize/SerializedReference.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/Fuzz/FuzzReplay.h"
#include "Tools/Fuzz/SerializedSeedFile.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace W = SerializedFileWriter;

const char* const kShaderText =
    "Shader \"Seeds/Textured\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} _Color (\"Tint\", Color) = (1, 1, 1, 1) }"
    " SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Tags { \"LightMode\" = \"ForwardBase\" } } } }";

// Stores references to the objects of one file as local identifiers, in the order given.
class SeedReferences : public SerializedReferenceResolver
{
public:
    explicit SeedReferences(const std::vector<Object*>& objects) : m_Previous(GetSerializedReferenceResolver())
    {
        for (size_t i = 0; i < objects.size(); ++i)
            m_LocalIDs[objects[i]->GetInstanceID()] = int64_t(i + 1);
        SetSerializedReferenceResolver(this);
    }
    ~SeedReferences() override { SetSerializedReferenceResolver(m_Previous); }

    LocalSerializedObjectIdentifier InstanceIDToLocalSerializedObjectIdentifier(int32_t instanceID) override
    {
        LocalSerializedObjectIdentifier identifier;
        const auto found = m_LocalIDs.find(instanceID);
        if (found != m_LocalIDs.end())
            identifier.localIdentifierInFile = found->second;
        return identifier;
    }
    int32_t LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier&) override { return 0; }

private:
    SerializedReferenceResolver* m_Previous;
    std::map<int32_t, int64_t> m_LocalIDs;
};

template <typename T>
T& Make()
{
    T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    object->Reset();
    return *object;
}

// The stored forms of the objects of one file, their references local.
std::vector<W::Object> StoredObjects(const std::vector<Object*>& objects)
{
    SeedReferences references(objects);
    std::vector<W::Object> stored;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes(*objects[i], bytes, kNeedsInstanceIDRemapping);
        W::Object object;
        object.localIdentifierInFile = int64_t(i + 1);
        object.typeID = objects[i]->GetClassID();
        object.classID = int16_t(objects[i]->GetClassID());
        object.data.assign(bytes.begin(), bytes.end());
        stored.push_back(object);
    }
    return stored;
}

// The seed scene: its objects in file order.
std::vector<Object*> MakeSeedObjects()
{
    Shader& shader = Make<Shader>();
    shader.SetScriptText(TolvaStr(kShaderText));
    Texture2D& texture = Make<Texture2D>();
    texture.SetName("seed");
    texture.InitTexture(4, 4, kTexFormatRGBA32, 0);
    Tolva::Material* material = Tolva::Material::CreateMaterial(shader, 0);
    material->SetTexture("_MainTex", PPtr<Object>(&texture));
    Sprite& sprite = Make<Sprite>();
    sprite.Setup(&texture, Rectf(0, 0, 4, 4), Vector2f(0.5f, 0.5f), 100.0f, 0, 0, Vector4f(0, 0, 0, 0), false);
    Mesh& mesh = Make<Mesh>();
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    const uint16_t indices[3] = {0, 1, 2};
    mesh.SetVertices(positions, 3);
    mesh.SetIndices(indices, 3, 0, kPrimitiveTriangles);

    Tolva::GameObject& meshObject = Make<Tolva::GameObject>();
    Transform& meshTransform = Make<Transform>();
    MeshFilter& filter = Make<MeshFilter>();
    MeshRenderer& meshRenderer = Make<MeshRenderer>();
    Tolva::GameObject::AddComponentInternal(meshObject, meshTransform);
    Tolva::GameObject::AddComponentInternal(meshObject, filter);
    Tolva::GameObject::AddComponentInternal(meshObject, meshRenderer);
    filter.SetSharedMesh(PPtr<Mesh>(&mesh));
    meshRenderer.SetMaterialCount(1);
    meshRenderer.SetMaterial(PPtr<Tolva::Material>(material), 0);

    Tolva::GameObject& spriteObject = Make<Tolva::GameObject>();
    Transform& spriteTransform = Make<Transform>();
    SpriteRenderer& spriteRenderer = Make<SpriteRenderer>();
    Tolva::GameObject::AddComponentInternal(spriteObject, spriteTransform);
    Tolva::GameObject::AddComponentInternal(spriteObject, spriteRenderer);
    spriteRenderer.SetSprite(PPtr<Sprite>(&sprite));
    spriteRenderer.SetMaterialCount(1);
    spriteRenderer.SetMaterial(PPtr<Tolva::Material>(material), 0);
    return {&shader, &texture, material, &sprite, &mesh, &meshObject, &meshTransform, &filter, &meshRenderer,
            &spriteObject, &spriteTransform, &spriteRenderer};
}

void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    if (offset + 4 <= bytes.size())
        std::memcpy(&bytes[offset], &value, 4);
}

std::vector<std::vector<uint8_t>> Seeds()
{
    const std::vector<Object*> objects = MakeSeedObjects();
    const std::vector<W::Object> stored = StoredObjects(objects);
    for (Object* object : objects)
        DestroySingleObject(object);

    // The whole scene, each object's own file (its references then dangle), and files of the
    // material, the sprite or a renderer with what they refer to.
    std::vector<std::vector<W::Object>> files = {stored};
    for (const W::Object& object : stored)
        files.push_back({object});
    files.push_back({stored[0], stored[1], stored[2]});
    files.push_back({stored[1], stored[3]});
    files.push_back({stored[0], stored[1], stored[2], stored[3], stored[9], stored[10], stored[11]});
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::vector<W::Object>& file : files)
        seeds.push_back(SerializedSeedFile(file));
    const uint32_t hostile[] = {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 1000u, 0u};
    for (size_t k = 0; k < stored.size(); ++k)
    {
        const std::vector<uint8_t>& data = stored[k].data;
        for (size_t cut = 0; cut < data.size(); cut += 7)
        {
            std::vector<W::Object> damaged = stored;
            damaged[k].data.assign(data.begin(), data.begin() + cut);
            seeds.push_back(SerializedSeedFile(damaged));
        }
        for (size_t at = 0; at + 4 <= data.size(); at += 4)
            for (const uint32_t value : hostile)
            {
                std::vector<W::Object> damaged = stored;
                PutWord(damaged[k].data, at, value);
                seeds.push_back(SerializedSeedFile(damaged));
            }
    }
    return seeds;
}
}

int main(int argc, char** argv)
{
    return RunSeededReplayProgram(argc, argv, Seeds);
}
