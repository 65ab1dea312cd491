// Curves on blend-shape weights: attributes bound by the hash of the channel name, serialized
// paths turned into attributes and back, values passed through the renderer, and registration
// with the animation module.

#include "Runtime/Graphics/Skinning/BlendShapeAnimationBinding.h"

#include "Runtime/Graphics/Meshes/Mesh/BlendShapeOperations.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/TestFixtures/MeshRendererTestSupport.h"
#include "Runtime/Graphics/TestFixtures/MeshTestFixture.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

namespace
{
// Fake animation module that keeps the arguments of the last RegisterCustomBinding call so a test
// can compare them. Its bone mapping always fails, so no optimised hierarchy can be bound through
// it.
class RecordingAnimation : public ISkinningAnimation
{
public:
    bool MapBoneHashesToSkeletonIndices(Tolva::Component&, const uint32_t*, int, uint16_t*) override { return false; }
    void RegisterCustomBinding(int classID, int type, IAnimationBinding* binding) override
    {
        registeredClass = classID;
        registeredType = type;
        registered = binding;
    }
    JobFence& GetAnimatorJobFence(Tolva::Component&) override { return fence; }

    JobFence fence = kNullJobGroupID;
    int registeredClass = 0;
    int registeredType = 0;
    IAnimationBinding* registered = nullptr;
};

void InitializeSkinned()
{
    SkinnedMeshRenderer::InitializeClass();
}

// Gives each test a renderer on a quad mesh with the channels Blink, Smile and Frown at indices 0,
// 1 and 2, which the expected numbers below rely on.
class BlendShapeBindingTest : public MeshTest
{
protected:
    static void SetUpTestSuite()
    {
        MeshTest::SetUpTestSuite();
        SkinnedMeshRenderer::RegisterClassA();
        RegisterMeshRendererClasses(&InitializeSkinned);
    }
    void SetUp() override
    {
        MeshTest::SetUp();
        renderer = static_cast<SkinnedMeshRenderer*>(Object::Produce(SkinnedMeshRenderer::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        Mesh& mesh = NewQuad();
        BlendShapeData shapes;
        for (const char* name : {"Blink", "Smile", "Frown"})
        {
            MeshBlendShapeChannel channel;
            InitBlendShapeChannel(name, 0, 0, channel);
            shapes.channels.push_back(channel);
        }
        // The shapes go in before SetMesh, because the renderer takes its channel count from the
        // mesh at that moment and SetBlendShapeWeight refuses indices beyond it.
        mesh.SwapBlendShapeData(shapes);
        renderer->SetMesh(&mesh);
    }
    void TearDown() override
    {
        // The renderer unlinks itself from the mesh's users on destruction, so it goes before the
        // base fixture is torn down.
        DestroySingleObject(renderer);
        MeshTest::TearDown();
    }

    BlendShapeAnimationBinding binding;
    SkinnedMeshRenderer* renderer = nullptr;
};

// Runs the attributes through both steps: GenerateBinding by text alone, then BindValue against
// the fixture's mesh. Laugh shows the difference, since it gets a hash but no channel.
TEST_F(BlendShapeBindingTest, AttributesBindByTheHashOfTheChannelName)
{
    const struct
    {
        const char* attribute;
        bool pptr;
        bool generated;
        int bound;          // the channel, or -1
        uint32_t crc;       // python3: zlib.crc32 of the name after the prefix
    } cases[] = {
        {"blendShape.Smile", false, true, 1, 3276483595u},
        {"blendShape.Frown", false, true, 2, 1498946960u},
        {"blendShape.Laugh", false, true, -1, 3813960834u},  // a channel the mesh lacks stays unbound
        {"blendShape.", false, true, -1, 0u},
        {"BlendShape.Smile", false, false, -1, 0u}, // the prefix is case-sensitive
        {"blendShape.Smile", true, false, -1, 0u},  // no object-reference curves
        {"material._Color", false, false, -1, 0u},
    };
    for (const auto& c : cases)
    {
        GenericBinding generic;
        ASSERT_EQ(c.generated, binding.GenerateBinding(c.attribute, c.pptr, generic)) << c.attribute;
        if (!c.generated)
            continue;
        EXPECT_EQ(c.crc, generic.attribute) << c.attribute;
        // Skips the 11 characters of the prefix, so the hash is checked against the shared CRC
        // function as well as the fixed number.
        EXPECT_EQ(ComputeStringCRC32(c.attribute + 11), generic.attribute) << c.attribute;
        // Starts at a value no channel has, so an index that was never written cannot pass.
        uint32_t attribute = 99;
        const int type = binding.BindValue(*renderer, generic, attribute);
        EXPECT_EQ(c.bound < 0 ? kBindUnbound : kBindFloat, type) << c.attribute;
        if (c.bound >= 0)
        {
            EXPECT_EQ(uint32_t(c.bound), attribute) << c.attribute;
        }
    }
}

TEST_F(BlendShapeBindingTest, ValuesPassThroughTheRenderersWeights)
{
    BoundCurve bound;
    bound.targetObject = renderer;
    bound.customBindingAttribute = 2;
    // A weight above 100 shows that neither direction clamps.
    binding.SetFloatValue(bound, 150.0f);
    EXPECT_EQ(150.0f, renderer->GetBlendShapeWeight(2));
    EXPECT_EQ(150.0f, binding.GetFloatValue(bound));
    EXPECT_EQ(0, binding.GetPPtrValue(bound));
    // Index 3 is one past the last channel, so the renderer reports an error and ignores the
    // write; the list keeps the 3 entries made by the write to index 2.
    bound.customBindingAttribute = 3;
    binding.SetFloatValue(bound, 1.0f);
    EXPECT_EQ(3u, renderer->GetBlendShapeWeights().size());
}

TEST_F(BlendShapeBindingTest, SerializedPathsAndAttributesConvertBothWays)
{
    EXPECT_EQ("blendShape.Frown", binding.SerializedPropertyPathToCurveAttribute(*renderer, "m_BlendShapeWeights.Array.data[2]"));
    EXPECT_EQ("blendShape.Blink", binding.SerializedPropertyPathToCurveAttribute(*renderer, "m_BlendShapeWeights.Array.data[0]"));
    // Three ways to get an empty attribute: an index past the last channel, no digits at all, and
    // another property's path.
    EXPECT_EQ("", binding.SerializedPropertyPathToCurveAttribute(*renderer, "m_BlendShapeWeights.Array.data[3]"));
    EXPECT_EQ("", binding.SerializedPropertyPathToCurveAttribute(*renderer, "m_BlendShapeWeights.Array.data[]"));
    EXPECT_EQ("", binding.SerializedPropertyPathToCurveAttribute(*renderer, "m_Materials.Array.data[0]"));
    BoundCurve bound;
    bound.targetObject = renderer;
    // 12 is beyond the mesh's channels, yet the path is still formed, because this direction only
    // prints the index.
    bound.customBindingAttribute = 12;
    EXPECT_EQ("m_BlendShapeWeights.Array.data[12]", binding.CurveAttributeToSerializedPath(bound));
}

TEST_F(BlendShapeBindingTest, TheBindingIsRegisteredOnlyWithTheAnimationModule)
{
    // Drops a binding that may be left from class initialisation, so the next call depends on the
    // missing module alone.
    UnregisterBlendShapeAnimationBinding();
    RegisterBlendShapeAnimationBinding();
    EXPECT_EQ(nullptr, GetBlendShapeAnimationBinding());
    RecordingAnimation animation;
    SetISkinningAnimation(&animation);
    RegisterBlendShapeAnimationBinding();
    EXPECT_EQ(137, animation.registeredClass);
    EXPECT_EQ(20, animation.registeredType);
    EXPECT_EQ(GetBlendShapeAnimationBinding(), animation.registered);
    EXPECT_NE(nullptr, animation.registered);
    UnregisterBlendShapeAnimationBinding();
    EXPECT_EQ(nullptr, GetBlendShapeAnimationBinding());
    // The module is a local object, so the global pointer is cleared before it goes out of scope.
    SetISkinningAnimation(nullptr);
}
}
