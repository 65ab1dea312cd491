// The particle system's internal calls, one line each (two for a settable property), in the order
// of their registration. No include guard: the includer defines the row kinds it reads and the
// file undefines them all at its end. The native side expands the rows into the calls and their
// name and function tables; the managed side's declarations are printed from the same rows by
// Tools/ParticleBindingsCSharp.
//
// Row kinds:
//   PARTICLE_MODULE_VALUE(Module, Name, access, Conversion, getter, setter)
//       Set<Name>(system, value) and Get<Name>(system) of a module field: `access` reaches the
//       module from the system, `getter` and `setter` are its accessors.
//   PARTICLE_MODULE_VECTOR(Module, Name, access, Conversion, getter, setter)
//       INTERNAL_CALL_Set<Name> and INTERNAL_CALL_Get<Name>: a vector passed by address.
//   PARTICLE_MODULE_CURVE(Module, Name, access, curve) / PARTICLE_MODULE_GRADIENT(...)
//       Set<Name> and Get<Name> of the MinMaxCurve (MinMaxGradient) `access.curve`, by address.
//   PARTICLE_MODULE_OBJECT(Module, Name, access, Type, getter, setter)
//       Set<Name> and Get<Name> of an object reference stored by instance ID.
//   PARTICLE_SYSTEM_PROPERTY(name, CsType, Conversion, getter, setter), PARTICLE_SYSTEM_READONLY
//   (name, CsType, Conversion, getter), PARTICLE_SYSTEM_VALUE_PROPERTY(name, CsType, Type, getter,
//   setter): get_<name>/set_<name> of the component (INTERNAL_get_/INTERNAL_set_ by address).
//   PARTICLE_RENDERER_PROPERTY(name, CsType, Conversion, getter, setter), PARTICLE_RENDERER_VALUE
//   _PROPERTY(name, CsType, Type, getter, setter): the same on the renderer.
//   PARTICLE_CALL(Owner, Name, Result, NativeParameters, CsDeclaration, CsParameters)
//       a call of its own, the native function Owner_Name; CsDeclaration is the managed method's
//       modifiers and result.
//
// Owners (the managed class each row's calls belong to) are the module tokens below, System,
// Particle, Renderer, CollisionEvent and Extensions.

PARTICLE_MODULE_VALUE(EmissionModule, Enabled, GetEmissionModule(), Bool, GetEnabled, SetEnabled)
PARTICLE_MODULE_VALUE(EmissionModule, Type, GetEmissionModule(), Int, GetType, SetType)
PARTICLE_MODULE_CURVE(EmissionModule, Rate, GetEmissionModule(), GetRate())
PARTICLE_CALL(EmissionModule, GetBurstCount, int, (ScriptingObjectPtr system), "static extern int", "(ParticleSystem system)")
PARTICLE_CALL(EmissionModule, SetBursts, void, (ScriptingObjectPtr system, ScriptingArrayPtr bursts, int size), "static extern void", "(ParticleSystem system, Burst[] bursts, int size)")
PARTICLE_CALL(EmissionModule, GetBursts, int, (ScriptingObjectPtr system, ScriptingArrayPtr bursts), "static extern int", "(ParticleSystem system, Burst[] bursts)")

