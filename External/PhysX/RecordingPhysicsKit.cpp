/*
 * Stands in for a physics engine by keeping plain records and a text log instead of simulating.
 * The create methods append a record and return its address as an opaque handle, which Of turns
 * back into the record; releasing only marks it, so handles and ids stay usable. Setters store a
 * value and mostly log it, while geometric queries return answers that were put in beforehand. A
 * step goes from Simulate, through the dispatcher if there is one, to FetchResults, which delivers
 * the queued contacts, triggers and joint breaks.
 */
#include "External/PhysX/RecordingPhysicsKit.h"

#include "External/PhysX/RecordingKitText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace RecordingKitText
{
// The result holds at most 511 characters; vsnprintf cuts the rest and still terminates the text.
// Callers with text that may grow long therefore append to a std::string outside this function.
std::string Format(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    return text;
}

// Uses %g, which gives six significant digits: 0.70710678 prints as 0.707107. Two poses that
// differ only beyond that produce the same log text.
std::string DescribePose(const KitPose& pose)
{
    return Format("(%g %g %g %g) (%g %g %g)", pose.q.x, pose.q.y, pose.q.z, pose.q.w, pose.p.x, pose.p.y, pose.p.z);
}
}

using namespace RecordingKitText;

namespace
{
// The two overloads let the SetMaterialValue template print a float or an int without knowing
// which it has.
std::string ValueText(float value) { return Format("%.9g", value); }
std::string ValueText(int value)   { return Format("%d", value); }

// Works on any record type with a released member. Released records remain in the deque, so its
// size alone would count too many.
template<class Record>
int CountLive(const std::deque<Record>& records)
{
    return int(std::count_if(records.begin(), records.end(), [](const Record& record) { return !record.released; }));
}
}

// Also used inside log lines, so each form is short and fixed. A unit sphere, for example, gives
// "sphere 1".
std::string DescribeKitGeometry(const KitGeometry& geometry)
{
    switch (geometry.type)
    {
        case kKitGeometryBox:
            return Format("box %.9g %.9g %.9g", geometry.halfExtents.x, geometry.halfExtents.y, geometry.halfExtents.z);
        case kKitGeometryCapsule:
            return Format("capsule %.9g %.9g", geometry.radius, geometry.halfHeight);
        case kKitGeometrySphere:
            return Format("sphere %.9g", geometry.radius);
        // The three mesh kinds share one layout and differ only in the first word. A missing mesh
        // prints as mesh#0, which no real mesh can have, because ids begin at 1.
        case kKitGeometryConvexMesh:
        case kKitGeometryTriangleMesh:
        case kKitGeometryHeightField:
            return Format("%s mesh#%d scale %.9g %.9g %.9g flags %u",
                          geometry.type == kKitGeometryConvexMesh ? "convex" : geometry.type == kKitGeometryTriangleMesh ? "triangle" : "heightfield",
                          geometry.mesh != nullptr ? RecordingPhysicsKit::Of(*geometry.mesh).id : 0, geometry.meshScale.x,
                          geometry.meshScale.y, geometry.meshScale.z, geometry.meshFlags);
        default:
            return Format("geometry %d", int(geometry.type));
    }
}

RecordingPhysicsKit::RecordingPhysicsKit()
{
    // The default material has to be the first record: GetDefaultMaterial returns the front one,
    // and ReleaseMaterial recognises it by that place. The first material created later is
    // therefore material#2.
    m_Materials.emplace_back();
    Material& material = m_Materials.back();
    material.id = 1;
    material.values.staticFriction = 0.6f;
    material.values.dynamicFriction = 0.6f;
}

// The started step: its task, run by the dispatcher (or by FetchResults without one), runs the
// completion task after it.
struct RecordingPhysicsKit::StepTask : KitTask
{
    // Not owned by the step, and null when the caller wants no completion.
    KitTask* completion = nullptr;
    // Tells FetchResults whether the dispatcher has already run the step, so that it isn't run
    // twice.
    bool ran = false;
    const char* GetName() const override { return "Simulate"; }
    void Run() override
    {
        // Set before the completion task runs, so the step already counts as run when the
        // completion starts.
        ran = true;
        if (completion != nullptr)
        {
            // Run comes before Release: after its release, the completion task may no longer be
            // there to use.
            completion->Run();
            completion->Release();
        }
    }
};

// Defined here, after StepTask is complete, so that the step still held by m_Step can be deleted.
RecordingPhysicsKit::~RecordingPhysicsKit() = default;

// Compares whole entries, so "AddActor actor#1" can match but "AddActor" alone can't. The numbers
// must be written with the same format as in the log.
bool RecordingPhysicsKit::Called(const std::string& call) const
{
    return std::find(m_Calls.begin(), m_Calls.end(), call) != m_Calls.end();
}

