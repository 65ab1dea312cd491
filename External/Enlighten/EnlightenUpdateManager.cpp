/*
 * Runs the lighting solve behind a command queue. Calls on the manager become commands that the
 * Worker executes in order, on its own thread when the properties ask for one and otherwise inside
 * the call. Update waits for the queue to empty, publishes the last solve to textures and probe
 * destinations, then queues the next, so results appear one Update after they were asked for. An
 * added system or probe set belongs to the Worker, which destroys it on removal or at its own end;
 * the manager keeps a second table of pointers for publishing. The worker's data may be read
 * outside commands only after Flush.
 */
#include "External/Enlighten/EnlightenUpdateManager.h"

#include "External/Enlighten/GeoMemory.h"
#include "Runtime/Utilities/SortedHashArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Enlighten
{
namespace
{
const char kCommandName[] = "Enlighten command";

uint8_t SolvedByte(float value)
{
    const float clamped = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    return uint8_t(clamped * 255.0f + 0.5f);
}

Hash128 GuidFromBytes(const uint8_t* bytes)
{
    Hash128 guid;
    std::memcpy(guid.bytes, bytes, 16);
    return guid;
}

// The low half fills bytes 0 to 7 and the high half bytes 8 to 15, each in the machine's byte
// order.
Hash128 GuidFromHalves(uint64_t low, uint64_t high)
{
    Hash128 guid;
    std::memcpy(guid.bytes, &low, 8);
    std::memcpy(guid.bytes + 8, &high, 8);
    return guid;
}

// Copies the value out because a payload pointer promises no alignment for T; index counts in
// units of T, not bytes.
template<class T>
T ReadAt(const void* base, size_t index)
{
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(base) + sizeof(T) * index, sizeof(T));
    return value;
}

// Needs the table sorted by SortedHashLess on the GUIDs, an order that InsertInto keeps. Changing
// an item's GUID while it is in a table would break the search.
template<class T>
typename std::vector<T*>::iterator LowerBound(std::vector<T*>& table, const Hash128& guid)
{
    return std::lower_bound(table.begin(), table.end(), guid,
                            [](const T* item, const Hash128& key) { return SortedHashLess(item->GetGuid(), key); });
}

template<class T>
T* FindIn(std::vector<T*>& table, const Hash128& guid)
{
    auto it = LowerBound(table, guid);
    // The lower bound of an absent GUID is the next larger item, or the end, so equality has to be
    // tested as well.
    return it != table.end() && (*it)->GetGuid() == guid ? *it : nullptr;
}

// Duplicates are not refused here; the manager's AddSystem and AddProbeSet turn away a GUID that
// is already added.
template<class T>
void InsertInto(std::vector<T*>& table, T* item)
{
    table.insert(LowerBound(table, item->GetGuid()), item);
}

// Counterpart of placement new in Geo::AlignedMalloc memory: the destructor is called by hand and
// the memory goes back to the same allocator. A plain delete would not match.
template<class T>
void Destroy(T* item, const char* description)
{
    item->~T();
    Geo::AlignedFree(item, description);
}

template<class T>
void RemoveFrom(std::vector<T*>& table, const Hash128& guid, const char* description)
{
    auto it = LowerBound(table, guid);
    if (it == table.end() || (*it)->GetGuid() != guid)
        return;
    // The pointer is taken before the erase, which invalidates the iterator.
    T* item = *it;
    table.erase(it);
    Destroy(item, description);
}

// Outward directions of the six environment faces, in the order in which SetEnvironment stores
// their averages: +x, -x, +y, -y, +z, -z.
const float kFaceAxes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
}

// Distances, as fractions of a light's range, at which the entries of a falloff table apply. They
// must stay in falling order from 1 to 0, since EvaluateFalloff stops at the first one not above
// its argument.
const float kFalloffDistances[kFalloffTableSize] = {1.0f,        0.84f,       0.68138516f, 0.53452247f, 0.44320264f, 0.37796447f,
                                                    0.32732683f, 0.2857143f,  0.25f,       0.21821789f, 0.18898223f, 0.1611646f,
                                                    0.13363062f, 0.10482848f, 0.07142857f, 0.0f};

// The default strength falls linearly with distance: entry 8 stands at 0.25 of the range and gets
// 0.75, entry 0 at the full range gets 0.
LightRecord MakeDefaultLight(LightKind kind)
{
    LightRecord light;
    light.m_Kind = kind;
    for (int i = 0; i < kFalloffTableSize; ++i)
        light.m_Falloff[i] = 1.0f - kFalloffDistances[i];
    light.m_Falloff[kFalloffTableSize - 1] = 1.0f;
    return light;
}