PARTICLE_MODULE_VALUE(ShapeModule, Enabled, GetShapeModule(), Bool, GetEnabled, SetEnabled)
PARTICLE_MODULE_VALUE(ShapeModule, ShapeType, GetShapeModule(), Int, GetType, SetType)
PARTICLE_MODULE_VALUE(ShapeModule, RandomDirection, GetShapeModule(), Bool, GetRandomDirection, SetRandomDirection)
PARTICLE_MODULE_VALUE(ShapeModule, Radius, GetShapeModule(), Float, GetRadius, SetRadius)
PARTICLE_MODULE_VALUE(ShapeModule, Angle, GetShapeModule(), Float, GetAngle, SetAngle)
PARTICLE_MODULE_VALUE(ShapeModule, Length, GetShapeModule(), Float, GetLength, SetLength)
PARTICLE_MODULE_VECTOR(ShapeModule, Box, GetShapeModule(), Vector3, GetBoxSize, SetBoxSize)
PARTICLE_MODULE_VALUE(ShapeModule, MeshShapeType, GetShapeModule(), Int, GetPlacementMode, SetPlacementMode)
PARTICLE_MODULE_OBJECT(ShapeModule, Mesh, GetShapeModule(), Mesh, GetMesh, SetMesh)
PARTICLE_MODULE_OBJECT(ShapeModule, MeshRenderer, GetShapeModule(), MeshRenderer, GetMeshRenderer, SetMeshRenderer)
PARTICLE_MODULE_OBJECT(ShapeModule, SkinnedMeshRenderer, GetShapeModule(), SkinnedMeshRenderer, GetSkinnedMeshRenderer, SetSkinnedMeshRenderer)
PARTICLE_MODULE_VALUE(ShapeModule, UseMeshMaterialIndex, GetShapeModule(), Bool, GetUseMeshMaterialIndex, SetUseMeshMaterialIndex)
PARTICLE_MODULE_VALUE(ShapeModule, MeshMaterialIndex, GetShapeModule(), Int, GetMeshMaterialIndex, SetMeshMaterialIndex)
PARTICLE_MODULE_VALUE(ShapeModule, UseMeshColors, GetShapeModule(), Bool, GetUseMeshColors, SetUseMeshColors)
PARTICLE_MODULE_VALUE(ShapeModule, NormalOffset, GetShapeModule(), Float, GetMeshNormalOffset, SetMeshNormalOffset)
PARTICLE_MODULE_VALUE(ShapeModule, Arc, GetShapeModule(), Float, GetArc, SetArc)

PARTICLE_MODULE_VALUE(VelocityOverLifetimeModule, Enabled, GetModules().velocity, Bool, GetEnabled, SetEnabled)
PARTICLE_MODULE_CURVE(VelocityOverLifetimeModule, X, GetModules().velocity, GetCurves().x)
PARTICLE_MODULE_CURVE(VelocityOverLifetimeModule, Y, GetModules().velocity, GetCurves().y)
PARTICLE_MODULE_CURVE(VelocityOverLifetimeModule, Z, GetModules().velocity, GetCurves().z)
PARTICLE_MODULE_VALUE(VelocityOverLifetimeModule, WorldSpace, GetModules().velocity, Bool, GetInWorldSpace, SetInWorldSpace)

PARTICLE_MODULE_VALUE(LimitVelocityOverLifetimeModule, Enabled, GetModules().clampVelocity, Bool, GetEnabled, SetEnabled)
PARTICLE_MODULE_CURVE(LimitVelocityOverLifetimeModule, X, GetModules().clampVelocity, GetAxisLimits().x)
PARTICLE_MODULE_CURVE(LimitVelocityOverLifetimeModule, Y, GetModules().clampVelocity, GetAxisLimits().y)
PARTICLE_MODULE_CURVE(LimitVelocityOverLifetimeModule, Z, GetModules().clampVelocity, GetAxisLimits().z)
PARTICLE_MODULE_CURVE(LimitVelocityOverLifetimeModule, Magnitude, GetModules().clampVelocity, GetMagnitude())
PARTICLE_MODULE_VALUE(LimitVelocityOverLifetimeModule, Dampen, GetModules().clampVelocity, Float, GetDampen, SetDampen)
PARTICLE_MODULE_VALUE(LimitVelocityOverLifetimeModule, SeparateAxes, GetModules().clampVelocity, Bool, GetSeparateAxis, SetSeparateAxis)
PARTICLE_MODULE_VALUE(LimitVelocityOverLifetimeModule, WorldSpace, GetModules().clampVelocity, Bool, GetInWorldSpace, SetInWorldSpace)

PARTICLE_MODULE_VALUE(InheritVelocityModule, Enabled, GetModules().inheritVelocity, Bool, GetEnabled, SetEnabled)
PARTICLE_MODULE_VALUE(InheritVelocityModule, Mode, GetModules().inheritVelocity, Int, GetMode, SetMode)
PARTICLE_MODULE_CURVE(InheritVelocityModule, Curve, GetModules().inheritVelocity, GetCurve())

PARTICLE_MODULE_VALUE(ForceOverLifetimeModule, Enabled, GetModules().force, Bool, GetEnabled, SetEnabled)
PARTICLE_MODULE_CURVE(ForceOverLifetimeModule, X, GetModules().force, GetCurves().x)
PARTICLE_MODULE_CURVE(ForceOverLifetimeModule, Y, GetModules().force, GetCurves().y)
PARTICLE_MODULE_CURVE(ForceOverLifetimeModule, Z, GetModules().force, GetCurves().z)
PARTICLE_MODULE_VALUE(ForceOverLifetimeModule, WorldSpace, GetModules().force, Bool, GetInWorldSpace, SetInWorldSpace)
PARTICLE_MODULE_VALUE(ForceOverLifetimeModule, Randomized, GetModules().force, Bool, GetRandomizePerFrame, SetRandomizePerFrame)