// A controller's actor and shape are ordinary records too, so they are included in these counts.
int RecordingPhysicsKit::LiveActorCount() const { return CountLive(m_Actors); }
int RecordingPhysicsKit::LiveShapeCount() const { return CountLive(m_Shapes); }
int RecordingPhysicsKit::LiveMeshCount() const  { return CountLive(m_Meshes); }

// The kit has a single scene, and its handle is the address of a member. That is why the methods
// below that take a KitScene ignore which one they get.
KitScene* RecordingPhysicsKit::GetScene()
{
    return reinterpret_cast<KitScene*>(&m_Scene);
}

void RecordingPhysicsKit::AddActor(KitScene&, KitActor& actor)
{
    Of(actor).inScene = true;
    Log(Format("AddActor actor#%d", Of(actor).id));
}

// The shared step behind both actor kinds and the controllers. It leaves refusals and logging to
// the callers, and the new actor isn't placed in the scene here.
KitActor* RecordingPhysicsKit::MakeActor(bool dynamic, const KitPose& pose)
{
    // Growing a deque at its end leaves existing elements where they are. Handles and the pointers
    // between records rely on that.
    m_Actors.emplace_back();
    Actor& actor = m_Actors.back();
    actor.id = int(m_Actors.size());
    actor.dynamic = dynamic;
    actor.pose = pose;
    return reinterpret_cast<KitActor*>(&actor);
}

// The actor exists outside the scene until AddActor, so GetStatistics doesn't count it yet. A
// refused call adds no record and uses no id.
KitActor* RecordingPhysicsKit::CreateStaticActor(const KitPose& pose)
{
    if ((m_Refusals & kRefuseStaticActor) != 0)
    {
        Log("CreateStaticActor " + DescribePose(pose) + " -> refused");
        return nullptr;
    }
    KitActor* actor = MakeActor(false, pose);
    Log(Format("CreateStaticActor %s -> actor#%d", DescribePose(pose).c_str(), Of(*actor).id));
    return actor;
}

KitActor* RecordingPhysicsKit::CreateDynamicActor(const KitPose& pose)
{
    if ((m_Refusals & kRefuseDynamicActor) != 0)
    {
        Log("CreateDynamicActor " + DescribePose(pose) + " -> refused");
        return nullptr;
    }
    KitActor* actor = MakeActor(true, pose);
    Log(Format("CreateDynamicActor %s -> actor#%d", DescribePose(pose).c_str(), Of(*actor).id));
    return actor;
}

void RecordingPhysicsKit::ReleaseActor(KitActor& handle)
{
    Actor& actor = Of(handle);
    // The shapes have to be marked before the list is cleared, because the list is how the actor
    // reaches them.
    for (Shape* shape : actor.shapes)
        shape->released = true;
    actor.shapes.clear();
    actor.released = true;
    // Taken out of the scene as well, so IsSleeping reports true for it from now on.
    actor.inScene = false;
    Log(Format("ReleaseActor actor#%d", actor.id));
}

bool RecordingPhysicsKit::IsDynamic(const KitActor& actor) const                { return Of(actor).dynamic; }
bool RecordingPhysicsKit::IsInScene(const KitActor& actor) const                { return Of(actor).inScene; }
void RecordingPhysicsKit::SetActorUserData(KitActor& actor, void* data)         { Of(actor).userData = data; }
void* RecordingPhysicsKit::GetActorUserData(const KitActor& actor) const        { return Of(actor).userData; }
KitPose RecordingPhysicsKit::GetGlobalPose(const KitActor& actor) const         { return Of(actor).pose; }
uint32_t RecordingPhysicsKit::GetRigidBodyFlags(const KitActor& actor) const    { return Of(actor).rigidBodyFlags; }
float RecordingPhysicsKit::GetMass(const KitActor& actor) const                 { return Of(actor).mass; }

// Takes effect at once, without waiting for a step. The wake argument is only logged; the sleeping
// state doesn't change.
void RecordingPhysicsKit::SetGlobalPose(KitActor& actor, const KitPose& pose, bool wake)
{
    Of(actor).pose = pose;
    Log(Format("SetGlobalPose actor#%d %s wake %d", Of(actor).id, DescribePose(pose).c_str(), int(wake)));
}

void RecordingPhysicsKit::SetRigidBodyFlag(KitActor& actor, KitRigidBodyFlag flag, bool on)
{
    uint32_t& flags = Of(actor).rigidBodyFlags;
    // Switching on a flag that is already set changes nothing, but the call is still logged.
    flags = on ? (flags | flag) : (flags & ~uint32_t(flag));
    Log(Format("SetRigidBodyFlag actor#%d %d %d", Of(actor).id, int(flag), int(on)));
}

void RecordingPhysicsKit::WakeUp(KitActor& actor)
{
    Of(actor).sleeping = false;
    Log(Format("WakeUp actor#%d", Of(actor).id));
}