// Interpolates between the two table entries around s, the distance divided by the range. For s =
// 0.92, i is 1 and t = (1 - 0.92) / (1 - 0.84) = 0.5, which on the default table gives half of
// 0.16, or 0.08.
float EvaluateFalloff(const float table[kFalloffTableSize], float s)
{
    // Written as a negation so that a NaN also gives 0.
    if (!(s < 1.0f))
        return 0.0f;
    if (s <= 0.0f)
        return table[kFalloffTableSize - 1];
    for (int i = 1; i < kFalloffTableSize; ++i)
        if (s >= kFalloffDistances[i])
        {
            const float t = (kFalloffDistances[i - 1] - s) / (kFalloffDistances[i - 1] - kFalloffDistances[i]);
            return table[i - 1] + t * (table[i] - table[i - 1]);
        }
    return table[kFalloffTableSize - 1];
}

// The step runs at least once, and the abort object is asked only after a step that reported more
// work.
void ExecuteTask(TaskStep step, const TaskEntry& task)
{
    while (step(task.context, task.argument))
        if (task.abort != nullptr && task.abort->ShouldStop())
            return;
}

// ---------------------------------------------------------------------------------------------

void* CommandQueue::Reserve(size_t bytes)
{
    return Geo::AlignedMalloc(bytes, 16, kCommandName);
}

// The notification comes after the lock is released, so the woken thread does not run straight
// into a held mutex.
void CommandQueue::Commit(Command* command)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Commands.push_back(command);
    }
    m_Wake.notify_one();
}

// Commands still queued after Stop are handed out first; null comes only once the queue is both
// stopped and empty, and that ends RunWorker's loop.
Command* CommandQueue::WaitForCommand()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Wake.wait(lock, [this] { return m_Stopped || !m_Commands.empty(); });
    if (m_Commands.empty())
        return nullptr;
    Command* command = m_Commands.front();
    m_Commands.pop_front();
    return command;
}

void CommandQueue::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Set under the mutex so that a waiter cannot test the flag, miss the change and then
        // sleep through the notification.
        m_Stopped = true;
    }
    m_Wake.notify_all();
}

void CommandQueue::Destroy(Command* command)
{
    command->~Command();
    Geo::AlignedFree(command, kCommandName);
}

// ---------------------------------------------------------------------------------------------

CpuSystem::CpuSystem(const RadSystemCore& core, const InputWorkspace& input, const void* visibility)
    : m_Core(core), m_Input(input), m_Visibility(visibility), m_Guid(GuidFromBytes(core.m_Header))
{
}

// For a system removed by a command this runs where commands run, so with a worker thread the
// outputs are released on that thread.
CpuSystem::~CpuSystem()
{
    for (IGpuTexture*& output : m_Outputs)
        if (output != nullptr)
        {
            output->Release();
            output = nullptr;
        }
}

// Gives no texture; Publish skips an output that is null, so such a system is solved but has
// nothing written.
IGpuTexture* CpuSystem::CreateOutput(int, uintptr_t)
{
    return nullptr;
}

// Publish passes a mask with bit 1 << kind set for each output it wrote, so 3 means both and 0
// neither.
void CpuSystem::OnOutputsWritten(uint32_t)
{
}

void CpuSystem::SetEnvironmentGuid(uint64_t low, uint64_t high)
{
    const Hash128 guid = GuidFromHalves(low, high);
    if (guid != m_EnvironmentGuid)
        m_Changed = true;
    m_EnvironmentGuid = guid;
}

// The colours are copied, so the caller's buffers are not needed afterwards. A null buffer or one
// with another point count leaves its array empty, and SolveTexels then takes albedo as 1 and
// emission as 0.
void CpuSystem::SetMaterialBuffers(const AlbedoBuffer* albedo, const EmissiveBuffer* emissive)
{
    const uint32_t points = GetHeader(m_Input).points;
    m_Albedo.clear();
    m_Emission.clear();
    if (albedo != nullptr && albedo->count == points)
        m_Albedo.assign(GetColours(albedo), GetColours(albedo) + 4 * size_t(points));
    if (emissive != nullptr && emissive->count == points)
        m_Emission.assign(GetColours(emissive), GetColours(emissive) + 4 * size_t(points));
    m_Changed = true;
}

