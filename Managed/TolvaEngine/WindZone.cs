using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Spherical wind blows away from the zone within its radius; directional wind blows along
    // the zone's forward axis everywhere.
    public enum WindZoneMode { Directional = 0, Spherical = 1 }

    // Wind for trees and grass: its shape, its reach and its strengths. Values are taken as given.
    public sealed class WindZone : Behaviour
    {
        public extern WindZoneMode mode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The reach of spherical wind.
        public extern float radius { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float windMain { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float windTurbulence { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // How much, and how often a second, the wind's strength swells.
        public extern float windPulseMagnitude { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float windPulseFrequency { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
