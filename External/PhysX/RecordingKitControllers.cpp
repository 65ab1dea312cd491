// The recording kit's character controllers: records of their descriptions, each with an actor
// and one upright capsule shape of its own, moved by the whole displacement of a move.

#include "External/PhysX/RecordingKitText.h"
#include "External/PhysX/RecordingPhysicsKit.h"

#include <cmath>

using namespace RecordingKitText;

namespace
{
// A quarter turn about z: the half angle is 45 degrees, and its sine and cosine are both
// sqrt(0.5), about 0.7071. PhysX capsules lie along their own x axis, so this turn stands one up
// along y.
const Quaternionf kRecordingUpright(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));

// Nine significant digits are enough to tell any two floats apart, so log lines can be compared
// exactly. Finer digits of a wider component don't show.
std::string DescribePosition(const KitExtendedVec3& p)
{
    return Format("(%.9g %.9g %.9g)", p.x, p.y, p.z);
}
}

// CreateController calls this before it checks the description, so a null material has to be
// accepted here and prints as "none". Pointers for the report and the user data appear only as
// "set" or "none", since addresses would differ from run to run.
std::string DescribeKitControllerDesc(const KitCapsuleControllerDesc& d)
{
    return Format("type %d up (%g %g %g) slope %.9g contact %.9g step %.9g density %g scale %g growth %g wall %g jump %g "
                  "nonwalkable %d radius %.9g height %.9g position %s material %s report %s user %s climbing %d listener %d",
                  int(d.type), d.up.x, d.up.y, d.up.z, d.slopeLimit, d.contactOffset, d.stepOffset, d.density, d.scaleCoeff,
                  d.volumeGrowth, d.invisibleWallHeight, d.maxJumpHeight, d.nonWalkableMode, d.radius, d.height,
                  DescribePosition(d.position).c_str(),
                  d.material != nullptr ? Format("material#%d", RecordingPhysicsKit::Of(*d.material).id).c_str() : "none",
                  d.reportCallback != nullptr ? "set" : "none", d.userData != nullptr ? "set" : "none", int(d.climbingMode),
                  d.registerDeletionListener ? 1 : 0);
}

// A manager has no record: its handle is its running number cast to a pointer. Numbers start from
// the incremented counter, and the handle must only be cast back, not read through.
KitControllerManager* RecordingPhysicsKit::CreateControllerManager(KitScene&)
{
    ++m_ControllerManagers;
    Log(Format("CreateControllerManager -> manager#%d", m_ControllerManagers));
    return reinterpret_cast<KitControllerManager*>(intptr_t(m_ControllerManagers));
}

void RecordingPhysicsKit::ReleaseControllerManager(KitControllerManager& manager)
{
    // Turns the handle back into the number that CreateControllerManager put in it; controllers
    // store the same number.
    const int id = int(reinterpret_cast<intptr_t>(&manager));
    for (Controller& controller : m_Controllers)
    {
        // Controllers that were released one by one are passed over. The rest go together with
        // their actor and shapes, under the single log line below.
        if (controller.manager == id && !controller.released)
        {
            controller.released = true;
            controller.actor->released = true;
            for (Shape* shape : controller.actor->shapes)
                shape->released = true;
        }
    }
    Log(Format("ReleaseControllerManager manager#%d", id));
}

KitController* RecordingPhysicsKit::CreateController(KitControllerManager& manager, const KitCapsuleControllerDesc& desc)
{
    const int managerID = int(reinterpret_cast<intptr_t>(&manager));
    // Built before the checks so that a refused call and a successful one log the same text. The
    // outcome is appended outside Format, so it survives even when Format cuts a long description.
    const std::string call = Format("CreateController manager#%d %s", managerID, DescribeKitControllerDesc(desc).c_str());
    // The validity test has to come first, because the material is dereferenced further down
    // without a null check of its own.
    if ((m_Refusals & kRefuseController) != 0 || !desc.IsValid())
    {
        Log(call + " -> refused");
        return nullptr;
    }
    KitPose pose;
    pose.q = kRecordingUpright;
    // The actor's pose takes the position narrowed to float, while the stored description keeps it
    // as given.
    pose.p = Vector3f(float(desc.position.x), float(desc.position.y), float(desc.position.z));
    // MakeActor neither logs nor looks at the refusal bits, so kRefuseStaticActor has no effect on
    // controllers. The actor is a static one that is in the scene at once, so GetStatistics counts
    // it and RecreateScene refuses while it lives.
    Actor& actor = Of(*MakeActor(false, pose));
    actor.inScene = true;
    m_Shapes.emplace_back();
    Shape& shape = m_Shapes.back();
    shape.id = int(m_Shapes.size());
    shape.actor = &actor;
    // The description holds the full height of the cylindrical part and the geometry wants half.
    // Radius 0.5 and height 2 give a shape described as "capsule 0.5 1".
    shape.geometry = KitGeometry::Capsule(desc.radius, desc.height * 0.5f);
    shape.material = &Of(*desc.material);
    shape.flags = kKitShapeSimulation | kKitShapeSceneQuery;
    actor.shapes.push_back(&shape);
    m_Controllers.emplace_back();
    Controller& controller = m_Controllers.back();
    // The id is the record count after the insertion, so ids begin at 1. Released records stay in
    // place, and their numbers are not handed out again.
    controller.id = int(m_Controllers.size());
    controller.manager = managerID;
    controller.desc = desc;
    controller.actor = &actor;
    Log(call + Format(" -> controller#%d actor#%d shape#%d", controller.id, actor.id, shape.id));
    return reinterpret_cast<KitController*>(&controller);
}