// Holds on to positions and destination as pointers: each solve reads four floats per probe from
// the first, and Publish writes to the second, so both must outlive the probe set.
CpuProbeSet::CpuProbeSet(const RadProbeSetCore& core, const float* positions, float* destination)
    : m_Core(core), m_Positions(positions), m_Destination(destination), m_Guid(GuidFromBytes(core.m_Header)),
      m_ProbeCount(int(GetHeader(core).probes))
{
}

void CpuProbeSet::SetEnvironmentGuid(uint64_t low, uint64_t high)
{
    m_EnvironmentGuid = GuidFromHalves(low, high);
}

// ---------------------------------------------------------------------------------------------

Worker::~Worker()
{
    for (CpuSystem* system : m_Systems)
        Destroy(system, "CpuSystem");
    for (CpuProbeSet* probeSet : m_ProbeSets)
        Destroy(probeSet, "CpuProbeSet");
}

CpuSystem* Worker::FindSystem(const Hash128& guid)
{
    return FindIn(m_Systems, guid);
}

CpuProbeSet* Worker::FindProbeSet(const Hash128& guid)
{
    return FindIn(m_ProbeSets, guid);
}

void Worker::AddSystem(CpuSystem* system)
{
    InsertInto(m_Systems, system);
}

void Worker::AddProbeSet(CpuProbeSet* probeSet)
{
    InsertInto(m_ProbeSets, probeSet);
}

void Worker::RemoveSystem(const Hash128& guid)
{
    RemoveFrom(m_Systems, guid, "CpuSystem");
}

void Worker::RemoveProbeSet(const Hash128& guid)
{
    RemoveFrom(m_ProbeSets, guid, "CpuProbeSet");
}

// A GUID already present has its record replaced, so the same call also updates a light.
void Worker::AddLight(const Hash128& guid, const LightRecord& light)
{
    m_Lights[guid] = light;
}

void Worker::RemoveLight(const Hash128& guid)
{
    m_Lights.erase(guid);
}

// Reduces each face to its average colour, three floats per face. Texels come face by face with
// four floats each, the fourth unused: at resolution 2, face 1 starts at float (1 * 4 + 0) * 4 =
// 16, and its green average lands in element 4.
void Worker::SetEnvironment(int resolution, const std::vector<float>& texels)
{
    const size_t faceTexels = size_t(resolution) * size_t(resolution);
    m_Environment.assign(18, 0.0f);
    for (int face = 0; face < 6; ++face)
        for (size_t t = 0; t < faceTexels; ++t)
            for (int c = 0; c < 3; ++c)
                m_Environment[size_t(face) * 3 + size_t(c)] += texels[(size_t(face) * faceTexels + t) * 4 + size_t(c)] / float(faceTexels);
    m_HasEnvironment = true;
}

void Worker::ClearEnvironment()
{
    m_Environment.clear();
    // Readers test this flag before they index the array, which is empty from here on.
    m_HasEnvironment = false;
}

// Blends the averages of the faces the normal points towards, weighted by the cosine to each axis.
// For the normal (0.6, 0.8, 0) the weights are 0.6 for +x and 0.8 for +y, and the sum is divided
// by 1.4. A zero normal gives black.
void Worker::EnvironmentAlong(const float normal[3], float out[3]) const
{
    out[0] = out[1] = out[2] = 0.0f;
    if (!m_HasEnvironment)
        return;
    float total = 0.0f;
    for (int face = 0; face < 6; ++face)
    {
        const float w = std::max(0.0f, normal[0] * kFaceAxes[face][0] + normal[1] * kFaceAxes[face][1] + normal[2] * kFaceAxes[face][2]);
        total += w;
        for (int c = 0; c < 3; ++c)
            out[c] += w * m_Environment[size_t(face) * 3 + size_t(c)];
    }
    if (total > 0.0f)
        for (int c = 0; c < 3; ++c)
            out[c] /= total;
}

// Hands out a copy of a system's point light, four floats per point. The result pointer is nulled
// first, so an unknown GUID, a system not solved yet or a failed allocation all read as null. The
// copy belongs to the caller and came from Geo::AlignedMalloc.
void Worker::CopyInputLighting(const WorkerCallBlock& block)
{
    float** target = static_cast<float**>(block.argument);
    if (target == nullptr)
        return;
    *target = nullptr;
    CpuSystem* system = FindSystem(block.systemGuid);
    if (system == nullptr || system->m_PointLight.empty())
        return;
    const size_t bytes = system->m_PointLight.size() * sizeof(float);
    *target = static_cast<float*>(Geo::AlignedMalloc(bytes, 16, "inputBuffer"));
    if (*target != nullptr)
        std::memcpy(*target, system->m_PointLight.data(), bytes);
}

