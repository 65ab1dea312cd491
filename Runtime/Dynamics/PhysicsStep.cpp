/*
 * Runs the fixed physics step and smooths body transforms between steps. FixedUpdate records start
 * poses, starts the simulation, helps with jobs until the completion task has run, fetches the
 * results, writes poses to the transforms and only then processes the reports. Interpolate blends
 * from the recorded pose to the current one or projects the current one forward, and
 * ResetInterpolatedTransforms puts the transforms back on the bodies' poses. Two switches on the
 * manager, off while transforms are written, let Rigidbody tell these moves from a script's.
 */
#include "Runtime/Dynamics/PhysicsManager.h"

#include "External/PhysX/PhysicsKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/VehicleRegistry.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"

#include <atomic>
#include <cmath>

namespace
{
const ProfilerInformation gSimulateMarker("Physics.Simulate", kProfilerPhysics);
const ProfilerInformation gProcessingMarker("Physics.Processing", kProfilerPhysics);
const ProfilerInformation gFetchMarker("Physics.FetchResults", kProfilerPhysics);
const ProfilerInformation gUpdateBodiesMarker("Physics.UpdateBodies", kProfilerPhysics);
const ProfilerInformation gReportsMarker("Physics.ProcessReports", kProfilerPhysics);
const ProfilerInformation gEraseMarker("Physics.ExecuteDeferredTriggerErase", kProfilerPhysics);
const ProfilerInformation gInterpolationMarker("Physics.Interpolation", kProfilerPhysics);

// Runs once the step's work is done; the main thread works through jobs until then.
class CompletionTask : public KitTask
{
public:
    const char* GetName() const override { return "Completion Task"; }
    // The release store pairs with the acquire load in IsDone: whoever reads true also sees what
    // this thread wrote before.
    void Run() override { m_Done.store(true, std::memory_order_release); }
    void Prepare() { m_Done.store(false, std::memory_order_relaxed); }
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
private:
    std::atomic<bool> m_Done{false};
};

CompletionTask gCompletion;

// Interpolation and the write-back leave the transforms' own change handling out.
struct TransformMessagesOff
{
    explicit TransformMessagesOff(bool& enabled) : m_Enabled(enabled) { m_Enabled = false; }
    // Scopes on the same flag must not nest, because the end sets it to true and not back to its
    // former value.
    ~TransformMessagesOff() { m_Enabled = true; }
    bool& m_Enabled;
};
}

