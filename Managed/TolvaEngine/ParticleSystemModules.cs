using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Which emitter velocity particles inherit: the one at their birth, or the one of every frame.
    public enum ParticleSystemInheritVelocityMode { Initial = 0, Current = 1 }

    // What particles collide with: up to six planes, or the colliders of the scene.
    public enum ParticleSystemCollisionType { Planes = 0, World = 1 }

    // Which colliders world collision meets: the 3D ones or the 2D ones.
    public enum ParticleSystemCollisionMode { Collision3D = 0, Collision2D = 1 }

    // How world collision queries: every particle every frame, or a shared budget with a cache
    // (low quality queries on one frame of five).
    public enum ParticleSystemCollisionQuality { High = 0, Medium = 1, Low = 2 }

    // How a texture sheet plays: through all its tiles, or along one row.
    public enum ParticleSystemAnimationType { WholeSheet = 0, SingleRow = 1 }

    // The modules that change particles over their lifetime and by their speed. Each module value
    // stands for the module inside its system: reading or writing it reads or writes the system's
    // settings at once (a value of a destroyed system reads zero values and ignores writes).
    public sealed partial class ParticleSystem
    {
        public VelocityOverLifetimeModule velocityOverLifetime { get { return new VelocityOverLifetimeModule(this); } }
        public LimitVelocityOverLifetimeModule limitVelocityOverLifetime { get { return new LimitVelocityOverLifetimeModule(this); } }
        public InheritVelocityModule inheritVelocity { get { return new InheritVelocityModule(this); } }
        public ForceOverLifetimeModule forceOverLifetime { get { return new ForceOverLifetimeModule(this); } }
        public ExternalForcesModule externalForces { get { return new ExternalForcesModule(this); } }
        public ColorOverLifetimeModule colorOverLifetime { get { return new ColorOverLifetimeModule(this); } }
        public ColorBySpeedModule colorBySpeed { get { return new ColorBySpeedModule(this); } }
        public SizeOverLifetimeModule sizeOverLifetime { get { return new SizeOverLifetimeModule(this); } }
        public SizeBySpeedModule sizeBySpeed { get { return new SizeBySpeedModule(this); } }
        public RotationOverLifetimeModule rotationOverLifetime { get { return new RotationOverLifetimeModule(this); } }
        public RotationBySpeedModule rotationBySpeed { get { return new RotationBySpeedModule(this); } }
        public TextureSheetAnimationModule textureSheetAnimation { get { return new TextureSheetAnimationModule(this); } }
        public CollisionModule collision { get { return new CollisionModule(this); } }
        public SubEmittersModule subEmitters { get { return new SubEmittersModule(this); } }

        // Makes particles bounce off planes or the scene's colliders; collisions with colliders
        // send "OnParticleCollision" to both game objects when sendCollisionMessages is on.
        public struct CollisionModule
        {
            ParticleSystem m_ParticleSystem;
            internal CollisionModule(ParticleSystem system) { m_ParticleSystem = system; }

            public const int maxPlaneCount = 6;

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public ParticleSystemCollisionType type { get { return (ParticleSystemCollisionType)GetCollisionType(m_ParticleSystem); } set { SetCollisionType(m_ParticleSystem, (int)value); } }
            public ParticleSystemCollisionMode mode { get { return (ParticleSystemCollisionMode)GetMode(m_ParticleSystem); } set { SetMode(m_ParticleSystem, (int)value); } }
            // The share of the speed lost at a collision, 0 to 1.
            public float dampen { get { return GetDampen(m_ParticleSystem); } set { SetDampen(m_ParticleSystem, value); } }
            // The share of the speed along the normal kept, 0 to 2.
            public float bounce { get { return GetBounce(m_ParticleSystem); } set { SetBounce(m_ParticleSystem, value); } }
            // The share of the particle's lifetime lost at a collision, 0 to 1.
            public float lifetimeLoss { get { return GetEnergyLossOnCollision(m_ParticleSystem); } set { SetEnergyLossOnCollision(m_ParticleSystem, value); } }
            // Particles slower than this after a collision die.
            public float minKillSpeed { get { return GetMinKillSpeed(m_ParticleSystem); } set { SetMinKillSpeed(m_ParticleSystem, value); } }
            // The collision radius as a share of half the particle's size.
            public float radiusScale { get { return GetRadiusScale(m_ParticleSystem); } set { SetRadiusScale(m_ParticleSystem, value); } }
            public LayerMask collidesWith { get { LayerMask mask = new LayerMask(); mask.m_Mask = GetCollidesWith(m_ParticleSystem); return mask; } set { SetCollidesWith(m_ParticleSystem, value.m_Mask); } }
            public int maxCollisionShapes { get { return GetMaxCollisionShapes(m_ParticleSystem); } set { SetMaxCollisionShapes(m_ParticleSystem, value); } }
            public ParticleSystemCollisionQuality quality { get { return (ParticleSystemCollisionQuality)GetQuality(m_ParticleSystem); } set { SetQuality(m_ParticleSystem, (int)value); } }
            // The cell size of the collision cache of medium and low quality.
            public float voxelSize { get { return GetVoxelSize(m_ParticleSystem); } set { SetVoxelSize(m_ParticleSystem, value); } }
            public bool sendCollisionMessages { get { return GetCollisionMessages(m_ParticleSystem); } set { SetCollisionMessages(m_ParticleSystem, value); } }
            // 3D only: moving colliders are hit too; particles inside a collider collide with it.
            public bool enableDynamicColliders { get { return GetCollidesWithDynamic(m_ParticleSystem); } set { SetCollidesWithDynamic(m_ParticleSystem, value); } }
            public bool enableInteriorCollisions { get { return GetInteriorCollisions(m_ParticleSystem); } set { SetInteriorCollisions(m_ParticleSystem, value); } }

            // The plane of slot index (0 to 5): the transform's xz plane, its y axis the normal.
            public void SetPlane(int index, Transform transform) { SetPlane(m_ParticleSystem, index, transform); }
            public Transform GetPlane(int index) { return GetPlane(m_ParticleSystem, index); }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetCollisionType(ParticleSystem system, int value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetCollisionType(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetMode(ParticleSystem system, int value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetMode(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetDampen(ParticleSystem system, float value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetDampen(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetBounce(ParticleSystem system, float value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetBounce(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnergyLossOnCollision(ParticleSystem system, float value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetEnergyLossOnCollision(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetMinKillSpeed(ParticleSystem system, float value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetMinKillSpeed(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetRadiusScale(ParticleSystem system, float value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetRadiusScale(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetCollidesWith(ParticleSystem system, int value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetCollidesWith(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetMaxCollisionShapes(ParticleSystem system, int value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetMaxCollisionShapes(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetQuality(ParticleSystem system, int value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetQuality(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetVoxelSize(ParticleSystem system, float value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetVoxelSize(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetCollisionMessages(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetCollisionMessages(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetCollidesWithDynamic(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetCollidesWithDynamic(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetInteriorCollisions(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetInteriorCollisions(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetPlane(ParticleSystem system, int index, Transform transform);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern Transform GetPlane(ParticleSystem system, int index);
        }

        // Starts other particle systems from this one's particles: while they live (birth), when
        // they collide and when they die; two systems of each kind.
        public struct SubEmittersModule
        {
            ParticleSystem m_ParticleSystem;
            internal SubEmittersModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public ParticleSystem birth0 { get { return GetSlot(m_ParticleSystem, 0, 0); } set { SetSlot(m_ParticleSystem, 0, 0, value); } }
            public ParticleSystem birth1 { get { return GetSlot(m_ParticleSystem, 0, 1); } set { SetSlot(m_ParticleSystem, 0, 1, value); } }
            public ParticleSystem collision0 { get { return GetSlot(m_ParticleSystem, 1, 0); } set { SetSlot(m_ParticleSystem, 1, 0, value); } }
            public ParticleSystem collision1 { get { return GetSlot(m_ParticleSystem, 1, 1); } set { SetSlot(m_ParticleSystem, 1, 1, value); } }
            public ParticleSystem death0 { get { return GetSlot(m_ParticleSystem, 2, 0); } set { SetSlot(m_ParticleSystem, 2, 0, value); } }
            public ParticleSystem death1 { get { return GetSlot(m_ParticleSystem, 2, 1); } set { SetSlot(m_ParticleSystem, 2, 1, value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetSlot(ParticleSystem system, int kind, int slot, ParticleSystem target);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern ParticleSystem GetSlot(ParticleSystem system, int kind, int slot);
        }

        static ParticleSystemSimulationSpace SpaceOf(bool world) { return world ? ParticleSystemSimulationSpace.World : ParticleSystemSimulationSpace.Local; }

        // Adds a velocity to every particle, from curves over its lifetime.
        public struct VelocityOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal VelocityOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            // The axes the module's values are given in.
            public ParticleSystemSimulationSpace space { get { return SpaceOf(GetWorldSpace(m_ParticleSystem)); } set { SetWorldSpace(m_ParticleSystem, value == ParticleSystemSimulationSpace.World); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetWorldSpace(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetWorldSpace(ParticleSystem system);
        }

        // Slows particles down to a speed limit, on their speed or on each axis.
        public struct LimitVelocityOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal LimitVelocityOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            // The share of the excess speed removed every thirtieth of a second, 0 to 1.
            public float dampen { get { return GetDampen(m_ParticleSystem); } set { SetDampen(m_ParticleSystem, value); } }
            public bool separateAxes { get { return GetSeparateAxes(m_ParticleSystem); } set { SetSeparateAxes(m_ParticleSystem, value); } }
            // The axes the module's values are given in.
            public ParticleSystemSimulationSpace space { get { return SpaceOf(GetWorldSpace(m_ParticleSystem)); } set { SetWorldSpace(m_ParticleSystem, value == ParticleSystemSimulationSpace.World); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetDampen(ParticleSystem system, float value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetDampen(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetSeparateAxes(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetSeparateAxes(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetWorldSpace(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetWorldSpace(ParticleSystem system);
        }

        // Gives particles of a world-space system part of the emitter's velocity.
        public struct InheritVelocityModule
        {
            ParticleSystem m_ParticleSystem;
            internal InheritVelocityModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public ParticleSystemInheritVelocityMode mode { get { return (ParticleSystemInheritVelocityMode)GetMode(m_ParticleSystem); } set { SetMode(m_ParticleSystem, (int)value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetMode(ParticleSystem system, int value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetMode(ParticleSystem system);
        }

        // Accelerates particles by a force that changes over their lifetime.
        public struct ForceOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal ForceOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            // The axes the module's values are given in.
            public ParticleSystemSimulationSpace space { get { return SpaceOf(GetWorldSpace(m_ParticleSystem)); } set { SetWorldSpace(m_ParticleSystem, value == ParticleSystemSimulationSpace.World); } }
            // Draws the force's random blend anew every frame instead of once per particle.
            public bool randomized { get { return GetRandomized(m_ParticleSystem); } set { SetRandomized(m_ParticleSystem, value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetWorldSpace(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetWorldSpace(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetRandomized(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetRandomized(ParticleSystem system);
        }

        // Lets the scene's wind zones push the particles.
        public struct ExternalForcesModule
        {
            ParticleSystem m_ParticleSystem;
            internal ExternalForcesModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            // Scales the strength of every wind zone.
            public float multiplier { get { return GetMultiplier(m_ParticleSystem); } set { SetMultiplier(m_ParticleSystem, value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetMultiplier(ParticleSystem system, float value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetMultiplier(ParticleSystem system);
        }

        // Tints the drawn particles by a gradient over their lifetime.
        public struct ColorOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal ColorOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
        }

        // Tints the drawn particles by a gradient over their speed.
        public struct ColorBySpeedModule
        {
            ParticleSystem m_ParticleSystem;
            internal ColorBySpeedModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            // The speeds mapped to the start and the end of the module's curve.
            public Vector2 range { get { Vector2 v; INTERNAL_CALL_GetRange(m_ParticleSystem, out v); return v; } set { INTERNAL_CALL_SetRange(m_ParticleSystem, ref value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetRange(ParticleSystem system, ref Vector2 value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetRange(ParticleSystem system, out Vector2 value);
        }

        // Scales the drawn particles by a curve over their lifetime.
        public struct SizeOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal SizeOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
        }

        // Scales the drawn particles by a curve over their speed.
        public struct SizeBySpeedModule
        {
            ParticleSystem m_ParticleSystem;
            internal SizeBySpeedModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            // The speeds mapped to the start and the end of the module's curve.
            public Vector2 range { get { Vector2 v; INTERNAL_CALL_GetRange(m_ParticleSystem, out v); return v; } set { INTERNAL_CALL_SetRange(m_ParticleSystem, ref value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetRange(ParticleSystem system, ref Vector2 value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetRange(ParticleSystem system, out Vector2 value);
        }

        // Spins particles, in radians a second, by curves over their lifetime.
        public struct RotationOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal RotationOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public bool separateAxes { get { return GetSeparateAxes(m_ParticleSystem); } set { SetSeparateAxes(m_ParticleSystem, value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetSeparateAxes(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetSeparateAxes(ParticleSystem system);
        }

        // Spins particles, in radians a second, by curves over their speed.
        public struct RotationBySpeedModule
        {
            ParticleSystem m_ParticleSystem;
            internal RotationBySpeedModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public bool separateAxes { get { return GetSeparateAxes(m_ParticleSystem); } set { SetSeparateAxes(m_ParticleSystem, value); } }
            // The speeds mapped to the start and the end of the module's curve.
            public Vector2 range { get { Vector2 v; INTERNAL_CALL_GetRange(m_ParticleSystem, out v); return v; } set { INTERNAL_CALL_SetRange(m_ParticleSystem, ref value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetSeparateAxes(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetSeparateAxes(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetRange(ParticleSystem system, ref Vector2 value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetRange(ParticleSystem system, out Vector2 value);
        }

        // Plays the tiles of a texture sheet over each particle's lifetime.
        public struct TextureSheetAnimationModule
        {
            ParticleSystem m_ParticleSystem;
            internal TextureSheetAnimationModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            // The sheet's tiles per row and its rows; counts below 1 read as 1.
            public int numTilesX { get { return GetNumTilesX(m_ParticleSystem); } set { SetNumTilesX(m_ParticleSystem, value); } }
            public int numTilesY { get { return GetNumTilesY(m_ParticleSystem); } set { SetNumTilesY(m_ParticleSystem, value); } }
            // With a single row: each particle picks its own row.
            public bool useRandomRow { get { return GetUseRandomRow(m_ParticleSystem); } set { SetUseRandomRow(m_ParticleSystem, value); } }
            // With a single row and no random row: the row played.
            public int rowIndex { get { return GetRowIndex(m_ParticleSystem); } set { SetRowIndex(m_ParticleSystem, value); } }
            // How often the animation runs through in a particle's lifetime.
            public int cycleCount { get { return GetCycleCount(m_ParticleSystem); } set { SetCycleCount(m_ParticleSystem, value); } }
            public ParticleSystemAnimationType animation { get { return (ParticleSystemAnimationType)GetAnimationType(m_ParticleSystem); } set { SetAnimationType(m_ParticleSystem, (int)value); } }

            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnabled(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetEnabled(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetNumTilesX(ParticleSystem system, int value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetNumTilesX(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetNumTilesY(ParticleSystem system, int value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetNumTilesY(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetUseRandomRow(ParticleSystem system, bool value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetUseRandomRow(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetRowIndex(ParticleSystem system, int value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetRowIndex(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetCycleCount(ParticleSystem system, int value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetCycleCount(ParticleSystem system);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetAnimationType(ParticleSystem system, int value);
            [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetAnimationType(ParticleSystem system);
        }
    }
}