// A solve runs in two parts, each spread over the threads in bands of kSolveBand items: the
// light of every system's points, then every system's texels (which read any of the points)
// and every probe set.
struct Worker::SolveItem
{
    // Exactly one of the two pointers is set. The range is half open and counts points or texels;
    // a probe set is one whole item and ignores it.
    CpuSystem*      system;
    CpuProbeSet*    probeSet;
    uint32_t        begin, end;
};

struct Worker::SolveJob
{
    const Worker*           worker;
    // Picks SolveTexels over SolvePoints for items that have a system.
    bool                    texels;
    std::vector<SolveItem>  items;
    // Index of the next unclaimed item, shared by all threads of the part; the items themselves
    // must not change while it runs.
    std::atomic<size_t>     next{0};
};

// Claims one item per call, and the atomic increment gives each index to one thread. With 3 items
// and 4 threads, indices 0 to 3 may be drawn: index 3 does no work, and both 2 and 3 report that
// nothing is left.
bool Worker::SolveStep(void* context, void*)
{
    SolveJob& job = *static_cast<SolveJob*>(context);
    const size_t index = job.next.fetch_add(1);
    if (index < job.items.size())
    {
        const SolveItem& item = job.items[index];
        if (item.probeSet != nullptr)
            job.worker->SolveProbeSet(*item.probeSet);
        else if (job.texels)
            job.worker->SolveTexels(*item.system, item.begin, item.end);
        else
            job.worker->SolvePoints(*item.system, item.begin, item.end);
    }
    return index + 1 < job.items.size();
}

// Every entry shares the same job, and the counter in SolveStep divides the work. Run returns once
// all entries are executed, so the part is complete when this returns.
void Worker::RunSolvePart(IThreadGroup* group, SolveJob& job)
{
    if (job.items.empty())
        return;
    const int threads = group != nullptr ? std::max(1, group->GetNumThreads()) : 1;
    std::vector<TaskEntry> tasks(static_cast<size_t>(threads));
    for (TaskEntry& task : tasks)
        task.context = &job;
    if (group != nullptr)
        group->Run(&SolveStep, tasks.data());
    else
        ExecuteTask(&SolveStep, tasks[0]);
}

// Does all resizing on the calling thread before any item runs, so that the bands can write to
// separate stretches of the same arrays without locks. 2500 points, for example, become the bands
// 0 to 1024, 1024 to 2048 and 2048 to 2500.
void Worker::Solve(IThreadGroup* group)
{
    const uint32_t kSolveBand = 1024;
    SolveJob points, texels;
    points.worker = texels.worker = this;
    points.texels = false;
    texels.texels = true;
    for (CpuSystem* system : m_Systems)
    {
        const RadSystemCoreHeader header = GetHeader(system->m_Core);
        const uint32_t count = GetHeader(system->m_Input).points;
        const uint32_t texelCount = header.outputWidth * header.outputHeight;
        system->m_PointLight.assign(size_t(count) * 4, 0.0f);
        system->m_PointDirection.assign(size_t(count) * 3, 0.0f);
        // Zero bytes matter beyond clearing: an alpha of 0 that survives the solve tells Publish
        // that the texel has no point.
        system->m_Solved[kIrradianceOutput].assign(size_t(texelCount) * 4, 0);
        system->m_Solved[kDirectionalOutput].assign(size_t(texelCount) * 4, 0);
        for (uint32_t begin = 0; begin < count; begin += kSolveBand)
            points.items.push_back(SolveItem{system, nullptr, begin, std::min(count, begin + kSolveBand)});
        for (uint32_t begin = 0; begin < texelCount; begin += kSolveBand)
            texels.items.push_back(SolveItem{system, nullptr, begin, std::min(texelCount, begin + kSolveBand)});
    }
    for (CpuProbeSet* probeSet : m_ProbeSets)
        texels.items.push_back(SolveItem{nullptr, probeSet, 0, 0});
    // The parts cannot be merged or swapped, because a texel may read a point from any band and
    // needs its light finished.
    RunSolvePart(group, points);
    RunSolvePart(group, texels);
    for (CpuSystem* system : m_Systems)
        system->m_HasSolve = true;
}