PARTICLE_MODULE_VALUE(ColorOverLifetimeModule, Enabled, GetModules().color, Bool, GetEnabled, SetEnabled)
PARTICLE_MODULE_GRADIENT(ColorOverLifetimeModule, Color, GetModules().color, GetGradient())

PARTICLE_MODULE_VALUE(ColorBySpeedModule, Enabled, GetModules().colorBySpeed, Bool, GetEnabled, SetEnabled)
PARTICLE_MODULE_GRADIENT(ColorBySpeedModule, Color, GetModules().colorBySpeed, GetGradient())
PARTICLE_MODULE_VECTOR(ColorBySpeedModule, Range, GetModules().colorBySpeed, Vector2, GetRange, SetRange)

PARTICLE_MODULE_VALUE(SizeOverLifetimeModule, Enabled, GetModules().size, Bool, GetEnabled, SetEnabled)
PARTICLE_MODULE_CURVE(SizeOverLifetimeModule, Size, GetModules().size, GetCurve())

PARTICLE_MODULE_VALUE(SizeBySpeedModule, Enabled, GetModules().sizeBySpeed, Bool, GetEnabled, SetEnabled)
PARTICLE_MODULE_CURVE(SizeBySpeedModule, Size, GetModules().sizeBySpeed, GetCurve())
PARTICLE_MODULE_VECTOR(SizeBySpeedModule, Range, GetModules().sizeBySpeed, Vector2, GetRange, SetRange)

PARTICLE_MODULE_VALUE(RotationOverLifetimeModule, Enabled, GetModules().rotation, Bool, GetEnabled, SetEnabled)
PARTICLE_MODULE_CURVE(RotationOverLifetimeModule, X, GetModules().rotation, GetX())
PARTICLE_MODULE_CURVE(RotationOverLifetimeModule, Y, GetModules().rotation, GetY())
PARTICLE_MODULE_CURVE(RotationOverLifetimeModule, Z, GetModules().rotation, GetCurve())
PARTICLE_MODULE_VALUE(RotationOverLifetimeModule, SeparateAxes, GetModules().rotation, Bool, GetSeparateAxes, SetSeparateAxes)

PARTICLE_MODULE_VALUE(RotationBySpeedModule, Enabled, GetModules().rotationBySpeed, Bool, GetEnabled, SetEnabled)
PARTICLE_MODULE_CURVE(RotationBySpeedModule, X, GetModules().rotationBySpeed, GetX())
PARTICLE_MODULE_CURVE(RotationBySpeedModule, Y, GetModules().rotationBySpeed, GetY())
PARTICLE_MODULE_CURVE(RotationBySpeedModule, Z, GetModules().rotationBySpeed, GetCurve())
PARTICLE_MODULE_VALUE(RotationBySpeedModule, SeparateAxes, GetModules().rotationBySpeed, Bool, GetSeparateAxes, SetSeparateAxes)
PARTICLE_MODULE_VECTOR(RotationBySpeedModule, Range, GetModules().rotationBySpeed, Vector2, GetRange, SetRange)

PARTICLE_MODULE_VALUE(ExternalForcesModule, Enabled, GetModules().externalForces, Bool, GetEnabled, SetEnabled)
PARTICLE_MODULE_VALUE(ExternalForcesModule, Multiplier, GetModules().externalForces, Float, GetMultiplier, SetMultiplier)

