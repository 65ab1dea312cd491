using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // The navigation mesh's global settings: the 32 navigation areas' costs and names, and how
    // the crowd of agents plans and avoids.
    public static class NavMesh
    {
        // How many seconds ahead agents look for collisions when they avoid each other (not
        // below 0; 2 while no navigation mesh is loaded, and again once the last one unloads).
        public static float avoidancePredictionTime
        {
            get { return GetAvoidancePredictionTime(); }
            set { SetAvoidancePredictionTime(value); }
        }

        // How many path-search iterations all agents share in one frame (not below 0; 100 while
        // no navigation mesh is loaded, and again once the last one unloads).
        public static int pathfindingIterationsPerFrame
        {
            get { return GetPathfindingIterationsPerFrame(); }
            set { SetPathfindingIterationsPerFrame(value); }
        }

        // The cost multiplier of an area (0 to 31).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetAreaCost(int areaIndex, float cost);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetAreaCost(int areaIndex);
        // The index of the area of that name, -1 when none has it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetAreaFromName(string areaName);

        // The older names of the three above.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetLayerCost(int layer, float cost);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetLayerCost(int layer);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetNavMeshLayerFromName(string layerName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetAvoidancePredictionTime(float t);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float GetAvoidancePredictionTime();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetPathfindingIterationsPerFrame(int iter);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int GetPathfindingIterationsPerFrame();
    }
}
