using System;
using TolvaEngine;

namespace TolvaBenchmarks
{
    // A script reading a whole 513 x 513 heightmap, and the same number of floats copied by
    // Buffer.BlockCopy into a new [513, 513] array: what a script would do with heights it kept.
    public static class TerrainHeightsProbe
    {
        const int kResolution = 513;
        static TerrainData s_Data;
        static float[] s_Kept;

        // The heights rise along x and z; the kept floats are a copy of them as the terrain stores
        // them.
        public static int Setup()
        {
            s_Data = new TerrainData();
            s_Data.heightmapResolution = kResolution;
            s_Data.size = new Vector3(1000f, 100f, 1000f);
            float[,] heights = new float[kResolution, kResolution];
            for (int y = 0; y < kResolution; ++y)
                for (int x = 0; x < kResolution; ++x)
                    heights[y, x] = (x + y) / (2f * (kResolution - 1));
            s_Data.SetHeights(0, 0, heights);
            s_Kept = new float[kResolution * kResolution];
            Buffer.BlockCopy(s_Data.GetHeights(0, 0, kResolution, kResolution), 0, s_Kept, 0, s_Kept.Length * sizeof(float));
            return s_Data.heightmapResolution;
        }

        public static float ReadHeights(int count)
        {
            float sum = 0f;
            for (int i = 0; i < count; ++i)
            {
                float[,] heights = s_Data.GetHeights(0, 0, kResolution, kResolution);
                sum += heights[kResolution - 1, kResolution / 2];
            }
            return sum;
        }

        public static float CopyFloats(int count)
        {
            float sum = 0f;
            for (int i = 0; i < count; ++i)
            {
                float[,] heights = new float[kResolution, kResolution];
                Buffer.BlockCopy(s_Kept, 0, heights, 0, s_Kept.Length * sizeof(float));
                sum += heights[kResolution - 1, kResolution / 2];
            }
            return sum;
        }
    }
}
