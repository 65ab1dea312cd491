/*
 * Runs one path search at a time, spread over calls to Update. Init comes first, since Request
 * refuses without a query. Request fills the slot, Update starts the search, spends its budget and
 * stores the polygons, and GetPathResult copies them out and frees the slot. Handle 0 marks a free
 * slot, and status 0 a request whose search has not begun.
 */
#include "Runtime/AI/Internal/PathQueue.h"

#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/NavMeshAlloc.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
const int kKeepAliveUpdates = 2;
// The low 24 bits of a status, carried over when a later call replaces the rest.
const NavMeshStatus kDetailMask = 0x00FFFFFFu;

bool Finished(NavMeshStatus status)
{
    return (status & (kNavMeshSuccess | kNavMeshFailure)) != 0;
}
}

PathQueue::PathQueue()
    : m_Request{0, Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0, 0, nullptr, 0, 0, 0, 0, 0, NavMeshQueryFilter()}
    , m_NextHandle(1)
    , m_CapacityUnit(0)
    , m_Mesh(nullptr)
{
}

PathQueue::~PathQueue()
{
    GetNavMeshAllocator().free(m_Request.path);
}

bool PathQueue::Init(int pathCapacity, int maxNodes, const NavMesh* mesh)
{
    // The old result room goes first, with its capacity set to 0, so that Reserve below allocates
    // anew.
    GetNavMeshAllocator().free(m_Request.path);
    m_Request.path = nullptr;
    m_Request.pathCapacity = 0;
    m_Request.pathCount = 0;
    m_Mesh = mesh;
    // A query keeps its node pool for life, so a new mesh or budget gets a new query.
    m_Query.reset(new (std::nothrow) NavMeshQuery());
    // A query that failed to initialize is dropped, and Request then returns 0.
    if (m_Query != nullptr && (m_Query->Init(mesh, maxNodes) & kNavMeshSuccess) == 0)
        m_Query.reset();
    if (m_Query == nullptr || pathCapacity < 1)
        return false;
    m_CapacityUnit = pathCapacity;
    return Reserve(pathCapacity);
}

bool PathQueue::Reserve(int count)
{
    if (count <= m_Request.pathCapacity)
        return true;
    // Rounded up to whole units: 6 polygons with a unit of 4 give (6 + 3) / 4 * 4 = 8.
    const int64_t capacity = (int64_t(count) + m_CapacityUnit - 1) / m_CapacityUnit * m_CapacityUnit;
    void* grown = GetNavMeshAllocator().reallocate(m_Request.path, sizeof(NavMeshPolyRef) * size_t(capacity));
    if (grown == nullptr)
        return false;
    m_Request.path = static_cast<NavMeshPolyRef*>(grown);
    m_Request.pathCapacity = int(capacity);
    return true;
}

int PathQueue::Request(NavMeshPolyRef startRef, NavMeshPolyRef endRef, const Vector3f& startPos, const Vector3f& endPos,
                       const NavMeshQueryFilter& filter)
{
    if (m_Request.handle != 0 || m_Query == nullptr)
        return 0;
    m_Request.handle = m_NextHandle;
    m_NextHandle = m_NextHandle + 1 == 0 ? 1 : m_NextHandle + 1;
    m_Request.startPos = startPos;
    m_Request.endPos = endPos;
    m_Request.startRef = startRef;
    m_Request.endRef = endRef;
    m_Request.pathCount = 0;
    m_Request.status = 0;
    m_Request.keepAlive = 0;
    // Copied into the slot because the search is given its address and runs on over later updates,
    // when the caller's filter may be gone.
    m_Request.filter = filter;
    return m_Request.handle;
}

int PathQueue::Update(int maxIterations)
{
    RequestSlot& request = m_Request;
    if (request.handle == 0)
        return 0;
    // Ages an unfetched result: the count reaches 1 and 2 on the next two updates, and the third
    // frees the slot.
    if (Finished(request.status))
    {
        if (++request.keepAlive > kKeepAliveUpdates)
        {
            request.handle = 0;
            request.status = 0;
        }
        return 0;
    }
    int budget = maxIterations;
    // The steps below test the status afresh, so one call with enough budget can start, finish and
    // store a search.
    if (request.status == 0)
    {
        request.status = m_Query->InitSlicedFindPath(request.startRef, request.endRef, request.startPos, request.endPos, &request.filter);
        // Taken when the search starts, so a mesh changed while it runs no longer matches the
        // stamp.
        request.meshStamp = m_Mesh != nullptr ? m_Mesh->GetRevision() : 0;
    }
    if ((request.status & kNavMeshInProgress) != 0)
    {
        int done = 0;
        request.status = m_Query->UpdateSlicedFindPath(budget, &done);
        budget -= done;
    }
    if ((request.status & kNavMeshSuccess) != 0)
    {
        // Finalizing and fetching both overwrite the status. The details are saved here and added
        // back below, so that running out of nodes still reaches GetPathResult.
        const NavMeshStatus details = request.status & kDetailMask;
        int found = 0;
        request.status = m_Query->FinalizeSlicedFindPath(&found);
        if ((request.status & kNavMeshSuccess) != 0 && found > 0)
        {
            if (Reserve(found))
                request.status = m_Query->GetPath(request.path, &request.pathCount, request.pathCapacity);
            else
                request.status = kNavMeshFailure | kNavMeshOutOfMemory;
        }
        request.status |= details;
    }
    return maxIterations - budget;
}

NavMeshStatus PathQueue::GetRequestStatus(int handle) const
{
    return handle != 0 && m_Request.handle == handle ? m_Request.status : kNavMeshFailure;
}

int PathQueue::GetPathSize(int handle) const
{
    return handle != 0 && m_Request.handle == handle ? m_Request.pathCount : 0;
}

// Check GetRequestStatus first: a matching handle gives success and frees the slot whatever state
// the search is in. The polygon room is kept for the next request.
NavMeshStatus PathQueue::GetPathResult(int handle, NavMeshPolyRef* path, int* pathCount, Vector3f* endPos, uint32_t* meshStamp, int maxPath)
{
    if (handle == 0 || m_Request.handle != handle)
        return kNavMeshFailure;
    // A negative maxPath counts as 0, and a longer path loses its end.
    const int count = std::min(m_Request.pathCount, std::max(maxPath, 0));
    if (count > 0)
        std::memcpy(path, m_Request.path, sizeof(NavMeshPolyRef) * size_t(count));
    *pathCount = count;
    *endPos = m_Request.endPos;
    *meshStamp = (m_Request.status & kNavMeshOutOfNodes) != 0 ? 0 : m_Request.meshStamp;
    const NavMeshStatus details = m_Request.status & kDetailMask;
    m_Request.handle = 0;
    m_Request.status = 0;
    return kNavMeshSuccess | details;
}

void PathQueue::MarkRequestStale(int handle)
{
    // Only a running search can be marked; before it starts, Update would overwrite the stamp.
    if (handle != 0 && m_Request.handle == handle && (m_Request.status & kNavMeshInProgress) != 0)
        m_Request.meshStamp = 0;
}

void PathQueue::CancelRequests()
{
    // The query is left as it is, since the next request starts a new search on it.
    m_Request.handle = 0;
    m_Request.status = 0;
}
