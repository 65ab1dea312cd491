#pragma once

// Particle systems with renderers, their particles written by hand, built by the geometry jobs
// (the job queue at the parameter's worker count) on a device that keeps its buffers' bytes and
// every draw. The camera sits at the origin looking down +z with a far plane as wide as it is far.
// Tests only.

#include "Runtime/Graphics/TestFixtures/DrawTestFixture.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometryJob.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleTestSupport.h"

#include <cstring>
#include <vector>

// One particle as a test writes it.
struct HandParticle
{
    Vector3f position;
    float size = 1.0f;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    float rotation = 0.0f;
    Vector3f velocity = Vector3f(0.0f, 0.0f, 0.0f);
    float lifetimePercent = 0.0f;
};

class ParticleDrawTest : public DrawTest, public testing::WithParamInterface<unsigned>
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        CreateJobQueue("Tolva Job System", "Worker Thread", GetParam());
        m_Channels.Bind(kShaderChannelNormal, 1);
        m_Channels.Bind(kShaderChannelColor, 2);
        m_Channels.Bind(kShaderChannelTexCoord0, 3);
        m_Channels.Bind(kShaderChannelTangent, 4);
        GetGraphicsCaps().hasNativeQuad = false;
        GetGraphicsCaps().needsToSwizzleVertexColors = false;
        m_View.worldToCamera.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        m_View.farPlaneLength = 100.0f;
        m_View.farClip = 100.0f;
    }
    void TearDown() override
    {
        m_World.reset();
        DestroyJobSystem();
        DrawTest::TearDown();
    }

    // A world-space system with a renderer, holding the particles.
    ParticleSystemRenderer& MakeRenderer(const std::vector<HandParticle>& particles, const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f))
    {
        ParticleSystem& system = m_World->MakeSystem(at);
        system.SetSimulationSpace(1);
        ParticleSystemRenderer* renderer = ParticleWorld::Produce<ParticleSystemRenderer>();
        renderer->Reset();
        Tolva::GameObject::AddComponentInternal(system.GetGameObject(), *renderer);
        SetParticles(system, particles);
        return *renderer;
    }
    static void SetParticles(ParticleSystem& system, const std::vector<HandParticle>& hand)
    {
        ParticleArrays& particles = system.GetParticles();
        particles.Resize(hand.size());
        for (size_t i = 0; i < hand.size(); ++i)
        {
            particles.position[i] = hand[i].position;
            particles.velocity[i] = hand[i].velocity;
            particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            particles.rotation[i] = hand[i].rotation;
            particles.size[i] = hand[i].size;
            particles.color[i] = hand[i].color;
            particles.randomSeed[i] = uint32_t(i);
            particles.lifetimePercent[i] = hand[i].lifetimePercent;
            particles.invStartLifetime[i] = 1.0f;
        }
    }

    // Builds the renderers' geometry for the view, then draws each; the draws made.
    std::vector<StorageGfxDevice::Draw> BuildAndDraw(std::vector<ParticleSystemRenderer*> renderers)
    {
        ScheduleParticleGeometryJobsForView(renderers.data(), int(renderers.size()), m_View);
        m_Device.draws.clear();
        for (ParticleSystemRenderer* renderer : renderers)
        {
            if (renderer->GetParams().renderMode == kRenderModeMesh)
                renderer->DrawMeshes(m_Channels);
            else
                renderer->DrawQuads(m_Channels);
        }
        return m_Device.draws;
    }
    // The vertices a draw reads: from its base vertex, its vertex count.
    static std::vector<ParticleBillboardVertex> DrawnQuadVertices(const StorageGfxDevice::Draw& draw)
    {
        const DrawBuffersRange& range = draw.ranges[0];
        std::vector<ParticleBillboardVertex> vertices(range.vertexCount);
        const size_t first = size_t(range.baseVertex) * sizeof(ParticleBillboardVertex);
        if (first + vertices.size() * sizeof(ParticleBillboardVertex) <= draw.vertexBytes.size())
            std::memcpy(vertices.data(), draw.vertexBytes.data() + first, vertices.size() * sizeof(ParticleBillboardVertex));
        return vertices;
    }
    // The one particle renderer's drawn vertices, expecting a single draw.
    std::vector<ParticleBillboardVertex> DrawOne(ParticleSystemRenderer& renderer)
    {
        const std::vector<StorageGfxDevice::Draw> draws = BuildAndDraw({&renderer});
        EXPECT_EQ(draws.size(), 1u);
        return draws.empty() ? std::vector<ParticleBillboardVertex>() : DrawnQuadVertices(draws[0]);
    }

    std::unique_ptr<ParticleWorld> m_World = std::make_unique<ParticleWorld>();
    ParticleCameraView m_View;
};

inline void ExpectNear(const Vector3f& got, const Vector3f& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}