void RecordingPhysicsKit::DetachShape(KitActor& handle, KitShape& shapeHandle, bool wakeOnLostTouch)
{
    Actor& actor = Of(handle);
    Shape& shape = Of(shapeHandle);
    // remove closes the gap and erase trims the end, so the other shapes keep their order for
    // GetShapes. A shape that isn't in the list leaves the list as it was.
    actor.shapes.erase(std::remove(actor.shapes.begin(), actor.shapes.end(), &shape), actor.shapes.end());
    // Detaching also ends the shape's life in the counts. Its record stays, and GetShapeActor
    // gives null from here on.
    shape.released = true;
    shape.actor = nullptr;
    Log(Format("DetachShape actor#%d shape#%d wake %d", actor.id, shape.id, int(wakeOnLostTouch)));
}

void RecordingPhysicsKit::SetMassAndUpdateInertia(KitActor& handle, float mass, const Vector3f* centre)
{
    Actor& actor = Of(handle);
    actor.mass = mass;
    // A null centre keeps the present centre of mass and logs the shorter text. With a centre,
    // only the position of the mass frame changes and its rotation stays. The stored inertia is
    // not recomputed in either case.
    if (centre != nullptr)
    {
        actor.massFrame.p = *centre;
        Log(Format("SetMassAndUpdateInertia actor#%d %.9g centre %g %g %g", actor.id, mass, centre->x, centre->y, centre->z));
    }
    else
    {
        Log(Format("SetMassAndUpdateInertia actor#%d %.9g", actor.id, mass));
    }
}

KitShape* RecordingPhysicsKit::CreateShape(KitActor& actorHandle, const KitGeometry& geometry, KitMaterial& material, uint32_t flags)
{
    Actor& actor = Of(actorHandle);
    // Describes the request before the refusal test, so both outcomes start with the same text.
    const std::string call = Format("CreateShape actor#%d %s material#%d flags 0x%X", actor.id, DescribeKitGeometry(geometry).c_str(),
                                    Of(material).id, flags);
    if ((m_Refusals & kRefuseShape) != 0)
    {
        Log(call + " -> refused");
        return nullptr;
    }
    m_Shapes.emplace_back();
    Shape& shape = m_Shapes.back();
    shape.id = int(m_Shapes.size());
    // The link goes both ways: the shape points to its actor, and the actor lists the shape.
    // DetachShape has to undo both.
    shape.actor = &actor;
    shape.geometry = geometry;
    shape.material = &Of(material);
    shape.flags = flags;
    actor.shapes.push_back(&shape);
    Log(call + Format(" -> shape#%d", shape.id));
    return reinterpret_cast<KitShape*>(&shape);
}

void RecordingPhysicsKit::SetShapeUserData(KitShape& shape, void* data)         { Of(shape).userData = data; }
void* RecordingPhysicsKit::GetShapeUserData(const KitShape& shape) const        { return Of(shape).userData; }
KitGeometry RecordingPhysicsKit::GetGeometry(const KitShape& shape) const       { return Of(shape).geometry; }
uint32_t RecordingPhysicsKit::GetShapeFlags(const KitShape& shape) const        { return Of(shape).flags; }
KitFilterData RecordingPhysicsKit::GetSimulationFilterData(const KitShape& shape) const { return Of(shape).simulation; }
KitFilterData RecordingPhysicsKit::GetQueryFilterData(const KitShape& shape) const      { return Of(shape).query; }
float RecordingPhysicsKit::GetContactOffset(const KitShape& shape) const        { return Of(shape).contactOffset; }
KitPose RecordingPhysicsKit::GetLocalPose(const KitShape& shape) const          { return Of(shape).localPose; }

// Null once the shape has been detached. After ReleaseActor the shape still names its released
// actor.
KitActor* RecordingPhysicsKit::GetShapeActor(const KitShape& shape) const
{
    return reinterpret_cast<KitActor*>(Of(shape).actor);
}

KitMaterial* RecordingPhysicsKit::GetMaterial(const KitShape& shape) const
{
    return reinterpret_cast<KitMaterial*>(Of(shape).material);
}

// The new geometry replaces the old one entirely. Its mesh, if it has one, is neither retained nor
// released here.
void RecordingPhysicsKit::SetGeometry(KitShape& shape, const KitGeometry& geometry)
{
    Of(shape).geometry = geometry;
    Log(Format("SetGeometry shape#%d %s", Of(shape).id, DescribeKitGeometry(geometry).c_str()));
}

void RecordingPhysicsKit::SetShapeFlags(KitShape& shape, uint32_t flags)
{
    Of(shape).flags = flags;
    Log(Format("SetShapeFlags shape#%d 0x%X", Of(shape).id, flags));
}

