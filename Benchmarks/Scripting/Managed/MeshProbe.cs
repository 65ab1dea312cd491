using TolvaEngine;

namespace TolvaBenchmarks
{
    // What a script does to stream vertices through a mesh: assign them, read them back.
    public static class MeshProbe
    {
        public static Mesh NewMesh() { return new Mesh(); }

        // count positions on a grid, 256 a row.
        public static Vector3[] Grid(int count)
        {
            Vector3[] positions = new Vector3[count];
            for (int i = 0; i < count; ++i)
                positions[i] = new Vector3(i % 256, i / 256, 0.5f);
            return positions;
        }

        // Sets the positions and reads them back, times over; the sum of the read positions' x of
        // the last vertex, so a read that was skipped shows.
        public static float SetAndRead(Mesh mesh, Vector3[] positions, int times)
        {
            float sum = 0;
            for (int i = 0; i < times; ++i)
            {
                mesh.vertices = positions;
                Vector3[] read = mesh.vertices;
                sum += read[read.Length - 1].x;
            }
            return sum;
        }
    }
}