PARTICLE_MODULE_VALUE(CollisionModule, Enabled, GetModules().collision, Bool, GetEnabled, SetEnabled)
PARTICLE_MODULE_VALUE(CollisionModule, Type, GetModules().collision, Int, GetType, SetType)
PARTICLE_MODULE_VALUE(CollisionModule, Mode, GetModules().collision, Int, GetCollisionMode, SetCollisionMode)
PARTICLE_MODULE_CURVE(CollisionModule, Dampen, GetModules().collision, GetDampen())
PARTICLE_MODULE_CURVE(CollisionModule, Bounce, GetModules().collision, GetBounce())
PARTICLE_MODULE_CURVE(CollisionModule, EnergyLoss, GetModules().collision, GetEnergyLoss())
PARTICLE_MODULE_VALUE(CollisionModule, MinKillSpeed, GetModules().collision, Float, GetMinKillSpeed, SetMinKillSpeed)
PARTICLE_MODULE_VALUE(CollisionModule, CollidesWith, GetModules().collision, UInt32, GetCollidesWith, SetCollidesWith)
PARTICLE_MODULE_VALUE(CollisionModule, EnableDynamicColliders, GetModules().collision, Bool, GetCollidesWithDynamic, SetCollidesWithDynamic)
PARTICLE_MODULE_VALUE(CollisionModule, EnableInteriorCollisions, GetModules().collision, Bool, GetInteriorCollisions, SetInteriorCollisions)
PARTICLE_MODULE_VALUE(CollisionModule, MaxCollisionShapes, GetModules().collision, Int, GetMaxCollisionShapes, SetMaxCollisionShapes)
PARTICLE_MODULE_VALUE(CollisionModule, Quality, GetModules().collision, Int, GetQuality, SetQuality)
PARTICLE_MODULE_VALUE(CollisionModule, VoxelSize, GetModules().collision, Float, GetVoxelSize, SetVoxelSize)
PARTICLE_MODULE_VALUE(CollisionModule, RadiusScale, GetModules().collision, Float, GetRadiusScale, SetRadiusScale)
PARTICLE_MODULE_VALUE(CollisionModule, UsesCollisionMessages, GetModules().collision, Bool, GetCollisionMessages, SetCollisionMessages)
PARTICLE_CALL(CollisionModule, SetPlane, void, (ScriptingObjectPtr system, int index, ScriptingObjectPtr transform), "static extern void", "(ParticleSystem system, int index, Transform transform)")
PARTICLE_CALL(CollisionModule, GetPlane, ScriptingObjectPtr, (ScriptingObjectPtr system, int index), "static extern Transform", "(ParticleSystem system, int index)")
PARTICLE_CALL(CollisionModule, GetMaxPlaneCount, int, (), "static extern int", "()")

PARTICLE_MODULE_VALUE(SubEmittersModule, Enabled, GetModules().sub, Bool, GetEnabled, SetEnabled)
PARTICLE_CALL(SubEmittersModule, SetBirth, void, (ScriptingObjectPtr system, int index, ScriptingObjectPtr subSystem), "static extern void", "(ParticleSystem system, int index, ParticleSystem subSystem)")
PARTICLE_CALL(SubEmittersModule, GetBirth, ScriptingObjectPtr, (ScriptingObjectPtr system, int index), "static extern ParticleSystem", "(ParticleSystem system, int index)")
PARTICLE_CALL(SubEmittersModule, SetCollision, void, (ScriptingObjectPtr system, int index, ScriptingObjectPtr subSystem), "static extern void", "(ParticleSystem system, int index, ParticleSystem subSystem)")
PARTICLE_CALL(SubEmittersModule, GetCollision, ScriptingObjectPtr, (ScriptingObjectPtr system, int index), "static extern ParticleSystem", "(ParticleSystem system, int index)")
PARTICLE_CALL(SubEmittersModule, SetDeath, void, (ScriptingObjectPtr system, int index, ScriptingObjectPtr subSystem), "static extern void", "(ParticleSystem system, int index, ParticleSystem subSystem)")
PARTICLE_CALL(SubEmittersModule, GetDeath, ScriptingObjectPtr, (ScriptingObjectPtr system, int index), "static extern ParticleSystem", "(ParticleSystem system, int index)")

PARTICLE_MODULE_VALUE(TextureSheetAnimationModule, Enabled, GetModules().uv, Bool, GetEnabled, SetEnabled)
PARTICLE_MODULE_VALUE(TextureSheetAnimationModule, NumTilesX, GetModules().uv, Int, GetStoredTilesX, SetTilesX)
PARTICLE_MODULE_VALUE(TextureSheetAnimationModule, NumTilesY, GetModules().uv, Int, GetStoredTilesY, SetTilesY)
PARTICLE_MODULE_VALUE(TextureSheetAnimationModule, AnimationType, GetModules().uv, Int, GetAnimationType, SetAnimationType)
PARTICLE_MODULE_VALUE(TextureSheetAnimationModule, UseRandomRow, GetModules().uv, Bool, GetRandomRow, SetRandomRow)
PARTICLE_MODULE_CURVE(TextureSheetAnimationModule, FrameOverTime, GetModules().uv, GetFrameOverTime())
PARTICLE_MODULE_VALUE(TextureSheetAnimationModule, CycleCount, GetModules().uv, Truncated, GetCycles, SetCycles)
PARTICLE_MODULE_VALUE(TextureSheetAnimationModule, RowIndex, GetModules().uv, Int, GetRowIndex, SetRowIndex)