void RecordingPhysicsKit::SetSimulationFilterData(KitShape& shape, const KitFilterData& data)
{
    Of(shape).simulation = data;
    // The second word is printed in decimal and the others in hexadecimal, so four words of 16
    // read "0x10 16 0x10 0x10". Expected log texts must follow this, for the query data as well.
    Log(Format("SetSimulationFilterData shape#%d 0x%X %u 0x%X 0x%X", Of(shape).id, data.word0, data.word1, data.word2, data.word3));
}

void RecordingPhysicsKit::SetQueryFilterData(KitShape& shape, const KitFilterData& data)
{
    Of(shape).query = data;
    Log(Format("SetQueryFilterData shape#%d 0x%X %u 0x%X 0x%X", Of(shape).id, data.word0, data.word1, data.word2, data.word3));
}

void RecordingPhysicsKit::SetMaterial(KitShape& shape, KitMaterial& material)
{
    // Only the pointer changes: the former material isn't released, and neither live count is
    // affected.
    Of(shape).material = &Of(material);
    Log(Format("SetMaterial shape#%d material#%d", Of(shape).id, Of(material).id));
}

void RecordingPhysicsKit::SetRestOffset(KitShape& shape, float offset)
{
    Of(shape).restOffset = offset;
    Log(Format("SetRestOffset shape#%d %.9g", Of(shape).id, offset));
}

void RecordingPhysicsKit::SetContactOffset(KitShape& shape, float offset)
{
    Of(shape).contactOffset = offset;
    Log(Format("SetContactOffset shape#%d %.9g", Of(shape).id, offset));
}

void RecordingPhysicsKit::SetLocalPose(KitShape& shape, const KitPose& pose)
{
    Of(shape).localPose = pose;
    Log(Format("SetLocalPose shape#%d %s", Of(shape).id, DescribePose(pose).c_str()));
}

KitMaterial* RecordingPhysicsKit::CreateMaterial(float staticFriction, float dynamicFriction, float restitution)
{
    const std::string call = Format("CreateMaterial %.9g %.9g %.9g", staticFriction, dynamicFriction, restitution);
    // The limit applies to live materials, so releasing one makes room for another. Ids come from
    // the number of records and keep rising even so.
    if ((m_Refusals & kRefuseMaterial) != 0 || m_LiveMaterials >= kMaxMaterials)
    {
        Log(call + " -> refused");
        return nullptr;
    }
    m_Materials.emplace_back();
    Material& material = m_Materials.back();
    material.id = int(m_Materials.size());
    material.values.staticFriction = staticFriction;
    material.values.dynamicFriction = dynamicFriction;
    material.values.restitution = restitution;
    ++m_LiveMaterials;
    Log(call + Format(" -> material#%d", material.id));
    return reinterpret_cast<KitMaterial*>(&material);
}

void RecordingPhysicsKit::ReleaseMaterial(KitMaterial& material)
{
    // A second release, or a release of the default material, leaves the count alone; otherwise it
    // would drop too far and let in more materials than the limit. The call is logged either way.
    if (!Of(material).released && &Of(material) != &m_Materials.front())
    {
        Of(material).released = true;
        --m_LiveMaterials;
    }
    Log(Format("ReleaseMaterial material#%d", Of(material).id));
}

KitMaterial* RecordingPhysicsKit::GetDefaultMaterial()
{
    return reinterpret_cast<KitMaterial*>(&m_Materials.front());
}

int RecordingPhysicsKit::GetMaterialCount() const
{
    return m_LiveMaterials;
}

// One body for all five setters: the member pointer selects the field, and its type must agree
// with the value's, float or int. The name is passed as text, so it has to match the calling
// method for log lookups to work.
template<class T>
void RecordingPhysicsKit::SetMaterialValue(KitMaterial& material, T KitMaterialValues::*field, const char* call, T value)
{
    Of(material).values.*field = value;
    Log(Format("%s material#%d %s", call, Of(material).id, ValueText(value).c_str()));
}

void RecordingPhysicsKit::SetDynamicFriction(KitMaterial& m, float v)     { SetMaterialValue(m, &KitMaterialValues::dynamicFriction, "SetDynamicFriction", v); }
void RecordingPhysicsKit::SetStaticFriction(KitMaterial& m, float v)      { SetMaterialValue(m, &KitMaterialValues::staticFriction, "SetStaticFriction", v); }
void RecordingPhysicsKit::SetRestitution(KitMaterial& m, float v)         { SetMaterialValue(m, &KitMaterialValues::restitution, "SetRestitution", v); }
void RecordingPhysicsKit::SetFrictionCombineMode(KitMaterial& m, int v)   { SetMaterialValue(m, &KitMaterialValues::frictionCombine, "SetFrictionCombineMode", v); }
void RecordingPhysicsKit::SetRestitutionCombineMode(KitMaterial& m, int v) { SetMaterialValue(m, &KitMaterialValues::restitutionCombine, "SetRestitutionCombineMode", v); }

