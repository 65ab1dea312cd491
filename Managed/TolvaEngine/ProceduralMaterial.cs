using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // How much of the machine the procedural-texture system may use.
    public enum ProceduralProcessorUsage { Unsupported = 0, One = 1, Half = 2, All = 3 }

    // The memory budget a procedural material's generation may keep.
    public enum ProceduralCacheSize { Tiny = 0, Medium = 1, Heavy = 2, NoLimit = 3, None = 4 }

    // Whether and how a procedural material's textures are generated when it loads.
    public enum ProceduralLoadingBehavior { DoNothing = 0, Generate = 1, BakeAndKeep = 2, BakeAndDiscard = 3, Cache = 4, DoNothingAndCache = 5 }

    // The kind of a procedural input as scripts see it.
    public enum ProceduralPropertyType { Boolean = 0, Float = 1, Vector2 = 2, Vector3 = 3, Vector4 = 4, Color3 = 5, Color4 = 6, Enum = 7, Texture = 8 }

    // One input of a procedural material, described for scripts.
    public sealed class ProceduralPropertyDescription
    {
        public string name;
        public string label;
        public string group;
        public ProceduralPropertyType type;
        public bool hasRange;
        public float minimum;
        public float maximum;
        public float step;
        public string[] enumOptions;
        public string[] componentLabels;
    }

    // A material whose textures the procedural-texture system generates from named inputs. Input
    // names are compared exactly; an unknown name reads as the default and is not set.
    public sealed class ProceduralMaterial : Material
    {
        // Wrappers are made by the engine, never by this constructor.
        ProceduralMaterial() : base((Material)null) {}

        [MethodImpl(MethodImplOptions.InternalCall)] public extern ProceduralPropertyDescription[] GetProceduralPropertyDescriptions();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool HasProceduralProperty(string inputName);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool GetProceduralBoolean(string inputName);
        // Whether the input's visibility condition holds for the current values.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsProceduralPropertyVisible(string inputName);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetProceduralBoolean(string inputName, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern float GetProceduralFloat(string inputName);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetProceduralFloat(string inputName, float value);

        public Vector4 GetProceduralVector(string inputName) { Vector4 value; INTERNAL_CALL_GetProceduralVector(inputName, out value); return value; }
        public void SetProceduralVector(string inputName, Vector4 value) { INTERNAL_CALL_SetProceduralVector(inputName, ref value); }
        public Color GetProceduralColor(string inputName) { Color value; INTERNAL_CALL_GetProceduralColor(inputName, out value); return value; }
        public void SetProceduralColor(string inputName, Color value) { INTERNAL_CALL_SetProceduralColor(inputName, ref value); }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_GetProceduralVector(string inputName, out Vector4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_SetProceduralVector(string inputName, ref Vector4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_GetProceduralColor(string inputName, out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_SetProceduralColor(string inputName, ref Color value);

        // The rank of the chosen option; -1 without options or match.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetProceduralEnum(string inputName);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetProceduralEnum(string inputName, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Texture2D GetProceduralTexture(string inputName);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetProceduralTexture(string inputName, Texture2D value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsProceduralPropertyCached(string inputName);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void CacheProceduralProperty(string inputName, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ClearCache();

        public extern ProceduralCacheSize cacheSize { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Milliseconds between updates of an animated material.
        public extern int animationUpdateRate { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Queues a new generation of the textures; the Immediately form waits for it.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RebuildTextures();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RebuildTexturesImmediately();
        public extern bool isProcessing { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Drops every generation that waits, of every material.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void StopRebuilds();
        public extern bool isCachedDataAvailable { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isLoadTimeGenerated { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern ProceduralLoadingBehavior loadingBehavior { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool isSupported { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern ProceduralProcessorUsage substanceProcessorUsage { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The inputs' values as preset text; setting it applies a preset's values and rebuilds.
        public extern string preset { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern Texture[] GetGeneratedTextures();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern ProceduralTexture GetGeneratedTexture(string textureName);
        public extern bool isReadable { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