// Only marks the records. The shape stays in the actor's list, so GetControllerShape can still
// find it afterwards.
void RecordingPhysicsKit::ReleaseController(KitController& handle)
{
    Controller& controller = Of(handle);
    controller.released = true;
    controller.actor->released = true;
    for (Shape* shape : controller.actor->shapes)
        shape->released = true;
    Log(Format("ReleaseController controller#%d", controller.id));
}

KitShape* RecordingPhysicsKit::GetControllerShape(const KitController& controller) const
{
    const Controller& c = *reinterpret_cast<const Controller*>(&controller);
    // The shape made by CreateController is the first in the list. The list must not be empty
    // here, so the shape must not have been detached from the actor.
    return reinterpret_cast<KitShape*>(c.actor->shapes.front());
}

void* RecordingPhysicsKit::GetControllerUserData(const KitController& controller) const
{
    return reinterpret_cast<const Controller*>(&controller)->desc.userData;
}

// Changes the stored description only; the shape's geometry keeps the radius it was created with.
// The height setter works the same way.
void RecordingPhysicsKit::SetControllerRadius(KitController& controller, float radius)
{
    Of(controller).desc.radius = radius;
    Log(Format("SetControllerRadius controller#%d %.9g", Of(controller).id, radius));
}

void RecordingPhysicsKit::SetControllerHeight(KitController& controller, float height)
{
    Of(controller).desc.height = height;
    Log(Format("SetControllerHeight controller#%d %.9g", Of(controller).id, height));
}

void RecordingPhysicsKit::SetControllerStepOffset(KitController& controller, float offset)
{
    Of(controller).desc.stepOffset = offset;
    Log(Format("SetControllerStepOffset controller#%d %.9g", Of(controller).id, offset));
}

void RecordingPhysicsKit::SetControllerContactOffset(KitController& controller, float offset)
{
    Of(controller).desc.contactOffset = offset;
    Log(Format("SetControllerContactOffset controller#%d %.9g", Of(controller).id, offset));
}

// Moves the described position without touching the actor, whose GetGlobalPose still gives the
// pose from creation.
void RecordingPhysicsKit::SetControllerPosition(KitController& controller, const KitExtendedVec3& position)
{
    Of(controller).desc.position = position;
    Log(Format("SetControllerPosition controller#%d %s", Of(controller).id, DescribePosition(position).c_str()));
}

KitExtendedVec3 RecordingPhysicsKit::GetControllerPosition(const KitController& controller) const
{
    return reinterpret_cast<const Controller*>(&controller)->desc.position;
}

void RecordingPhysicsKit::InvalidateControllerCache(KitController& controller)
{
    Log(Format("InvalidateControllerCache controller#%d", Of(controller).id));
}

uint32_t RecordingPhysicsKit::MoveController(KitController& handle, const Vector3f& displacement, float minDistance, float elapsedTime,
                                             const KitControllerFilters& filters, const void* obstacles)
{
    Controller& controller = Of(handle);
    // A null filterData is logged as the words of a default KitFilterData.
    const KitFilterData data = filters.filterData != nullptr ? *filters.filterData : KitFilterData();
    // Logged before the reports go out, so calls that a report makes back into the kit follow this
    // entry. The distance, time, filters and obstacles are recorded here and do not affect the
    // move.
    Log(Format("MoveController controller#%d (%.9g %.9g %.9g) min %.9g elapsed %.9g filter (%u %u %u %u) flags %u callback %s cct %s "
               "obstacles %s -> %u",
               controller.id, displacement.x, displacement.y, displacement.z, minDistance, elapsedTime, data.word0, data.word1, data.word2,
               data.word3, filters.filterFlags, filters.filterCallback != nullptr ? "set" : "none",
               filters.cctFilterCallback != nullptr ? "set" : "none", obstacles != nullptr ? "set" : "none", answeredMoveFlags));
    // Nothing blocks the move: from (0, 1, 0), a displacement of (0.5, 0, 0) ends at (0.5, 1, 0).
    // It happens before the reports, so a report that asks for the position gets the new one.
    controller.desc.position.x += displacement.x;
    controller.desc.position.y += displacement.y;
    controller.desc.position.z += displacement.z;
    if (KitControllerHitReport* report = controller.desc.reportCallback)
    {
        // Each hit is a copy, so the controller is filled in without changing the answered list.
        // That list isn't emptied, and the next move reports the same hits again.
        for (KitControllerHit hit : answeredControllerHits)
        {
            hit.controller = &handle;
            // A hit that names another controller goes to OnControllerHit; the others are shape
            // hits.
            if (hit.other != nullptr)
                report->OnControllerHit(hit);
            else
                report->OnShapeHit(hit);
        }
    }
    return answeredMoveFlags;
}