// Returns a copy, so a caller's values don't follow later setters, unlike those from
// GetJointValues.
KitMaterialValues RecordingPhysicsKit::GetMaterialValues(const KitMaterial& material) const
{
    return Of(material).values;
}

// The point and index arrays are not read, so only the counts decide whether the mesh is accepted,
// and only the counts are kept.
KitMesh* RecordingPhysicsKit::CreateTriangleMesh(const Vector3f*, int pointCount, const uint32_t*, int triangleCount)
{
    const std::string call = Format("CreateTriangleMesh %d %d", pointCount, triangleCount);
    if ((m_Refusals & kRefuseMesh) != 0 || pointCount <= 0 || triangleCount <= 0)
    {
        Log(call + " -> refused");
        return nullptr;
    }
    m_Meshes.emplace_back();
    Mesh& mesh = m_Meshes.back();
    mesh.id = int(m_Meshes.size());
    mesh.pointCount = pointCount;
    mesh.triangleCount = triangleCount;
    Log(call + Format(" -> mesh#%d", mesh.id));
    return reinterpret_cast<KitMesh*>(&mesh);
}

KitMesh* RecordingPhysicsKit::CreateConvexMesh(const Vector3f*, int pointCount)
{
    const std::string call = Format("CreateConvexMesh %d", pointCount);
    // Four points are the fewest that can enclose a volume, as in a tetrahedron, so three are
    // refused.
    if ((m_Refusals & kRefuseMesh) != 0 || pointCount < 4)
    {
        Log(call + " -> refused");
        return nullptr;
    }
    m_Meshes.emplace_back();
    Mesh& mesh = m_Meshes.back();
    mesh.id = int(m_Meshes.size());
    mesh.convex = true;
    mesh.pointCount = pointCount;
    Log(call + Format(" -> mesh#%d", mesh.id));
    return reinterpret_cast<KitMesh*>(&mesh);
}

KitMesh* RecordingPhysicsKit::CreateHeightField(const KitHeightFieldDesc& desc)
{
    const std::string call = Format("CreateHeightField %d x %d tess %d thickness %.9g edge %.9g", desc.rows, desc.columns,
                                    int(desc.tessellationFlag), desc.thickness, desc.convexEdgeThreshold);
    // Two rows and two columns are the least that form a cell. The samples must be present but are
    // not copied.
    if ((m_Refusals & kRefuseMesh) != 0 || desc.rows < 2 || desc.columns < 2 || desc.samples == nullptr)
    {
        Log(call + " -> refused");
        return nullptr;
    }
    m_Meshes.emplace_back();
    Mesh& mesh = m_Meshes.back();
    mesh.id = int(m_Meshes.size());
    mesh.rows = desc.rows;
    mesh.columns = desc.columns;
    Log(call + Format(" -> mesh#%d", mesh.id));
    return reinterpret_cast<KitMesh*>(&mesh);
}

bool RecordingPhysicsKit::ModifyHeightField(KitMesh& field, int startColumn, int startRow, const KitHeightFieldDesc& block, bool shrinkBounds)
{
    const Mesh& mesh = Of(field);
    // The parameters come column first, but the text gives the row first: startColumn 2 and
    // startRow 5 log as "row 5 column 2".
    std::string call = Format("ModifyHeightField mesh#%d row %d column %d %d x %d shrink %d", mesh.id, startRow, startColumn, block.rows,
                              block.columns, int(shrinkBounds));
    // The start is checked for being nonnegative before it is subtracted, and subtracting avoids
    // the overflow that start plus size could have. In a field of 4 rows, a block starting at row
    // 3 fits with 1 row, since 1 <= 1, but not with 2.
    const bool inside = block.samples != nullptr && startRow >= 0 && startColumn >= 0 && block.rows >= 0 && block.columns >= 0 &&
                        block.rows <= mesh.rows - startRow && block.columns <= mesh.columns - startColumn;
    if (!inside)
    {
        Log(call + " -> refused");
        return false;
    }
    // The samples are added one at a time to the string, so the limit in Format applies to each
    // number and not to the whole list. They live only in the log; the mesh keeps none. An empty
    // block is accepted and adds nothing.
    for (int i = 0; i < block.rows * block.columns; ++i)
        call += Format(" %d", int(block.samples[i]));
    Log(call);
    return true;
}

void RecordingPhysicsKit::ReleaseMesh(KitMesh& mesh)
{
    Of(mesh).released = true;
    Log(Format("ReleaseMesh mesh#%d", Of(mesh).id));
}

