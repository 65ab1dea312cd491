// The skin matrices of 100 skinned meshes of 50 bones each (five chains of ten bones, every bone
// moved by a clip) from an animator whose hierarchy is optimised: each renderer's skin-matrix
// task as the per-frame skinning makes it, run by the animation module's skin-matrix function
// on the animator's pose. Against it the same character with its transforms, as a game keeps it
// without optimising: each renderer's matrices from its bones' transforms. Both animators have
// played the same frame; the matrices of the two are checked to agree before timing.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorSkinMatrices.h"
#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/Animation/Avatars/AvatarBuilder.h"
#include "Runtime/Animation/Avatars/OptimizeTransformHierarchy.h"
#include "Runtime/Animation/Controllers/AnimatorController.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Skinning/SkinningModules.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"

#include "Benchmarks/Common/DescribedController.h"
#include "Benchmarks/Common/PositionClip.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
const int kRenderers = 100;
const int kChains = 5;
const int kChainLength = 10;
// 5 * 10 = 50. Bone indices run chain by chain, so b / kChainLength is the chain and b %
// kChainLength the depth in it; BonePath and MakeCharacter both depend on that numbering.
const int kBones = kChains * kChainLength;
const float kFrameStep = 1.0f / 60.0f;

const char* const kController = R"({"layers": [
    {"name": "Base", "defaultState": "Sway", "states": [{"name": "Sway", "motion": "Sway.anim", "loop": true}]}]})";

std::string BoneName(int b) { return "Bone" + std::to_string(b); }

// The path of bone b below the character: its chain's bones down to it.
std::string BonePath(int b)
{
    // Starts at the chain's first bone: for b = 23 that is 23 - 3 = 20, giving
    // "Bone20/Bone21/Bone22/Bone23". The paths must match the parenting in MakeCharacter for the
    // clip to reach the bones.
    std::string path;
    for (int at = b - b % kChainLength; at <= b; ++at)
        path += (path.empty() ? "" : "/") + BoneName(at);
    return path;
}

AnimationClip* MakeClip()
{
    std::vector<std::string> paths;
    for (int b = 0; b < kBones; ++b)
        paths.push_back(BonePath(b));
    // Each bone moves on a circle of radius 0.05 in x and z at a constant height of 0.2. Adding b
    // to k shifts the phase by 0.1 radians a bone, so neighbouring bones do not share one
    // position.
    return MakePositionClip("Sway", paths, [](int b, int k) {
        const float a = 0.1f * float(k + b);
        return Vector3f(0.05f * std::sin(a), 0.2f, 0.05f * std::cos(a));
    });
}

struct Character
{
    Tolva::GameObject*                  root = nullptr;
    Animator*                           animator = nullptr;
    std::vector<SkinnedMeshRenderer*>   skins;
};

// Both characters share one mesh and one controller and play the same clip, so their matrices can
// differ only by the way they are computed. The constructor does all the work in a fixed order:
// engine, clip and controller, the two characters, optimisation of one of them, then a few played
// frames.
struct Scene
{
    Mesh* mesh = nullptr;
    AnimatorController* controller = nullptr;
    Character withTransforms, optimised;

    Scene()
    {
        GameBuilder::InitializeBuilderEngine();
        ModuleManager::Get().InvokeSetup();            // the animation module's skinning interface
        CreateJobQueue("Tolva Job System", "Worker Thread", 0);
        AnimationClip* clip = MakeClip();
        // Has to come before the MakeCharacter calls, which read the controller member.
        controller = MakeDescribedController(kController, AnimatorController::AnimationClipVector{PPtr<AnimationClip>(clip)});
        withTransforms = MakeCharacter();
        optimised = MakeCharacter();
        // Done only after the character is complete, because its avatar, bone list and renderers
        // are all set up from the transforms. The twin is left as it was.
        OptimizeTransformHierarchy(*optimised.root, nullptr, 0);
        DirectorManager& director = GetDirectorManager();
        // Three steps of 1/60 s move the pose off the bind pose. One director advances both
        // animators, so they stand at the same time when their matrices are compared.
        for (int frame = 0; frame < 3; ++frame)
        {
            director.UpdateTime(kFrameStep, kFrameStep, 1.0f);
            director.RunPhase(3);
            director.RunPhase(4);
        }
    }

