using TolvaEngine;

namespace TolvaBenchmarks
{
    // What a script does to cast many rays a frame without allocating: one results array reused.
    public static class RaycastProbe
    {
        public static RaycastHit2D[] NewResults(int slots) { return new RaycastHit2D[slots]; }

        // Casts every ray of length distance into results; the number of hits written in all.
        public static int CastAll(Vector2[] origins, Vector2[] directions, float distance, RaycastHit2D[] results)
        {
            int hits = 0;
            for (int i = 0; i < origins.Length; ++i)
                hits += Physics2D.RaycastNonAlloc(origins[i], directions[i], results, distance);
            return hits;
        }
    }
}