Quaternionf AngularVelocityToRotation(const Vector3f& angularVelocity, float time)
{
    const float theta = Magnitude(angularVelocity);
    // The threshold keeps the division by theta away from zero. A NaN speed fails the comparison
    // as well and yields the identity.
    if (theta > 0.00001f)
    {
        // Dividing the sine by theta normalises the axis in the same step. For (0, 0, 2) over 0.5
        // s, theta is 2, half is 0.5 and s is 0.4794 / 2 = 0.2397, so z becomes 0.4794 and w
        // 0.8776.
        const float half = theta * time * 0.5f;
        const float s = std::sin(half) / theta;
        const Quaternionf q(angularVelocity.x * s, angularVelocity.y * s, angularVelocity.z * s, std::cos(half));
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        if (length >= 0.00001f)
            return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
    }
    return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

void PhysicsManager::SetRigidbodyDepth(int depth, ListNode<Rigidbody>& node)
{
    if (depth >= kDepthLists - 1)
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
    // Depths past the end share the last list, where a parent is no longer sure to come before its
    // child.
    const int list = depth < 0 ? 0 : (depth >= kDepthLists ? kDepthLists - 1 : depth);
    node.RemoveFromList();
    m_DepthLists[list].push_back(node);
}

void PhysicsManager::AddInterpolation(ListNode<RigidbodyInterpolation>& node)
{
    node.RemoveFromList();
    m_Interpolated.push_back(node);
}

void PhysicsManager::FixedUpdate()
{
    ReportMeshColliderMessages();
    {
        ProfilerAutoSample sample(&gSimulateMarker);
        for (ListNode<RigidbodyInterpolation>& node : m_Interpolated)
        {
            RigidbodyInterpolation& record = *node.GetData();
            // The reset mark holds until the next step: a body teleported in between is skipped by
            // Interpolate until a new start pose is recorded here.
            record.reset = 0;
            // Only interpolation needs the pose from before the step; extrapolation works from the
            // current state alone.
            if (record.body->GetInterpolation() == Rigidbody::kInterpolate)
                record.body->GetPositionAndRotation(record.position, record.rotation);
        }
        const TimeManager* time = GetTimeManager();
        const float dt = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
        if (VehicleRegistry* vehicles = FindVehicleRegistry())
            vehicles->UpdateVehicles(dt);
        // The task is reused, so it has to be cleared before Simulate gets it; a true left from
        // the previous step would end the waiting loop at once.
        gCompletion.Prepare();
        GetDynamicsSDK().Simulate(GetDynamicsScene(), dt, &gCompletion);
    }
    {
        ProfilerAutoSample sample(&gProcessingMarker);
        // The kit's work runs as jobs; this thread runs them too until the completion task has run.
        while (!gCompletion.IsDone())
            ExecuteOneJobQueueJob();
    }
    {
        ProfilerAutoSample sample(&gFetchMarker);
        GetDynamicsSDK().FetchResults(GetDynamicsScene());
    }
    // The poses reach the transforms before the reports are processed, so code run by a report
    // finds the result of this step.
    UpdateBodies();
    {
        ProfilerAutoSample sample(&gReportsMarker);
        // A handler could otherwise destroy an object at once while records still to be processed
        // point to it.
        SetDisableImmediateDestruction(true);
        ProcessTriggerEnterExits();
        ProcessTriggerStays();
        ProcessContacts();
        ProcessJointBreaks();
        SetDisableImmediateDestruction(false);
    }
    {
        ProfilerAutoSample sample(&gEraseMarker);
        m_TriggerStays.ExecuteErase();
        m_TriggerOthers.ExecuteErase();
    }
}

void PhysicsManager::UpdateBodies()
{
    ProfilerAutoSample sample(&gUpdateBodiesMarker);
    PhysicsKit& kit = GetDynamicsSDK();
    TransformMessagesOff off(m_TransformMessagesEnabled);
    // The lists run from the shallowest depth down. Moving a parent carries its children along, so
    // a child written first would be pushed off its simulated pose afterwards.
    for (auto& list : m_DepthLists)
    {
        for (ListNode<Rigidbody>& node : list)
        {
            Rigidbody& body = *node.GetData();
            KitActor* actor = body.GetActor();
            if (actor == nullptr || kit.IsSleeping(*actor))
                continue;
            // This comes before the pose is read, because it corrects the actor, and before the
            // transform is written, because the transform supplies the values of the frozen axes.
            if (body.GetConstraints() != 0)
                body.ApplyConstraints();
            if (body.IsTransformDriven())
                continue;
            const KitPose pose = kit.GetGlobalPose(*actor);
            Tolva::GameObject& gameObject = body.GetGameObject();
            gameObject.QueryComponent<Transform>()->SetPositionAndRotationSafe(pose.p, pose.q);
            if (gameObject.WillHandleMessage(kDidVelocityChange))
            {
                // The message carries the address of this local copy, so a receiver must not keep
                // it, and changing it does not change the actor.
                Vector3f velocity = kit.GetLinearVelocity(*actor);
                MessageData data;
                data.SetPointer(&velocity, kVelocityChangeParameter);
                gameObject.SendMessageAny(kDidVelocityChange, data);
            }
        }
    }
}

void PhysicsManager::ResetInterpolatedTransforms()
{
    ProfilerAutoSample sample(&gInterpolationMarker);
    PhysicsKit& kit = GetDynamicsSDK();
    for (ListNode<RigidbodyInterpolation>& node : m_Interpolated)
    {
        Rigidbody& body = *node.GetData()->body;
        if (body.GetActor() == nullptr || kit.IsSleeping(*body.GetActor()))
            continue;
        Vector3f position;
        Quaternionf rotation;
        body.GetPositionAndRotation(position, rotation);
        body.GetGameObject().QueryComponent<Transform>()->SetPositionAndRotationSafeWithoutNotification(position, rotation);
    }
}

void PhysicsManager::Interpolate()
{
    ProfilerAutoSample sample(&gInterpolationMarker);
    const TimeManager* time = GetTimeManager();
    if (time == nullptr || m_Interpolated.empty())
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    TransformMessagesOff off(m_TransformMessagesEnabled);
    // With the first switch alone, kinematic and sleeping bodies would still react in
    // TransformChanged. This one stops the reaction for them too, so a smoothed pose is not fed
    // back into an actor.
    TransformMessagesOff bodiesOff(m_RigidbodyTransformMessagesEnabled);
    const float elapsed = float(time->GetCurTime()) - float(time->GetFixedTime());
    float t = time->GetFixedDeltaTime() > 0.0f ? elapsed / time->GetFixedDeltaTime() : 1.0f;
    // With a fixed step of 0.02 s and 0.015 s elapsed, t is 0.75: a quarter of the recorded pose
    // and three quarters of the current one. Only t is clamped; extrapolation uses elapsed as it
    // is.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    for (ListNode<RigidbodyInterpolation>& node : m_Interpolated)
    {
        const RigidbodyInterpolation& record = *node.GetData();
        Rigidbody& body = *record.body;
        KitActor* actor = body.GetActor();
        if (record.reset != 0 || actor == nullptr || kit.IsSleeping(*actor))
            continue;
        Vector3f position;
        Quaternionf rotation;
        body.GetPositionAndRotation(position, rotation);
        Transform& transform = *body.GetGameObject().QueryComponent<Transform>();
        if (body.GetInterpolation() == Rigidbody::kInterpolate)
        {
            transform.SetPositionAndRotationSafe(position * t + record.position * (1.0f - t), Slerp(record.rotation, rotation, t));
        }
        else if (body.GetInterpolation() == Rigidbody::kExtrapolate)
        {
            const Vector3f moved = position + kit.GetLinearVelocity(*actor) * elapsed;
            // The turn stands on the left because angular velocity is given in world space. At 5
            // units per second and 0.01 s elapsed, the position above has moved by 0.05.
            transform.SetPositionAndRotationSafe(moved, AngularVelocityToRotation(kit.GetAngularVelocity(*actor), elapsed) * rotation);
        }
    }
}
