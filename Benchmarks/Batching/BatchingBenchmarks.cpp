// 2,000 small meshes (24 vertices, 36 indices each) drawn on Mesa's software rasterizer: through
// dynamic batching against the same meshes drawn one by one, each with its own world matrix. A
// small device of this program issues the buffer draws as OpenGL calls, since the batching code
// sees only the device interface; every iteration is one frame and waits for the GPU's work.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshBatching.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include "Benchmarks/Common/GLBufferDevice.h"

#include <vector>

namespace
{
const int kMeshCount = 2000;

const char* const kVertexShader =
    "#version 330 core\n"
    "uniform mat4 world;\n"
    "layout(location = 0) in vec3 position;\n"
    "void main() { gl_Position = world * vec4(position, 1.0); }\n";
const char* const kFragmentShader =
    "#version 330 core\n"
    "out vec4 color;\n"
    "void main() { color = vec4(1.0, 0.5, 0.0, 1.0); }\n";


// A cube of 24 vertices (four per face) and 36 indices.
Mesh* NewCube()
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    std::vector<Vector3f> positions, normals;
    std::vector<uint16_t> indices;
    for (int axis = 0; axis < 3; ++axis)
    {
        for (float side : {-1.0f, 1.0f})
        {
            const uint16_t base = static_cast<uint16_t>(positions.size());
            for (int corner = 0; corner < 4; ++corner)
            {
                float p[3];
                p[axis] = side;
                p[(axis + 1) % 3] = (corner & 1) ? 1.0f : -1.0f;
                p[(axis + 2) % 3] = (corner & 2) ? 1.0f : -1.0f;
                positions.push_back(Vector3f(p[0], p[1], p[2]));
                Vector3f n(0, 0, 0);
                (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = side;
                normals.push_back(n);
            }
            const uint16_t face[6] = {base, uint16_t(base + 1), uint16_t(base + 3), base, uint16_t(base + 3), uint16_t(base + 2)};
            indices.insert(indices.end(), face, face + 6);
        }
    }
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetNormals(normals.data(), normals.size());
    mesh->SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles);
    return mesh;
}

struct Scene
{
    Scene() : gl("batching")
    {
        ExecuteInitializations();
        Mesh::RegisterClassA();
        Object::InitializeAllClasses();
        device = new benchgl::GLBufferDevice(kVertexShader, kFragmentShader, false);
        SetGfxDevice(device);
        channels.Bind(kShaderChannelVertex, 0);
        for (int i = 0; i < kMeshCount; ++i)
        {
            meshes.push_back(NewCube());
            BatchInstance instance;
            // a 50 x 40 grid of cubes across the viewport
            instance.worldMatrix.SetTranslate(Vector3f(-0.98f + 0.04f * float(i % 50), -0.98f + 0.05f * float(i / 50), 0));
            instance.worldMatrix.Scale(Vector3f(0.015f, 0.015f, 0.015f));
            instance.mesh = meshes.back();
            instance.instanceID = i + 1;
            instances.push_back(instance);
        }
        valid = benchgl::DrawsTheSamePictureBothWays(*this, 0);
    }

    // One frame: the dynamic buffer's frame moves on, the meshes are drawn, the GPU finishes.
    void Frame(bool dynamicBatching)
    {
        device->ResetDynamicVBs(AdvanceDynamicVBOFrame() & 1);
        glClear(GL_COLOR_BUFFER_BIT);
        RenderMultipleMeshData data;
        data.instances = instances.data();
        data.count = static_cast<int>(instances.size());
        data.allowDynamicBatching = dynamicBatching;
        RenderMultipleMeshes(data, channels);
        glFinish();
    }

    benchgl::OffscreenContext gl;
    benchgl::GLBufferDevice* device = nullptr;
    ChannelAssigns channels;
    std::vector<Mesh*> meshes;
    std::vector<BatchInstance> instances;
    bool valid = false;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_DynamicBatching(benchmark::State& state) { benchgl::RunFrames(state, GetScene(), true, kMeshCount); }
BENCHMARK(BM_DynamicBatching)->Unit(benchmark::kMillisecond);

void BM_OneByOne(benchmark::State& state) { benchgl::RunFrames(state, GetScene(), false, kMeshCount); }
BENCHMARK(BM_OneByOne)->Unit(benchmark::kMillisecond);
}