PARTICLE_CALL(Particle, GetCurrentSize, float, (ScriptingObjectPtr system, const ScriptingParticle* particle), "static extern float", "(ParticleSystem system, ref Particle particle)")
PARTICLE_CALL(Particle, INTERNAL_CALL_GetCurrentColor, void, (ScriptingObjectPtr system, const ScriptingParticle* particle, ColorRGBA32* color), "static extern void", "(ParticleSystem system, ref Particle particle, out Color32 color)")

PARTICLE_SYSTEM_PROPERTY(startDelay, float, Float, GetStartDelay, SetStartDelay)
PARTICLE_SYSTEM_READONLY(isPlaying, bool, Bool, IsPlaying)
PARTICLE_SYSTEM_READONLY(isStopped, bool, Bool, IsStopped)
PARTICLE_SYSTEM_READONLY(isPaused, bool, Bool, IsPaused)
PARTICLE_SYSTEM_PROPERTY(loop, bool, Bool, GetLoop, SetLoop)
PARTICLE_SYSTEM_PROPERTY(playOnAwake, bool, Bool, GetPlayOnAwake, SetPlayOnAwake)
PARTICLE_SYSTEM_PROPERTY(time, float, Float, GetTime, SetTime)
PARTICLE_SYSTEM_READONLY(duration, float, Float, GetDuration)
PARTICLE_SYSTEM_PROPERTY(playbackSpeed, float, Float, GetPlaybackSpeed, SetPlaybackSpeed)
PARTICLE_SYSTEM_READONLY(particleCount, int, Int, GetParticleCount)
PARTICLE_SYSTEM_PROPERTY(enableEmission, bool, Bool, GetEnableEmission, SetEnableEmission)
PARTICLE_SYSTEM_PROPERTY(emissionRate, float, Float, GetEmissionRate, SetEmissionRate)
PARTICLE_SYSTEM_PROPERTY(startSpeed, float, Float, GetStartSpeed, SetStartSpeed)
PARTICLE_SYSTEM_PROPERTY(startSize, float, Float, GetStartSize, SetStartSize)
PARTICLE_SYSTEM_VALUE_PROPERTY(startColor, Color, ColorRGBAf, GetStartColor, SetStartColor)
PARTICLE_SYSTEM_PROPERTY(startRotation, float, Float, GetStartRotation, SetStartRotation)
PARTICLE_SYSTEM_VALUE_PROPERTY(startRotation3D, Vector3, Vector3f, GetStartRotation3D, SetStartRotation3D)
PARTICLE_SYSTEM_PROPERTY(startLifetime, float, Float, GetStartLifetime, SetStartLifetime)
PARTICLE_SYSTEM_PROPERTY(gravityModifier, float, Float, GetGravityModifier, SetGravityModifier)
PARTICLE_SYSTEM_PROPERTY(maxParticles, int, Int, GetMaxParticles, SetMaxParticles)
PARTICLE_SYSTEM_PROPERTY(simulationSpace, ParticleSystemSimulationSpace, Int, GetSimulationSpace, SetSimulationSpace)
PARTICLE_SYSTEM_PROPERTY(scalingMode, ParticleSystemScalingMode, Int, GetScalingMode, SetScalingMode)
PARTICLE_SYSTEM_PROPERTY(randomSeed, uint, UInt32, GetRandomSeed, SetRandomSeed)
PARTICLE_CALL(System, SetParticles, void, (ScriptingObjectPtr system, ScriptingArrayPtr particles, int size), "static extern void", "(ParticleSystem system, Particle[] particles, int size)")
PARTICLE_CALL(System, GetParticles, int, (ScriptingObjectPtr system, ScriptingArrayPtr particles), "static extern int", "(ParticleSystem system, Particle[] particles)")
PARTICLE_CALL(System, Internal_Simulate, uint8_t, (ScriptingObjectPtr system, float t, uint8_t restart), "static extern bool", "(ParticleSystem system, float t, bool restart)")
PARTICLE_CALL(System, Internal_Play, uint8_t, (ScriptingObjectPtr system), "static extern bool", "(ParticleSystem system)")
PARTICLE_CALL(System, Internal_Stop, uint8_t, (ScriptingObjectPtr system), "static extern bool", "(ParticleSystem system)")
PARTICLE_CALL(System, Internal_Pause, uint8_t, (ScriptingObjectPtr system), "static extern bool", "(ParticleSystem system)")
PARTICLE_CALL(System, Internal_Clear, uint8_t, (ScriptingObjectPtr system), "static extern bool", "(ParticleSystem system)")
PARTICLE_CALL(System, Internal_IsAlive, uint8_t, (ScriptingObjectPtr system), "static extern bool", "(ParticleSystem system)")
PARTICLE_CALL(System, INTERNAL_CALL_Emit, void, (ScriptingObjectPtr system, int count), "static extern void", "(ParticleSystem system, int count)")
PARTICLE_CALL(System, Internal_EmitOld, void, (ScriptingObjectPtr system, ScriptingParticle* particle), "static extern void", "(ParticleSystem system, ref Particle particle)")
PARTICLE_CALL(System, Internal_Emit, void, (ScriptingObjectPtr system, const ScriptingEmitParams* parameters, int count), "static extern void", "(ParticleSystem system, ref EmitParams parameters, int count)")