// The answer is the same for every geometry, pose and inflation; the log is where the arguments
// can be checked.
KitBounds RecordingPhysicsKit::GetWorldBounds(const KitGeometry& geometry, const KitPose& pose, float inflation) const
{
    Log(Format("GetWorldBounds %s %s %.9g", DescribeKitGeometry(geometry).c_str(), DescribePose(pose).c_str(), inflation));
    return answeredBounds;
}

int RecordingPhysicsKit::Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, const KitGeometry& geometry,
                                 const KitPose& pose, uint32_t hitFlags, int maxHits, KitRaycastHit* hits, bool anyHit) const
{
    Log(Format("Raycast (%g %g %g) (%g %g %g) %.9g %s %s 0x%X %d %d", origin.x, origin.y, origin.z, direction.x, direction.y, direction.z,
               maxDistance, DescribeKitGeometry(geometry).c_str(), DescribePose(pose).c_str(), hitFlags, maxHits, int(anyHit)));
    // Writes no more than the caller has room for: with three answered hits and maxHits 1, the
    // first is copied and 1 is returned. The ray and anyHit don't influence the choice.
    const int count = std::min(maxHits, int(answeredHits.size()));
    for (int i = 0; i < count; ++i)
        hits[i] = answeredHits[size_t(i)];
    return count;
}

// ---- Scene ----------------------------------------------------------------------------------

void RecordingPhysicsKit::SetGravity(KitScene&, const Vector3f& gravity)
{
    m_Gravity = gravity;
    Log(Format("SetGravity %g %g %g", gravity.x, gravity.y, gravity.z));
}

Vector3f RecordingPhysicsKit::GetGravity(const KitScene&) const { return m_Gravity; }

void RecordingPhysicsKit::SetBounceThreshold(KitScene&, float speed)
{
    m_BounceThreshold = speed;
    Log("SetBounceThreshold " + ValueText(speed));
}

float RecordingPhysicsKit::GetBounceThreshold(const KitScene&) const { return m_BounceThreshold; }
// These three keep a pointer without owning it and write no log entry. Null removes the listener
// or dispatcher.
void RecordingPhysicsKit::SetFilter(KitScene&, KitFilter* filter) { m_Filter = filter; }
void RecordingPhysicsKit::SetSimulationEvents(KitScene&, KitSimulationEvents* events) { m_Events = events; }
void RecordingPhysicsKit::SetDispatcher(KitScene&, KitDispatcher* dispatcher) { m_Dispatcher = dispatcher; }

void RecordingPhysicsKit::Simulate(KitScene&, float dt, KitTask* completion)
{
    // Logged before the step is submitted, because a dispatcher may run it, with its completion,
    // inside SubmitTask.
    Log("Simulate " + ValueText(dt));
    m_Step.reset(new StepTask());
    // Must be set before SubmitTask for the same reason: a step run at once would otherwise find
    // no completion.
    m_Step->completion = completion;
    // Without a dispatcher the step simply waits, and FetchResults runs it.
    if (m_Dispatcher != nullptr)
        m_Dispatcher->SubmitTask(*m_Step);
}

bool RecordingPhysicsKit::FetchResults(KitScene&)
{
    // With no step started there is nothing to fetch, so nothing is logged and the queued reports
    // stay for a later step.
    if (m_Step == nullptr)
        return false;
    if (!m_Step->ran)
        m_Step->Run();
    // The step is gone before any event goes out, so a listener that calls FetchResults again gets
    // false.
    m_Step.reset();
    ++m_Steps;
    Log("FetchResults");
    std::vector<KitContactPair> contacts;
    std::vector<KitTriggerPair> triggers;
    // The queues are emptied into locals first. Each report is thus delivered once, and a listener
    // may queue new ones for the next step without disturbing the arrays being delivered. With no
    // listener the reports are dropped.
    contacts.swap(reportedContacts);
    triggers.swap(reportedTriggers);
    if (m_Events != nullptr)
    {
        if (!contacts.empty())
            m_Events->OnContact(contacts.data(), int(contacts.size()));
        if (!triggers.empty())
            m_Events->OnTrigger(triggers.data(), int(triggers.size()));
    }
    // Contact points are kept until the contact events have been delivered, and only then cleared.
    reportedPoints.clear();
    std::vector<KitJoint*> breaks;
    breaks.swap(reportedBreaks);
    // The joints are marked broken before the listener is told, so it sees the flag already set.
    // The marking happens even when there is no listener.
    for (KitJoint* joint : breaks)
        Of(*joint).values.constraintFlags |= kKitConstraintBroken;
    if (m_Events != nullptr && !breaks.empty())
        m_Events->OnConstraintBreak(breaks.data(), int(breaks.size()));
    return true;
}

