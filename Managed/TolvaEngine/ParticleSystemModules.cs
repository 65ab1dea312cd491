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

    // What drives continuous emission: time or the distance the emitter travels.
    public enum ParticleSystemEmissionType { Time = 0, Distance = 1 }

    // The shape particles start on or in.
    public enum ParticleSystemShapeType
    {
        Sphere = 0, SphereShell = 1, Hemisphere = 2, HemisphereShell = 3, Cone = 4, Box = 5, Mesh = 6, ConeShell = 7,
        ConeVolume = 8, ConeVolumeShell = 9, Circle = 10, CircleEdge = 11, SingleSidedEdge = 12, MeshRenderer = 13,
        SkinnedMeshRenderer = 14
    }

    // Where on a mesh shape particles start: its vertices, its edges or its triangles.
    public enum ParticleSystemMeshShapeType { Vertex = 0, Edge = 1, Triangle = 2 }

    // The system's modules. Each module value stands for the module inside its system: reading or
    // writing it reads or writes the system's settings at once (a value of a destroyed system
    // reads zero values and ignores writes).
    public sealed partial class ParticleSystem
    {
        public EmissionModule emission { get { return new EmissionModule(this); } }
        public ShapeModule shape { get { return new ShapeModule(this); } }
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

        static ParticleSystemSimulationSpace SpaceOf(bool world) { return world ? ParticleSystemSimulationSpace.World : ParticleSystemSimulationSpace.Local; }

        // Reads a curve setting into a record (constant modes only carry values).
        delegate void CurveReader(ParticleSystem system, ref MinMaxCurve curve);
        static MinMaxCurve Read(ParticleSystem system, CurveReader read) { MinMaxCurve curve = new MinMaxCurve(); read(system, ref curve); return curve; }
        delegate void GradientReader(ParticleSystem system, ref MinMaxGradient gradient);
        static MinMaxGradient Read(ParticleSystem system, GradientReader read) { MinMaxGradient gradient = new MinMaxGradient(); read(system, ref gradient); return gradient; }

        // How many particles are emitted over time or distance, and in bursts (up to four).
        public partial struct EmissionModule
        {
            ParticleSystem m_ParticleSystem;
            internal EmissionModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public ParticleSystemEmissionType type { get { return (ParticleSystemEmissionType)GetType(m_ParticleSystem); } set { SetType(m_ParticleSystem, (int)value); } }
            // Particles a second (or a unit of distance).
            public MinMaxCurve rate { get { return Read(m_ParticleSystem, GetRate); } set { SetRate(m_ParticleSystem, ref value); } }
            public int burstCount { get { return GetBurstCount(m_ParticleSystem); } }
            // The first four bursts of the array (or of its first size) replace the module's.
            public void SetBursts(Burst[] bursts) { SetBursts(m_ParticleSystem, bursts, -1); }
            public void SetBursts(Burst[] bursts, int size) { SetBursts(m_ParticleSystem, bursts, size); }
            // Copies the module's bursts into the array, as many as it holds; returns how many.
            public int GetBursts(Burst[] bursts) { return GetBursts(m_ParticleSystem, bursts); }
        }

        // Where new particles start and which way they go.
        public partial struct ShapeModule
        {
            ParticleSystem m_ParticleSystem;
            internal ShapeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public ParticleSystemShapeType shapeType { get { return (ParticleSystemShapeType)GetShapeType(m_ParticleSystem); } set { SetShapeType(m_ParticleSystem, (int)value); } }
            public bool randomDirection { get { return GetRandomDirection(m_ParticleSystem); } set { SetRandomDirection(m_ParticleSystem, value); } }
            public float radius { get { return GetRadius(m_ParticleSystem); } set { SetRadius(m_ParticleSystem, value); } }
            // Degrees of a cone's opening.
            public float angle { get { return GetAngle(m_ParticleSystem); } set { SetAngle(m_ParticleSystem, value); } }
            public float length { get { return GetLength(m_ParticleSystem); } set { SetLength(m_ParticleSystem, value); } }
            public Vector3 box { get { Vector3 v; INTERNAL_CALL_GetBox(m_ParticleSystem, out v); return v; } set { INTERNAL_CALL_SetBox(m_ParticleSystem, ref value); } }
            public ParticleSystemMeshShapeType meshShapeType { get { return (ParticleSystemMeshShapeType)GetMeshShapeType(m_ParticleSystem); } set { SetMeshShapeType(m_ParticleSystem, (int)value); } }
            public Mesh mesh { get { return GetMesh(m_ParticleSystem); } set { SetMesh(m_ParticleSystem, value); } }
            public MeshRenderer meshRenderer { get { return GetMeshRenderer(m_ParticleSystem); } set { SetMeshRenderer(m_ParticleSystem, value); } }
            public SkinnedMeshRenderer skinnedMeshRenderer { get { return GetSkinnedMeshRenderer(m_ParticleSystem); } set { SetSkinnedMeshRenderer(m_ParticleSystem, value); } }
            public bool useMeshMaterialIndex { get { return GetUseMeshMaterialIndex(m_ParticleSystem); } set { SetUseMeshMaterialIndex(m_ParticleSystem, value); } }
            public int meshMaterialIndex { get { return GetMeshMaterialIndex(m_ParticleSystem); } set { SetMeshMaterialIndex(m_ParticleSystem, value); } }
            public bool useMeshColors { get { return GetUseMeshColors(m_ParticleSystem); } set { SetUseMeshColors(m_ParticleSystem, value); } }
            // How far along the mesh normal particles start.
            public float normalOffset { get { return GetNormalOffset(m_ParticleSystem); } set { SetNormalOffset(m_ParticleSystem, value); } }
            // Degrees of a circle's or cone's arc.
            public float arc { get { return GetArc(m_ParticleSystem); } set { SetArc(m_ParticleSystem, value); } }
        }

        // Adds a velocity to every particle, from curves over its lifetime.
        public partial struct VelocityOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal VelocityOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxCurve x { get { return Read(m_ParticleSystem, GetX); } set { SetX(m_ParticleSystem, ref value); } }
            public MinMaxCurve y { get { return Read(m_ParticleSystem, GetY); } set { SetY(m_ParticleSystem, ref value); } }
            public MinMaxCurve z { get { return Read(m_ParticleSystem, GetZ); } set { SetZ(m_ParticleSystem, ref value); } }
            // The axes the module's values are given in.
            public ParticleSystemSimulationSpace space { get { return SpaceOf(GetWorldSpace(m_ParticleSystem)); } set { SetWorldSpace(m_ParticleSystem, value == ParticleSystemSimulationSpace.World); } }
        }

        // Slows particles down to a speed limit, on their speed or on each axis.
        public partial struct LimitVelocityOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal LimitVelocityOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxCurve limitX { get { return Read(m_ParticleSystem, GetX); } set { SetX(m_ParticleSystem, ref value); } }
            public MinMaxCurve limitY { get { return Read(m_ParticleSystem, GetY); } set { SetY(m_ParticleSystem, ref value); } }
            public MinMaxCurve limitZ { get { return Read(m_ParticleSystem, GetZ); } set { SetZ(m_ParticleSystem, ref value); } }
            // The limit of the speed when the axes are not separate.
            public MinMaxCurve limit { get { return Read(m_ParticleSystem, GetMagnitude); } set { SetMagnitude(m_ParticleSystem, ref value); } }
            // The share of the excess speed removed every thirtieth of a second, 0 to 1.
            public float dampen { get { return GetDampen(m_ParticleSystem); } set { SetDampen(m_ParticleSystem, value); } }
            public bool separateAxes { get { return GetSeparateAxes(m_ParticleSystem); } set { SetSeparateAxes(m_ParticleSystem, value); } }
            // The axes the module's values are given in.
            public ParticleSystemSimulationSpace space { get { return SpaceOf(GetWorldSpace(m_ParticleSystem)); } set { SetWorldSpace(m_ParticleSystem, value == ParticleSystemSimulationSpace.World); } }
        }

        // Gives particles of a world-space system part of the emitter's velocity.
        public partial struct InheritVelocityModule
        {
            ParticleSystem m_ParticleSystem;
            internal InheritVelocityModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public ParticleSystemInheritVelocityMode mode { get { return (ParticleSystemInheritVelocityMode)GetMode(m_ParticleSystem); } set { SetMode(m_ParticleSystem, (int)value); } }
            // The share of the emitter's velocity over the particle's lifetime.
            public MinMaxCurve curve { get { return Read(m_ParticleSystem, GetCurve); } set { SetCurve(m_ParticleSystem, ref value); } }
        }

        // Accelerates particles by a force that changes over their lifetime.
        public partial struct ForceOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal ForceOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxCurve x { get { return Read(m_ParticleSystem, GetX); } set { SetX(m_ParticleSystem, ref value); } }
            public MinMaxCurve y { get { return Read(m_ParticleSystem, GetY); } set { SetY(m_ParticleSystem, ref value); } }
            public MinMaxCurve z { get { return Read(m_ParticleSystem, GetZ); } set { SetZ(m_ParticleSystem, ref value); } }
            // The axes the module's values are given in.
            public ParticleSystemSimulationSpace space { get { return SpaceOf(GetWorldSpace(m_ParticleSystem)); } set { SetWorldSpace(m_ParticleSystem, value == ParticleSystemSimulationSpace.World); } }
            // Draws the force's random blend anew every frame instead of once per particle.
            public bool randomized { get { return GetRandomized(m_ParticleSystem); } set { SetRandomized(m_ParticleSystem, value); } }
        }

        // Lets the scene's wind zones push the particles.
        public partial struct ExternalForcesModule
        {
            ParticleSystem m_ParticleSystem;
            internal ExternalForcesModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            // Scales the strength of every wind zone.
            public float multiplier { get { return GetMultiplier(m_ParticleSystem); } set { SetMultiplier(m_ParticleSystem, value); } }
        }

        // Tints the drawn particles by a gradient over their lifetime.
        public partial struct ColorOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal ColorOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxGradient color { get { return Read(m_ParticleSystem, GetColor); } set { SetColor(m_ParticleSystem, ref value); } }
        }

        // Tints the drawn particles by a gradient over their speed.
        public partial struct ColorBySpeedModule
        {
            ParticleSystem m_ParticleSystem;
            internal ColorBySpeedModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxGradient color { get { return Read(m_ParticleSystem, GetColor); } set { SetColor(m_ParticleSystem, ref value); } }
            // The speeds mapped to the start and the end of the module's gradient.
            public Vector2 range { get { Vector2 v; INTERNAL_CALL_GetRange(m_ParticleSystem, out v); return v; } set { INTERNAL_CALL_SetRange(m_ParticleSystem, ref value); } }
        }

        // Scales the drawn particles by a curve over their lifetime.
        public partial struct SizeOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal SizeOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxCurve size { get { return Read(m_ParticleSystem, GetSize); } set { SetSize(m_ParticleSystem, ref value); } }
        }

        // Scales the drawn particles by a curve over their speed.
        public partial struct SizeBySpeedModule
        {
            ParticleSystem m_ParticleSystem;
            internal SizeBySpeedModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxCurve size { get { return Read(m_ParticleSystem, GetSize); } set { SetSize(m_ParticleSystem, ref value); } }
            // The speeds mapped to the start and the end of the module's curve.
            public Vector2 range { get { Vector2 v; INTERNAL_CALL_GetRange(m_ParticleSystem, out v); return v; } set { INTERNAL_CALL_SetRange(m_ParticleSystem, ref value); } }
        }

        // Spins particles, in radians a second, by curves over their lifetime.
        public partial struct RotationOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal RotationOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxCurve x { get { return Read(m_ParticleSystem, GetX); } set { SetX(m_ParticleSystem, ref value); } }
            public MinMaxCurve y { get { return Read(m_ParticleSystem, GetY); } set { SetY(m_ParticleSystem, ref value); } }
            public MinMaxCurve z { get { return Read(m_ParticleSystem, GetZ); } set { SetZ(m_ParticleSystem, ref value); } }
            public bool separateAxes { get { return GetSeparateAxes(m_ParticleSystem); } set { SetSeparateAxes(m_ParticleSystem, value); } }
        }

        // Spins particles, in radians a second, by curves over their speed.
        public partial struct RotationBySpeedModule
        {
            ParticleSystem m_ParticleSystem;
            internal RotationBySpeedModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxCurve x { get { return Read(m_ParticleSystem, GetX); } set { SetX(m_ParticleSystem, ref value); } }
            public MinMaxCurve y { get { return Read(m_ParticleSystem, GetY); } set { SetY(m_ParticleSystem, ref value); } }
            public MinMaxCurve z { get { return Read(m_ParticleSystem, GetZ); } set { SetZ(m_ParticleSystem, ref value); } }
            public bool separateAxes { get { return GetSeparateAxes(m_ParticleSystem); } set { SetSeparateAxes(m_ParticleSystem, value); } }
            // The speeds mapped to the start and the end of the module's curves.
            public Vector2 range { get { Vector2 v; INTERNAL_CALL_GetRange(m_ParticleSystem, out v); return v; } set { INTERNAL_CALL_SetRange(m_ParticleSystem, ref value); } }
        }

        // Plays the tiles of a texture sheet over each particle's lifetime.
        public partial struct TextureSheetAnimationModule
        {
            ParticleSystem m_ParticleSystem;
            internal TextureSheetAnimationModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            // The sheet's tiles per row and its rows; counts below 1 read as 1.
            public int numTilesX { get { return GetNumTilesX(m_ParticleSystem); } set { SetNumTilesX(m_ParticleSystem, value); } }
            public int numTilesY { get { return GetNumTilesY(m_ParticleSystem); } set { SetNumTilesY(m_ParticleSystem, value); } }
            public ParticleSystemAnimationType animation { get { return (ParticleSystemAnimationType)GetAnimationType(m_ParticleSystem); } set { SetAnimationType(m_ParticleSystem, (int)value); } }
            // With a single row: each particle picks its own row.
            public bool useRandomRow { get { return GetUseRandomRow(m_ParticleSystem); } set { SetUseRandomRow(m_ParticleSystem, value); } }
            // The tile shown over the particle's lifetime, as a share of the tiles.
            public MinMaxCurve frameOverTime { get { return Read(m_ParticleSystem, GetFrameOverTime); } set { SetFrameOverTime(m_ParticleSystem, ref value); } }
            // How often the animation runs through in a particle's lifetime.
            public int cycleCount { get { return GetCycleCount(m_ParticleSystem); } set { SetCycleCount(m_ParticleSystem, value); } }
            // With a single row and no random row: the row played.
            public int rowIndex { get { return GetRowIndex(m_ParticleSystem); } set { SetRowIndex(m_ParticleSystem, value); } }
        }

        // Makes particles bounce off planes or the scene's colliders; collisions with colliders
        // send "OnParticleCollision" to both game objects when sendCollisionMessages is on.
        public partial struct CollisionModule
        {
            ParticleSystem m_ParticleSystem;
            internal CollisionModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public ParticleSystemCollisionType type { get { return (ParticleSystemCollisionType)GetType(m_ParticleSystem); } set { SetType(m_ParticleSystem, (int)value); } }
            public ParticleSystemCollisionMode mode { get { return (ParticleSystemCollisionMode)GetMode(m_ParticleSystem); } set { SetMode(m_ParticleSystem, (int)value); } }
            // The share of the speed lost at a collision, 0 to 1.
            public MinMaxCurve dampen { get { return Read(m_ParticleSystem, GetDampen); } set { SetDampen(m_ParticleSystem, ref value); } }
            // The share of the speed along the normal kept, 0 to 2.
            public MinMaxCurve bounce { get { return Read(m_ParticleSystem, GetBounce); } set { SetBounce(m_ParticleSystem, ref value); } }
            // The share of the particle's lifetime lost at a collision, 0 to 1.
            public MinMaxCurve lifetimeLoss { get { return Read(m_ParticleSystem, GetEnergyLoss); } set { SetEnergyLoss(m_ParticleSystem, ref value); } }
            // Particles slower than this after a collision die.
            public float minKillSpeed { get { return GetMinKillSpeed(m_ParticleSystem); } set { SetMinKillSpeed(m_ParticleSystem, value); } }
            // The collision radius as a share of half the particle's size.
            public float radiusScale { get { return GetRadiusScale(m_ParticleSystem); } set { SetRadiusScale(m_ParticleSystem, value); } }
            public LayerMask collidesWith { get { LayerMask mask = new LayerMask(); mask.m_Mask = (int)GetCollidesWith(m_ParticleSystem); return mask; } set { SetCollidesWith(m_ParticleSystem, (uint)value.m_Mask); } }
            public int maxCollisionShapes { get { return GetMaxCollisionShapes(m_ParticleSystem); } set { SetMaxCollisionShapes(m_ParticleSystem, value); } }
            public ParticleSystemCollisionQuality quality { get { return (ParticleSystemCollisionQuality)GetQuality(m_ParticleSystem); } set { SetQuality(m_ParticleSystem, (int)value); } }
            // The cell size of the collision cache of medium and low quality.
            public float voxelSize { get { return GetVoxelSize(m_ParticleSystem); } set { SetVoxelSize(m_ParticleSystem, value); } }
            public bool sendCollisionMessages { get { return GetUsesCollisionMessages(m_ParticleSystem); } set { SetUsesCollisionMessages(m_ParticleSystem, value); } }
            // 3D only: moving colliders are hit too; particles inside a collider collide with it.
            public bool enableDynamicColliders { get { return GetEnableDynamicColliders(m_ParticleSystem); } set { SetEnableDynamicColliders(m_ParticleSystem, value); } }
            public bool enableInteriorCollisions { get { return GetEnableInteriorCollisions(m_ParticleSystem); } set { SetEnableInteriorCollisions(m_ParticleSystem, value); } }

            // The number of plane slots (6).
            public int maxPlaneCount { get { return GetMaxPlaneCount(); } }
            // The plane of a slot: the transform's xz plane, its y axis the normal. Indices below
            // 0 name slot 0, above 5 slot 5.
            public void SetPlane(int index, Transform transform) { SetPlane(m_ParticleSystem, index, transform); }
            public Transform GetPlane(int index) { return GetPlane(m_ParticleSystem, index); }
        }

        // Starts other particle systems from this one's particles: while they live (birth), when
        // they collide and when they die; two systems of each kind.
        public partial struct SubEmittersModule
        {
            ParticleSystem m_ParticleSystem;
            internal SubEmittersModule(ParticleSystem system) { m_ParticleSystem = system; }

            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public ParticleSystem birth0 { get { return GetBirth(m_ParticleSystem, 0); } set { SetBirth(m_ParticleSystem, 0, value); } }
            public ParticleSystem birth1 { get { return GetBirth(m_ParticleSystem, 1); } set { SetBirth(m_ParticleSystem, 1, value); } }
            public ParticleSystem collision0 { get { return GetCollision(m_ParticleSystem, 0); } set { SetCollision(m_ParticleSystem, 0, value); } }
            public ParticleSystem collision1 { get { return GetCollision(m_ParticleSystem, 1); } set { SetCollision(m_ParticleSystem, 1, value); } }
            public ParticleSystem death0 { get { return GetDeath(m_ParticleSystem, 0); } set { SetDeath(m_ParticleSystem, 0, value); } }
            public ParticleSystem death1 { get { return GetDeath(m_ParticleSystem, 1); } set { SetDeath(m_ParticleSystem, 1, value); } }
        }
    }
}