PARTICLE_RENDERER_PROPERTY(renderMode, ParticleSystemRenderMode, UInt16, GetRenderMode, SetRenderMode)
PARTICLE_RENDERER_PROPERTY(sortMode, ParticleSystemSortMode, UInt16, GetSortMode, SetSortMode)
PARTICLE_RENDERER_PROPERTY(lengthScale, float, Float, GetLengthScale, SetLengthScale)
PARTICLE_RENDERER_PROPERTY(velocityScale, float, Float, GetVelocityScale, SetVelocityScale)
PARTICLE_RENDERER_PROPERTY(cameraVelocityScale, float, Float, GetCameraVelocityScale, SetCameraVelocityScale)
PARTICLE_RENDERER_PROPERTY(normalDirection, float, Float, GetNormalDirection, SetNormalDirection)
PARTICLE_RENDERER_PROPERTY(alignment, ParticleSystemRenderSpace, Int, GetRenderAlignment, SetRenderAlignment)
PARTICLE_RENDERER_VALUE_PROPERTY(pivot, Vector3, Vector3f, GetPivot, SetPivot)
PARTICLE_RENDERER_PROPERTY(sortingFudge, float, Float, GetSortingFudge, SetSortingFudge)
PARTICLE_RENDERER_PROPERTY(minParticleSize, float, Float, GetMinParticleSize, SetMinParticleSize)
PARTICLE_RENDERER_PROPERTY(maxParticleSize, float, Float, GetMaxParticleSize, SetMaxParticleSize)
PARTICLE_RENDERER_PROPERTY(mesh, Mesh, MeshReference, GetFirstMesh, SetFirstMesh)

PARTICLE_CALL(CollisionEvent, InstanceIDToCollider, ScriptingObjectPtr, (int instanceID), "static extern Collider", "(int instanceID)")
PARTICLE_CALL(CollisionEvent, InstanceIDToColliderComponent, ScriptingObjectPtr, (int instanceID), "static extern Component", "(int instanceID)")
PARTICLE_CALL(Extensions, GetSafeCollisionEventSize, int, (ScriptingObjectPtr system), "internal static extern int", "(ParticleSystem system)")
PARTICLE_CALL(Extensions, GetCollisionEvents, int, (ScriptingObjectPtr system, ScriptingObjectPtr gameObject, ScriptingArrayPtr events), "internal static extern int", "(ParticleSystem system, GameObject gameObject, ParticleCollisionEvent[] events)")

#undef PARTICLE_MODULE_VALUE
#undef PARTICLE_MODULE_VECTOR
#undef PARTICLE_MODULE_CURVE
#undef PARTICLE_MODULE_GRADIENT
#undef PARTICLE_MODULE_OBJECT
#undef PARTICLE_SYSTEM_PROPERTY
#undef PARTICLE_SYSTEM_READONLY
#undef PARTICLE_SYSTEM_VALUE_PROPERTY
#undef PARTICLE_RENDERER_PROPERTY
#undef PARTICLE_RENDERER_VALUE_PROPERTY
#undef PARTICLE_CALL