    // Builds the full hierarchy, then the avatar from it, then the animator, then the renderers.
    // The first call also creates the shared mesh and the second reuses it.
    Character MakeCharacter()
    {
        Character character;
        character.root = &CreateGameObject("Character", "Transform", nullptr);
        Transform& top = *character.root->QueryComponentTransform();
        dynamic_array<PPtr<Transform>> bones;
        std::vector<Transform*> placed;
        for (int b = 0; b < kBones; ++b)
        {
            Transform& bone = *CreateGameObject(BoneName(b).c_str(), "Transform", nullptr).QueryComponentTransform();
            // Bones are created in chain order, so the last one placed is the parent, except at b
            // = 0, 10, 20 and so on, where a new chain starts under the character's root.
            bone.SetParent(b % kChainLength == 0 ? &top : placed.back());
            // Only chain starts are moved sideways: bone 20 opens chain 2 and gets x = 0.6, while
            // bone 23 keeps x = 0.
            bone.SetLocalPosition(Vector3f(b % kChainLength == 0 ? 0.3f * float(b / kChainLength) : 0.0f, 0.2f, 0.0f));
            placed.push_back(&bone);
            bones.push_back(PPtr<Transform>(&bone));
        }
        // Must run before any frame is played: the bind poses are the inverse world matrices of
        // the bones as just placed. Entry b of the bind poses, of the hashes and of the bones list
        // all belong to bone b, so the three orders have to stay the same.
        if (mesh == nullptr)
        {
            mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
            std::vector<Matrix4x4f> bindposes;
            std::vector<uint32_t> hashes;
            for (int b = 0; b < kBones; ++b)
            {
                bindposes.push_back(placed[size_t(b)]->GetWorldToLocalMatrix());
                hashes.push_back(ComputeStringCRC32(BoneName(b).c_str()));
            }
            mesh->SetBindposes(bindposes.data(), bindposes.size());
            mesh->SetBonePathHashes(hashes.data(), hashes.size());
            // The same bone as SetRootBone(placed[0]) below, so the pose path and the transform
            // path measure from one root.
            mesh->SetRootBonePathHash(hashes[0]);
        }
        Avatar* avatar = static_cast<Avatar*>(Object::Produce(Avatar::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        // Built once the bones are parented but before the renderers' objects are added, so the
        // hierarchy it is given holds the root and the 50 bones only.
        AvatarBuilder::BuildAvatar(*avatar, *character.root, HumanDescription(), AvatarBuilder::kGeneric, AvatarBuilderOptions());
        character.animator = static_cast<Animator*>(AddComponent(*character.root, Animator::GetClassIDStatic(), nullptr, nullptr));
        character.animator->SetAvatar(avatar);
        character.animator->SetRuntimeAnimatorController(controller);
        // All renderers use the same mesh and bones; what grows with their number is the matrix
        // work being measured.
        for (int s = 0; s < kRenderers; ++s)
        {
            Tolva::GameObject& skin = CreateGameObject("Skin", "Transform", nullptr);
            skin.QueryComponentTransform()->SetParent(&top);
            SkinnedMeshRenderer* renderer =
                static_cast<SkinnedMeshRenderer*>(AddComponent(skin, SkinnedMeshRenderer::GetClassIDStatic(), nullptr, nullptr));
            renderer->SetMesh(mesh);
            renderer->SetBones(bones);
            renderer->SetRootBone(placed[0]);
            character.skins.push_back(renderer);
        }
        return character;
    }
};

Scene& GetScene()
{
    // Built on first use by whichever benchmark runs first, and both fetch it before their timed
    // loop, so the setup is not measured.
    static Scene scene;
    return scene;
}

// The task the per-frame skinning makes for an optimised renderer (which holds its mesh resolved).
SkinMatricesTask* MakeTask(SkinnedMeshRenderer& renderer, const Mesh& mesh, uint16_t root, Matrix4x4f* out)
{
    // A task serves one run: callers pass it straight to CalculateAnimatorSkinMatrices and do not
    // keep it, so each run makes a new one.
    SkinMatricesTask* task = static_cast<SkinMatricesTask*>(TOLVA_MALLOC(kMemTempJobAlloc, sizeof(SkinMatricesTask)));
    task->animator = renderer.GetAnimator();
    task->skeletonIndices = renderer.GetOptBoneIndices().data();
    task->rootIndex = root;
    // Relies on the renderer having exactly kBones optimised indices, which the benchmark checks
    // before the first task is made, and on out having room for as many matrices.
    task->count = kBones;
    task->meshData = mesh.AcquireSharedMeshData();
    task->plainPoses = false;
    task->outMatrices = out;
    return task;
}

uint16_t RootNode(SkinnedMeshRenderer& renderer)
{
    // Turns the mesh's root bone hash into a skeleton index, as a lookup of a single hash. It uses
    // the skinning interface without a test, so that must be known to exist before the call.
    uint16_t root = 0;
    uint32_t hash = renderer.GetMesh()->GetRootBonePathHash();
    GetISkinningAnimation()->MapBoneHashesToSkeletonIndices(*renderer.GetAnimator(), &hash, 1, &root);
    return root;
}

// The largest difference between the optimised character's matrices and the other's.
float Disagreement(Scene& scene)
{
    std::vector<Matrix4x4f> fromPose(kBones), fromTransforms(kBones);
    // One renderer of each character is enough, since the others have the same mesh, bones and
    // root.
    SkinnedMeshRenderer& optimised = *scene.optimised.skins[0];
    CalculateAnimatorSkinMatrices(MakeTask(optimised, *optimised.GetMesh(), RootNode(optimised), fromPose.data()));
    SkinnedMeshRenderer& plain = *scene.withTransforms.skins[0];
    // The root bone's inverse matrix makes the results relative to that bone, as the task's
    // rootIndex does for the pose, so the two sets can be compared element by element.
    plain.CalculateSkinningMatrices(plain.GetActualRootBone()->GetWorldToLocalMatrixNoScale(), fromTransforms.data(), kBones);
    float worst = 0.0f;
    for (int b = 0; b < kBones; ++b)
        for (int e = 0; e < 16; ++e)
            worst = std::fmax(worst, std::fabs(fromPose[size_t(b)][e] - fromTransforms[size_t(b)][e]));
    return worst;
}

void BM_SkinMatricesFromOptimisedAnimator(benchmark::State& state)
{
    Scene& scene = GetScene();
    // The order of the tests matters: Disagreement uses the skinning interface and assumes kBones
    // indices, so it runs only when the first two conditions have passed. The tolerance of 1e-4
    // leaves room for rounding between the two ways of calculating.
    if (GetISkinningAnimation() == nullptr || scene.optimised.skins[0]->GetOptBoneIndices().size() != size_t(kBones) ||
        Disagreement(scene) > 1e-4f)
    {
        state.SkipWithError("the optimised character's matrices do not match its twin's");
        return;
    }
    // One block of 50 matrices a renderer, 5000 in all; renderer 2 writes from element 100 on.
    std::vector<Matrix4x4f> out(size_t(kRenderers) * kBones);
    // Roots and meshes are looked up ahead so that the loop times only the making of the tasks and
    // their running.
    std::vector<uint16_t> roots;
    std::vector<const Mesh*> meshes;
    for (SkinnedMeshRenderer* renderer : scene.optimised.skins)
    {
        roots.push_back(RootNode(*renderer));
        meshes.push_back(renderer->GetMesh());
    }
    for (auto _ : state)
    {
        for (int r = 0; r < kRenderers; ++r)
            CalculateAnimatorSkinMatrices(MakeTask(*scene.optimised.skins[size_t(r)], *meshes[size_t(r)], roots[size_t(r)], &out[size_t(r) * kBones]));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_SkinMatricesFromOptimisedAnimator)->Unit(benchmark::kMicrosecond);

void BM_SkinMatricesFromTransforms(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::vector<Matrix4x4f> out(size_t(kRenderers) * kBones);
    for (auto _ : state)
    {
        for (int r = 0; r < kRenderers; ++r)
        {
            // The root's inverse matrix is fetched inside the loop for each renderer, so reading
            // the transforms is part of the measured cost.
            SkinnedMeshRenderer& renderer = *scene.withTransforms.skins[size_t(r)];
            renderer.CalculateSkinningMatrices(renderer.GetActualRootBone()->GetWorldToLocalMatrixNoScale(), &out[size_t(r) * kBones], kBones);
        }
        benchmark::DoNotOptimize(out.data());
    }
    // Counts renderers, not matrices or bones: 100 an iteration, as in the optimised case, so the
    // two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_SkinMatricesFromTransforms)->Unit(benchmark::kMicrosecond);
} // namespace
