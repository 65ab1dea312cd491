/*
 * Turns a corridor of adjoining polygons into the points of a line pulled tight around its
 * corners. A funnel opens from the last corner, the apex, and narrows portal by portal; when one
 * side crosses the other, the crossed side's point becomes the next apex and the walk resumes
 * behind its portal. Points go through a small writer over the caller's arrays, and the start must
 * be written first because later steps compare against the last point. The walk stops at the end
 * position, a full array, an unreadable portal or the step limit.
 */
#include "Runtime/AI/Internal/NavMeshQuery.h"

#include "Runtime/AI/Internal/NavMeshGeometry.h"

namespace
{
// The caller's three output arrays and the count written so far.
struct StraightPathWriter
{
    Vector3f* points;
    uint8_t* flags;
    NavMeshPolyRef* refs;
    int count;
    int capacity;

    // Doesn't check the capacity: callers test Full() first, except for the start point, which the
    // check for a maximum below 1 covers.
    void Write(const Vector3f& point, uint8_t flag, NavMeshPolyRef ref)
    {
        points[count] = point;
        if (flags != nullptr)
            flags[count] = flag;
        if (refs != nullptr)
            refs[count] = ref;
        ++count;
    }
    // Needs count of at least 1; the point itself stays as written.
    void Replace(uint8_t flag, NavMeshPolyRef ref)
    {
        if (flags != nullptr)
            flags[count - 1] = flag;
        if (refs != nullptr)
            refs[count - 1] = ref;
    }
    bool Full() const { return count >= capacity; }
    // A line that fits exactly is flagged too: capacity 2 holding just start and end returns
    // success plus the flag.
    NavMeshStatus Done(NavMeshStatus status) const { return status | (Full() ? NavMeshStatus(kNavMeshBufferTooSmall) : 0u); }
};
}

NavMeshStatus NavMeshQuery::FindStraightPath(const Vector3f& startPos, const Vector3f& endPos, const NavMeshPolyRef* path, int pathSize,
                                             Vector3f* straightPath, uint8_t* straightPathFlags, NavMeshPolyRef* straightPathRefs,
                                             int* straightPathCount, int maxStraightPath) const
{
    *straightPathCount = 0;
    if (pathSize < 1 || path[0] == 0 || maxStraightPath < 1)
        return kNavMeshFailure | kNavMeshInvalidParam;
    StraightPathWriter out = {straightPath, straightPathFlags, straightPathRefs, 0, maxStraightPath};
    out.Write(startPos, kStraightPathStart, path[0]);

    if (pathSize > 1)
    {
        Vector3f apex = startPos, portalLeft = startPos, portalRight = startPos;
        // The portal that last set each side, where the walk restarts if that side becomes a
        // corner.
        int leftIndex = 0, rightIndex = 0;
        NavMeshPolyRef leftRef = path[0], rightRef = path[0];
        bool leftOffMesh = false, rightOffMesh = false;
        // Each corner restarts the walk at its portal; on a sound corridor the apex moves on with
        // each, and portals of a damaged tile that keep it in place would never end the walk.
        const long long maxSteps = (long long)pathSize * (pathSize + maxStraightPath + 2);
        long long steps = 0;
        for (int i = 0; i < pathSize; ++i)
        {
            if (++steps > maxSteps)
            {
                *straightPathCount = out.count;
                return kNavMeshFailure | kNavMeshInvalidParam;
            }
            Vector3f left, right;
            bool offMesh = false;
            float t = 0.0f;
            if (i + 1 < pathSize)
            {
                offMesh = DecodePolyIdType(path[i + 1]) == kPolyTypeOffMeshConnection;
                // With no portal to cross, the line ends on the boundary of path[i], at the point
                // nearest the end, as a partial result. If that fails too, the count stays 0.
                if (NavMeshStatusFailed(GetPortalPoints(path[i], path[i + 1], &left, &right)))
                {
                    Vector3f closest;
                    if (NavMeshStatusFailed(ClosestPointOnPolyBoundary(path[i], endPos, &closest)))
                        return kNavMeshFailure | kNavMeshInvalidParam;
                    if (!out.Full())
                        out.Write(closest, 0, path[i]);
                    *straightPathCount = out.count;
                    return out.Done(kNavMeshSuccess | kNavMeshPartialResult);
                }
                // A start on the first portal would give a funnel without width, so that portal is
                // skipped.
                if (i == 0 && DistancePtSegSqr2D(apex, left, right, &t) < 1e-6f)
                {
                    if (offMesh)
                    {
                        if (EqualPoints(out.points[out.count - 1], left))
                            --out.count;
                        if (!out.Full())
                            out.Write(left, kStraightPathOffMeshConnection, path[1]);
                    }
                    continue;
                }
            }
            else
                left = right = endPos;

            int corner = -1;     // 0 the left side becomes a corner, 1 the right side
            if (TriArea2D(apex, portalRight, right) <= 0.0f)
            {
                // With apex (0, 0), left (-1, 2) and right (1, 2) in x and z, a new right point
                // (-2, 3) lies past the left side, so (-1, 2) becomes the corner. A right side
                // still at the apex has no direction and takes the new point unconditionally.
                if (!EqualPoints(apex, portalRight) && TriArea2D(apex, portalLeft, right) <= 0.0f)
                    corner = 0;
                else
                {
                    portalRight = right;
                    rightRef = i + 1 < pathSize ? path[i + 1] : 0;
                    rightOffMesh = offMesh;
                    rightIndex = i;
                }
            }
            if (corner < 0 && TriArea2D(apex, portalLeft, left) >= 0.0f)
            {
                if (EqualPoints(apex, portalLeft) || TriArea2D(apex, portalRight, left) < 0.0f)
                {
                    portalLeft = left;
                    leftRef = i + 1 < pathSize ? path[i + 1] : 0;
                    leftOffMesh = offMesh;
                    leftIndex = i;
                }
                else
                    corner = 1;
            }
            if (corner < 0)
                continue;

            const Vector3f point = corner == 0 ? portalLeft : portalRight;
            const NavMeshPolyRef ref = corner == 0 ? leftRef : rightRef;
            const bool cornerOffMesh = corner == 0 ? leftOffMesh : rightOffMesh;
            const int index = corner == 0 ? leftIndex : rightIndex;
            // The corridor's last step stores reference 0, since both its sides are the end
            // position.
            const uint8_t flag = ref == 0 ? kStraightPathEnd : (cornerOffMesh ? kStraightPathOffMeshConnection : 0);
            apex = point;
            // A portal sharing the apex vertex can yield the same corner again; updating the entry
            // avoids a duplicate point.
            if (EqualPoints(apex, out.points[out.count - 1]))
                out.Replace(flag, ref);
            else
            {
                if (!out.Full())
                    out.Write(apex, flag, ref);
                if (flag == kStraightPathEnd || out.Full())
                {
                    *straightPathCount = out.count;
                    return out.Done(kNavMeshSuccess);
                }
            }
            // Sides gathered beyond the corner were measured from the old apex, so the funnel
            // closes and those portals are walked again.
            portalLeft = portalRight = apex;
            leftIndex = rightIndex = index;
            i = index;     // the loop's step goes on at index + 1
        }
    }

    // Drops an equal last point so the end appears once with its own flag: start equal to end
    // gives a single entry flagged as end.
    if (EqualPoints(out.points[out.count - 1], endPos))
        --out.count;
    if (!out.Full())
        out.Write(endPos, kStraightPathEnd, 0);
    *straightPathCount = out.count;
    return out.Done(kNavMeshSuccess);
}
