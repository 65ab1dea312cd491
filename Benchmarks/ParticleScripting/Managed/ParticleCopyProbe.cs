using TolvaEngine;

namespace TolvaBenchmarks
{
    // What a script does to read a system's particles every frame without allocating: one array
    // of records reused.
    public static class ParticleCopyProbe
    {
        public static ParticleSystem.Particle[] NewRecords(int count) { return new ParticleSystem.Particle[count]; }

        // The records copied by one GetParticles call.
        public static int CopyAll(ParticleSystem system, ParticleSystem.Particle[] records) { return system.GetParticles(records); }
    }
}