// Sums the light arriving at a position and the average direction it comes from, weighted by
// strength and colour and brought to unit length. A null normal, used for probes, leaves out the
// cosine term. A point light of range 10 at distance 5 has strength 0.5 on the default table
// before that term.
void Worker::DirectLight(const float position[3], const float* normal, float out[3], float direction[3]) const
{
    out[0] = out[1] = out[2] = 0.0f;
    direction[0] = direction[1] = direction[2] = 0.0f;
    for (const auto& entry : m_Lights)
    {
        const LightRecord& light = entry.second;
        float toLight[3];
        float strength;
        if (light.m_Kind == kDirectionalLight)
        {
            // The record stores the direction in which light travels, hence the sign.
            for (int k = 0; k < 3; ++k)
                toLight[k] = -light.m_Direction[k];
            strength = 1.0f;
        }
        else
        {
            for (int k = 0; k < 3; ++k)
                toLight[k] = light.m_Position[k] - position[k];
            const float distance = std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] + toLight[2] * toLight[2]);
            // Also keeps the division by the range below from meeting a zero.
            if (light.m_Range <= 0.0f)
                continue;
            // At distance 0 there is no direction: a surface point then gets a cosine of 0 and no
            // light, while a probe gets the full falloff strength.
            for (int k = 0; k < 3; ++k)
                toLight[k] = distance > 0.0f ? toLight[k] / distance : 0.0f;
            strength = EvaluateFalloff(light.m_Falloff, distance / light.m_Range);
            if (light.m_Kind == kSpotLight && distance > 0.0f)
            {
                // Cosine between the light's axis and the ray to the position, provided that
                // m_Direction has unit length. The angle is the full cone in radians, so a 60
                // degree cone cuts off below cos(30 degrees), about 0.866, with a hard edge.
                const float along = -(toLight[0] * light.m_Direction[0] + toLight[1] * light.m_Direction[1] + toLight[2] * light.m_Direction[2]);
                if (along < std::cos(0.5f * light.m_SpotAngle))
                    continue;
            }
        }
        if (normal != nullptr)
            strength *= std::max(0.0f, normal[0] * toLight[0] + normal[1] * toLight[1] + normal[2] * toLight[2]);
        if (strength <= 0.0f)
            continue;
        for (int c = 0; c < 3; ++c)
            out[c] += strength * light.m_Colour[c];
        const float weight = strength * (light.m_Colour[0] + light.m_Colour[1] + light.m_Colour[2]);
        for (int k = 0; k < 3; ++k)
            direction[k] += weight * toLight[k];
    }
    const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // Equal lights from opposite sides cancel out, and the direction then stays zero.
    if (length > 0.0f)
        for (int k = 0; k < 3; ++k)
            direction[k] /= length;
}

// Writes nothing outside its own range of the two arrays: four floats of light and three of
// direction per point.
void Worker::SolvePoints(CpuSystem& system, uint32_t begin, uint32_t end) const
{
    const void* pointBlock = system.m_Input.m_Blocks[0].m_DataStart;
    for (uint32_t i = begin; i < end; ++i)
    {
        const InputPoint point = ReadAt<InputPoint>(pointBlock, i);
        float environment[3], direct[3];
        EnvironmentAlong(point.normal, environment);
        DirectLight(point.position, point.normal, direct, &system.m_PointDirection[size_t(i) * 3]);
        for (int c = 0; c < 3; ++c)
            system.m_PointLight[size_t(i) * 4 + size_t(c)] = environment[c] + direct[c];
        system.m_PointLight[size_t(i) * 4 + 3] = 1.0f;
    }
}

void Worker::SolveTexels(CpuSystem& system, uint32_t begin, uint32_t end) const
{
    const uint32_t points = GetHeader(system.m_Input).points;
    const void* map = system.m_Core.m_Blocks[0].m_DataStart;
    const void* bounce = system.m_Core.m_Blocks[1].m_DataStart;
    for (size_t t = begin; t < end; ++t)
    {
        const int32_t index = ReadAt<int32_t>(map, t);
        uint8_t* irradiance = &system.m_Solved[kIrradianceOutput][t * 4];
        uint8_t* directional = &system.m_Solved[kDirectionalOutput][t * 4];
        // The light arrays are sized by the input workspace, whereas loading checked the map
        // against the core's own count, so the index is tested again. A skipped texel keeps the
        // alpha of 0 set by Solve.
        if (index < 0 || uint32_t(index) >= points)
            continue;
        const size_t p = size_t(index);
        const float weight = ReadAt<float>(bounce, p) * m_State.m_BounceScale;
        for (int c = 0; c < 3; ++c)
        {
            const float albedo = system.m_Albedo.empty() ? 1.0f : system.m_Albedo[p * 4 + size_t(c)];
            const float emission = system.m_Emission.empty() ? 0.0f : system.m_Emission[p * 4 + size_t(c)];
            // Emission is added after the bounce weight and albedo, so just the output scale
            // affects it. With both scales 1, weight 0.5, albedo 0.8, light 1 and emission 0.1,
            // the sum is 0.5 and the byte 128.
            irradiance[c] = SolvedByte(m_State.m_IndirectOutputScale * (weight * albedo * system.m_PointLight[p * 4 + size_t(c)] + emission));
            // Maps -1..1 to 0..1 before the conversion: -1 becomes 0, 0 becomes 128 and 1 becomes
            // 255.
            directional[c] = SolvedByte(0.5f * (system.m_PointDirection[p * 3 + size_t(c)] + 1.0f));
        }
        irradiance[3] = 255;
        directional[3] = 255;
    }
}

