using TolvaEngine;

namespace TolvaBenchmarks
{
    // A script's path queries: count paths between two points over every area, into one path.
    public static class NavMeshPathProbe
    {
        static NavMeshPath s_Path = new NavMeshPath();

        public static int CalculatePaths(int count, float fromX, float fromZ, float toX, float toZ)
        {
            Vector3 from = new Vector3(fromX, 0, fromZ), to = new Vector3(toX, 0, toZ);
            int found = 0;
            for (int i = 0; i < count; ++i)
                found += NavMesh.CalculatePath(from, to, NavMesh.AllAreas, s_Path) ? 1 : 0;
            return found;
        }

        public static int Corners()
        {
            return s_Path.corners.Length;
        }
    }
}