// Only an empty scene can be recreated. Released actors and those never added don't stand in the
// way, but a live controller does, through its static actor.
bool RecordingPhysicsKit::RecreateScene(KitScene& scene)
{
    const KitStatistics statistics = GetStatistics(scene);
    if (statistics.dynamic > 0 || statistics.statics > 0)
    {
        Log("RecreateScene -> refused");
        return false;
    }
    // Returns the scene's settings to these values and drops the pointers. The gravity, filter,
    // events and dispatcher have to be set again afterwards. Actor, shape and mesh records are
    // untouched.
    m_Gravity = Vector3f(0.0f, 0.0f, 0.0f);
    m_BounceThreshold = 2.0f;
    m_Filter = nullptr;
    m_Events = nullptr;
    m_Dispatcher = nullptr;
    Log("RecreateScene");
    return true;
}

// Leaves the filter data as it is and only records that filtering was asked to start afresh.
void RecordingPhysicsKit::ResetFiltering(KitScene&, KitActor& actor)
{
    Log(Format("ResetFiltering actor#%d", Of(actor).id));
}

// ---- Dynamic actors -------------------------------------------------------------------------

namespace
{
std::string VectorText(const Vector3f& v) { return Format("%.9g %.9g %.9g", v.x, v.y, v.z); }
}

// The inertia stays as it was, so a caller that wants both changed has to set both.
void RecordingPhysicsKit::SetMass(KitActor& actor, float mass)
{
    Of(actor).mass = mass;
    Log(Format("SetMass actor#%d %s", Of(actor).id, ValueText(mass).c_str()));
}

void RecordingPhysicsKit::SetMassSpaceInertiaTensor(KitActor& actor, const Vector3f& inertia)
{
    Of(actor).inertia = inertia;
    Log(Format("SetMassSpaceInertiaTensor actor#%d %s", Of(actor).id, VectorText(inertia).c_str()));
}

void RecordingPhysicsKit::SetCMassLocalPose(KitActor& actor, const KitPose& pose)
{
    // Replaces rotation and position together, whereas SetMassAndUpdateInertia changes the
    // position alone.
    Of(actor).massFrame = pose;
    Log(Format("SetCMassLocalPose actor#%d %s", Of(actor).id, DescribePose(pose).c_str()));
}

// Stores the velocity even for a sleeping actor. The wake argument reaches only the log, so
// IsSleeping gives the same answer afterwards; the angular setter behaves alike.
void RecordingPhysicsKit::SetLinearVelocity(KitActor& actor, const Vector3f& velocity, bool wake)
{
    Of(actor).linearVelocity = velocity;
    Log(Format("SetLinearVelocity actor#%d %s wake %d", Of(actor).id, VectorText(velocity).c_str(), int(wake)));
}

void RecordingPhysicsKit::SetAngularVelocity(KitActor& actor, const Vector3f& velocity, bool wake)
{
    Of(actor).angularVelocity = velocity;
    Log(Format("SetAngularVelocity actor#%d %s wake %d", Of(actor).id, VectorText(velocity).c_str(), int(wake)));
}

void RecordingPhysicsKit::SetLinearDamping(KitActor& actor, float damping)
{
    Of(actor).linearDamping = damping;
    Log(Format("SetLinearDamping actor#%d %s", Of(actor).id, ValueText(damping).c_str()));
}

void RecordingPhysicsKit::SetAngularDamping(KitActor& actor, float damping)
{
    Of(actor).angularDamping = damping;
    Log(Format("SetAngularDamping actor#%d %s", Of(actor).id, ValueText(damping).c_str()));
}

void RecordingPhysicsKit::SetActorFlag(KitActor& actor, KitActorFlag flag, bool on)
{
    uint32_t& flags = Of(actor).actorFlags;
    // Touches the given flag's bits only, so flags can be switched one after another in any order.
    flags = on ? (flags | flag) : (flags & ~uint32_t(flag));
    Log(Format("SetActorFlag actor#%d %d %d", Of(actor).id, int(flag), int(on)));
}

// The target is stored beside the pose, and a step doesn't move the actor to it: GetGlobalPose is
// unchanged after FetchResults, and the target remains set.
void RecordingPhysicsKit::SetKinematicTarget(KitActor& actor, const KitPose& target)
{
    Of(actor).hasKinematicTarget = true;
    Of(actor).kinematicTarget = target;
    Log(Format("SetKinematicTarget actor#%d %s", Of(actor).id, DescribePose(target).c_str()));
}

bool RecordingPhysicsKit::GetKinematicTarget(const KitActor& actor, KitPose& target) const
{
    // The output is written even when the result is false, so callers must go by the return value
    // and not by the pose.
    target = Of(actor).kinematicTarget;
    return Of(actor).hasKinematicTarget;
}

// Sets the state that WakeUp clears. The velocities keep their values.
void RecordingPhysicsKit::PutToSleep(KitActor& actor)
{
    Of(actor).sleeping = true;
    Log(Format("PutToSleep actor#%d", Of(actor).id));
}