// A probe has no normal, so it takes the plain mean of the six faces plus the direct light. The
// results go to floats 0, 4 and 8 of each probe's record, one per colour channel, and the rest
// stay 0.
void Worker::SolveProbeSet(CpuProbeSet& probeSet) const
{
    probeSet.m_Solved.assign(size_t(probeSet.m_ProbeCount) * kProbeFloats, 0.0f);
    float average[3] = {0.0f, 0.0f, 0.0f};
    if (m_HasEnvironment)
        for (int face = 0; face < 6; ++face)
            for (int c = 0; c < 3; ++c)
                average[c] += m_Environment[size_t(face) * 3 + size_t(c)] / 6.0f;
    for (int i = 0; i < probeSet.m_ProbeCount; ++i)
    {
        const float* position = probeSet.m_Positions + size_t(i) * 4;
        float direct[3], direction[3];
        DirectLight(position, nullptr, direct, direction);
        for (int c = 0; c < 3; ++c)
            probeSet.m_Solved[size_t(i) * kProbeFloats + size_t(c) * 4] = m_State.m_IndirectOutputScale * (average[c] + direct[c]);
    }
    probeSet.m_HasSolve = true;
}

// ---------------------------------------------------------------------------------------------

namespace
{
template<class F>
class LambdaCommand : public Command
{
public:
    explicit LambdaCommand(F function) : m_Function(std::move(function)) {}
    void Execute(Worker& worker) override       { m_Function(worker); }
private:
    F m_Function;
};

// The result says whether the command could be enqueued; callers that record state or hand over
// ownership depend on it.
template<class F>
bool Post(MultithreadCpuUpdateManager& manager, F function)
{
    return manager.EnqueueCommand<LambdaCommand<F>>(std::move(function));
}
}

// With a worker thread the group is started by that thread in RunWorker. Without one it is started
// here, and m_ThreadGroupStarted makes StopWorker stop it.
MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties) : m_Properties(properties)
{
    if (m_Properties.m_UseWorkerThread != 0)
        m_Thread = std::thread([this] { RunWorker(); });
    else if (m_Properties.m_ThreadGroup != nullptr)
    {
        m_Properties.m_ThreadGroup->Start();
        m_ThreadGroupStarted = true;
    }
}

// Ends the object's own life, so it must have been placed in Geo::AlignedMalloc memory and may not
// be touched afterwards.
void MultithreadCpuUpdateManager::Release()
{
    this->~MultithreadCpuUpdateManager();
    Geo::AlignedFree(this, "MultithreadCpuUpdateManager");
}

// The thread has to be joined before the members it uses go away, and destroying a joinable
// std::thread would end the program.
MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    StopWorker();
}

void MultithreadCpuUpdateManager::RunWorker()
{
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Start();
    while (Command* command = m_Queue.WaitForCommand())
    {
        command->Execute(m_Worker);
        // Destroyed before it is counted, so when Flush returns the command's captures are gone
        // too.
        m_Queue.Destroy(command);
        {
            std::lock_guard<std::mutex> lock(m_IdleMutex);
            ++m_Executed;
        }
        m_Idle.notify_all();
    }
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Stop();
}

void MultithreadCpuUpdateManager::Enqueue(Command* command)
{
    if (m_Thread.joinable())
    {
        // Counted before the commit; otherwise the worker could finish the command first and
        // m_Executed would run ahead of m_Queued.
        ++m_Queued;
        m_Queue.Commit(command);
        return;
    }
    // Without a thread the command has taken full effect by the time this returns.
    command->Execute(m_Worker);
    m_Queue.Destroy(command);
}

void MultithreadCpuUpdateManager::Flush()
{
    if (!m_Thread.joinable())
        return;
    std::unique_lock<std::mutex> lock(m_IdleMutex);
    m_Idle.wait(lock, [this] { return m_Executed == m_Queued; });
}

// Runs its body once, so the destructor may follow an earlier call. After the join the thread is
// no longer joinable, and any later command executes on the caller.
void MultithreadCpuUpdateManager::StopWorker()
{
    if (m_Stopped)
        return;
    m_Stopped = true;
    if (m_Thread.joinable())
    {
        Flush();
        m_Queue.Stop();
        m_Thread.join();
    }
    else if (m_ThreadGroupStarted)
        m_Properties.m_ThreadGroup->Stop();
    m_SolveQueued.store(false);
}

// True from Update until the solve has run; its results are still unpublished at that point.
bool MultithreadCpuUpdateManager::IsBusy() const
{
    return m_SolveQueued.load();
}

// Reads arrays that the worker writes, so Update calls it right after Flush. Each finished solve
// is published once, because the flag is lowered as it is taken.
void MultithreadCpuUpdateManager::Publish()
{
    for (const auto& entry : m_AddedSystems)
    {
        CpuSystem& system = *entry.second;
        if (!system.m_HasSolve)
            continue;
        system.m_HasSolve = false;
        const RadSystemCoreHeader header = GetHeader(system.m_Core);
        uint32_t written = 0;
        for (int kind = 0; kind < 2; ++kind)
        {
            IGpuTextureUpdater* updater = system.m_Outputs[kind] != nullptr ? system.m_Outputs[kind]->GetUpdater() : nullptr;
            uint8_t* texels = updater != nullptr ? static_cast<uint8_t*>(updater->GetTexelAddress(0)) : nullptr;
            if (texels == nullptr || system.m_Solved[kind].size() != size_t(header.outputWidth) * header.outputHeight * 4)
                continue;
            // texels without a point (alpha 0 in the solve) keep what they hold
            updater->BeginUpdate(0);
            for (uint32_t y = 0; y < header.outputHeight; ++y)
                for (uint32_t x = 0; x < header.outputWidth; ++x)
                {
                    const uint8_t* solved = &system.m_Solved[kind][(size_t(y) * header.outputWidth + x) * 4];
                    if (solved[3] != 0)
                        std::memcpy(texels + size_t(y) * size_t(updater->GetRowPitch()) + 4 * size_t(x), solved, 4);
                }
            updater->EndUpdate();
            written |= 1u << kind;
        }
        // Lowers the counter by one but not below 0. A failed exchange reloads outstanding, so the
        // test for zero is repeated on the fresh value.
        int outstanding = system.m_SolvesOutstanding.load();
        while (outstanding > 0 && !system.m_SolvesOutstanding.compare_exchange_weak(outstanding, outstanding - 1))
        {
        }
        system.OnOutputsWritten(written);
    }
    for (const auto& entry : m_AddedProbeSets)
    {
        CpuProbeSet& probeSet = *entry.second;
        if (!probeSet.m_HasSolve)
            continue;
        probeSet.m_HasSolve = false;
        // A null destination drops the result, and the size test keeps the copy to a complete set
        // of records.
        if (probeSet.m_Destination != nullptr && probeSet.m_Solved.size() == size_t(probeSet.m_ProbeCount) * kProbeFloats)
            std::memcpy(probeSet.m_Destination, probeSet.m_Solved.data(), probeSet.m_Solved.size() * sizeof(float));
    }
}

void MultithreadCpuUpdateManager::Update()
{
    if (m_Stopped)
        return;
    Flush();
    Publish();
    // Set before the command is posted: without a worker thread the solve runs inside Post and
    // lowers the flag there, and setting it afterwards would leave the manager busy for good.
    m_SolveQueued.store(true);
    ++m_SolveCount;
    IThreadGroup* group = m_Properties.m_ThreadGroup;
    std::atomic<bool>* queued = &m_SolveQueued;
    if (!Post(*this, [group, queued](Worker& worker) {
            worker.Solve(group);
            queued->store(false);
        }))
        m_SolveQueued.store(false);
}

// The result is unknown to the worker until AddSystem. The blocks of core and input hold pointers
// to their payloads, which must stay allocated for as long as the system can be solved.
CpuSystem* MultithreadCpuUpdateManager::CreateSystem(const RadSystemCore* core, const InputWorkspace* input, const void* visibility, int)
{
    if (core == nullptr || input == nullptr)
        return nullptr;
    void* memory = Geo::AlignedMalloc(sizeof(CpuSystem), 8, "CpuSystem");
    if (memory == nullptr)
        return nullptr;
    CpuSystem* system = new (memory) CpuSystem(*core, *input, visibility);
    RequestOutputs(*system);
    return system;
}