void RecordingPhysicsKit::SetSleepThreshold(KitActor& actor, float threshold)
{
    Of(actor).sleepThreshold = threshold;
    Log(Format("SetSleepThreshold actor#%d %s", Of(actor).id, ValueText(threshold).c_str()));
}

// Both counts are stored and logged as given, without limits on their range.
void RecordingPhysicsKit::SetSolverIterationCounts(KitActor& actor, int positionIterations, int velocityIterations)
{
    Of(actor).positionIterations = positionIterations;
    Of(actor).velocityIterations = velocityIterations;
    Log(Format("SetSolverIterationCounts actor#%d %d %d", Of(actor).id, positionIterations, velocityIterations));
}

void RecordingPhysicsKit::SetMaxAngularVelocity(KitActor& actor, float speed)
{
    Of(actor).maxAngularVelocity = speed;
    Log(Format("SetMaxAngularVelocity actor#%d %s", Of(actor).id, ValueText(speed).c_str()));
}

void RecordingPhysicsKit::SetMaxDepenetrationVelocity(KitActor& actor, float speed)
{
    Of(actor).maxDepenetrationVelocity = speed;
    Log(Format("SetMaxDepenetrationVelocity actor#%d %s", Of(actor).id, ValueText(speed).c_str()));
}

Vector3f RecordingPhysicsKit::GetMassSpaceInertiaTensor(const KitActor& actor) const { return Of(actor).inertia; }
KitPose  RecordingPhysicsKit::GetCMassLocalPose(const KitActor& actor) const        { return Of(actor).massFrame; }
Vector3f RecordingPhysicsKit::GetLinearVelocity(const KitActor& actor) const        { return Of(actor).linearVelocity; }
Vector3f RecordingPhysicsKit::GetAngularVelocity(const KitActor& actor) const       { return Of(actor).angularVelocity; }
float    RecordingPhysicsKit::GetLinearDamping(const KitActor& actor) const         { return Of(actor).linearDamping; }
float    RecordingPhysicsKit::GetAngularDamping(const KitActor& actor) const        { return Of(actor).angularDamping; }
uint32_t RecordingPhysicsKit::GetActorFlags(const KitActor& actor) const            { return Of(actor).actorFlags; }
// An actor outside the scene counts as asleep whatever its own flag says, so a new actor reports
// true until AddActor.
bool     RecordingPhysicsKit::IsSleeping(const KitActor& actor) const               { return !Of(actor).inScene || Of(actor).sleeping; }
float    RecordingPhysicsKit::GetSleepThreshold(const KitActor& actor) const        { return Of(actor).sleepThreshold; }
int      RecordingPhysicsKit::GetSolverPositionIterations(const KitActor& actor) const { return Of(actor).positionIterations; }
float    RecordingPhysicsKit::GetMaxAngularVelocity(const KitActor& actor) const    { return Of(actor).maxAngularVelocity; }
float    RecordingPhysicsKit::GetMaxDepenetrationVelocity(const KitActor& actor) const { return Of(actor).maxDepenetrationVelocity; }

int RecordingPhysicsKit::GetShapeCount(const KitActor& actor) const
{
    return int(Of(actor).shapes.size());
}

// Copies a window of the list for callers that read it in pieces, and returns how many handles
// were written.
int RecordingPhysicsKit::GetShapes(const KitActor& handle, KitShape** shapes, int capacity, int start) const
{
    const Actor& actor = Of(handle);
    int written = 0;
    // A negative start is treated as 0. With 5 shapes, start 3 and capacity 4, it writes the last
    // 2 and returns 2; a start beyond the end returns 0.
    for (int i = start < 0 ? 0 : start; i < int(actor.shapes.size()) && written < capacity; ++i)
        shapes[written++] = reinterpret_cast<KitShape*>(actor.shapes[size_t(i)]);
    return written;
}

// Counted afresh from the records on each call, so there are no running totals to keep in step.
KitStatistics RecordingPhysicsKit::GetStatistics(const KitScene&) const
{
    KitStatistics statistics;
    for (const Actor& actor : m_Actors)
    {
        if (actor.released || !actor.inScene)
            continue;
        if (!actor.dynamic)
        {
            ++statistics.statics;
            continue;
        }
        ++statistics.dynamic;
        // A kinematic actor counts as active even when asleep, and not as an active dynamic one.
        // Three dynamic actors, one kinematic, one asleep and one awake, give dynamic 3,
        // activeKinematic 1 and activeDynamic 1.
        if ((actor.rigidBodyFlags & kKitRigidBodyKinematic) != 0)
            ++statistics.activeKinematic;
        else if (!actor.sleeping)
            ++statistics.activeDynamic;
    }
    return statistics;
}

// The same object on each call, owned by the kit, so the reference must not outlive it.
PhysicsKitCloth& RecordingPhysicsKit::GetCloth()
{
    return m_Cloth;
}