void MultithreadCpuUpdateManager::RequestOutputs(CpuSystem& system)
{
    for (int kind = 0; kind < 2; ++kind)
        system.m_Outputs[kind] = system.CreateOutput(kind, reinterpret_cast<uintptr_t>(&system));
}

// Destroys at once on the calling thread, so it suits a system that is not added; one in the
// worker's table has to leave through RemoveSystem.
void MultithreadCpuUpdateManager::ReleaseSystem(CpuSystem* system)
{
    if (system != nullptr)
        Destroy(system, "CpuSystem");
}

CpuProbeSet* MultithreadCpuUpdateManager::CreateProbeSet(const RadProbeSetCore* core, int, const float* positions, int, float* destination)
{
    // Positions may be null only for a core with no probes.
    if (core == nullptr || (positions == nullptr && GetHeader(*core).probes > 0))
        return nullptr;
    void* memory = Geo::AlignedMalloc(sizeof(CpuProbeSet), 8, "CpuProbeSet");
    return memory != nullptr ? new (memory) CpuProbeSet(*core, positions, destination) : nullptr;
}

void MultithreadCpuUpdateManager::ReleaseProbeSet(CpuProbeSet* probeSet)
{
    if (probeSet != nullptr)
        Destroy(probeSet, "CpuProbeSet");
}

// The state is captured by value and takes its place in the queue, so it applies to solves queued
// after it.
void MultithreadCpuUpdateManager::SetGlobalState(const GlobalState& state)
{
    Post(*this, [state](Worker& worker) { worker.SetGlobalState(state); });
}

// On true the worker owns the system; on false ownership stays with the caller. The GUID is
// entered in the manager's table only once the command is enqueued, so Publish does not visit a
// system the worker was not given.
bool MultithreadCpuUpdateManager::AddSystem(CpuSystem* system)
{
    if (system == nullptr || m_AddedSystems.count(system->GetGuid()) != 0)
        return false;
    if (!Post(*this, [system](Worker& worker) { worker.AddSystem(system); }))
        return false;
    m_AddedSystems[system->GetGuid()] = system;
    return true;
}

bool MultithreadCpuUpdateManager::AddProbeSet(CpuProbeSet* probeSet)
{
    if (probeSet == nullptr || m_AddedProbeSets.count(probeSet->GetGuid()) != 0)
        return false;
    if (!Post(*this, [probeSet](Worker& worker) { worker.AddProbeSet(probeSet); }))
        return false;
    m_AddedProbeSets[probeSet->GetGuid()] = probeSet;
    return true;
}

void MultithreadCpuUpdateManager::RemoveSystem(const Hash128& guid, int)
{
    // Leaves the manager's table first, so Publish cannot reach the system once the worker
    // destroys it. Solves queued earlier still run with it, because commands keep their order. An
    // unknown GUID does nothing.
    if (m_AddedSystems.erase(guid) != 0)
        Post(*this, [guid](Worker& worker) { worker.RemoveSystem(guid); });
}

void MultithreadCpuUpdateManager::RemoveProbeSet(const Hash128& guid, int)
{
    if (m_AddedProbeSets.erase(guid) != 0)
        Post(*this, [guid](Worker& worker) { worker.RemoveProbeSet(guid); });
}

void MultithreadCpuUpdateManager::EnqueueAddLight(const Hash128& guid, const LightRecord& light, bool, bool, int32_t, int32_t)
{
    Post(*this, [guid, light](Worker& worker) { worker.AddLight(guid, light); });
}

void MultithreadCpuUpdateManager::RemoveLight(const Hash128& guid)
{
    Post(*this, [guid](Worker& worker) { worker.RemoveLight(guid); });
}

// The worker keeps a single environment, so the GUID plays no part here or in SetEnvironment.
void MultithreadCpuUpdateManager::ClearEnvironment(const Hash128&)
{
    Post(*this, [](Worker& worker) { worker.ClearEnvironment(); });
}

void MultithreadCpuUpdateManager::SetEnvironment(const Hash128&, int resolution, const float* texels)
{
    if (resolution < 1 || texels == nullptr)
        return;
    // Copied because the command may run after the caller has released its texels. Six faces of
    // four floats per texel make 96 floats at resolution 2.
    std::vector<float> copy(texels, texels + size_t(resolution) * size_t(resolution) * 6 * 4);
    Post(*this, [resolution, copy](Worker& worker) { worker.SetEnvironment(resolution, copy); });
}
}
