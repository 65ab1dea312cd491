// The built-in memory label identifiers, in identifier order (0 to 120).
// TOLVA_MEM_LABEL(Name) declares an identifier with an exported kMem<Name> constant;
// TOLVA_MEM_LABEL_MARKER(Name, Text) declares one that never labels an allocation.
// Included only by MemoryLabels.h and MemoryLabels.cpp.
#define TOLVA_MEM_LABEL_LIST                                                                       \
    TOLVA_MEM_LABEL_MARKER(TempLabels, "TempLabels")                                               \
    TOLVA_MEM_LABEL(TempAlloc) TOLVA_MEM_LABEL(TempJobAlloc) TOLVA_MEM_LABEL(TempOverflow)          \
    TOLVA_MEM_LABEL_MARKER(RegularLabels, "RegularLabels")                                         \
    TOLVA_MEM_LABEL(Default) TOLVA_MEM_LABEL(Permanent) TOLVA_MEM_LABEL(NewDelete)                  \
    TOLVA_MEM_LABEL(MallocFree) TOLVA_MEM_LABEL(Thread) TOLVA_MEM_LABEL(PVS) TOLVA_MEM_LABEL(Manager) \
    TOLVA_MEM_LABEL(DynamicGeometry) TOLVA_MEM_LABEL(VertexData) TOLVA_MEM_LABEL(ImmediateGeometry) \
    TOLVA_MEM_LABEL(Geometry) TOLVA_MEM_LABEL(BatchedGeometry) TOLVA_MEM_LABEL(Particles)           \
    TOLVA_MEM_LABEL(Texture) TOLVA_MEM_LABEL(Shader) TOLVA_MEM_LABEL(Material)                      \
    TOLVA_MEM_LABEL(TextureCache) TOLVA_MEM_LABEL(GfxDevice) TOLVA_MEM_LABEL(GfxThread)             \
    TOLVA_MEM_LABEL(Animation) TOLVA_MEM_LABEL(Audio) TOLVA_MEM_LABEL(AudioData)                    \
    TOLVA_MEM_LABEL(AudioProcessing) TOLVA_MEM_LABEL(AudioTemp) TOLVA_MEM_LABEL(FMOD)               \
    TOLVA_MEM_LABEL(FMODStream) TOLVA_MEM_LABEL(FMODSample) TOLVA_MEM_LABEL(FMODExtraDSP)           \
    TOLVA_MEM_LABEL(Font) TOLVA_MEM_LABEL(Physics) TOLVA_MEM_LABEL(Physics2D)                       \
    TOLVA_MEM_LABEL(Serialization) TOLVA_MEM_LABEL(Input) TOLVA_MEM_LABEL(IO) TOLVA_MEM_LABEL(IO2)  \
    TOLVA_MEM_LABEL(ThreadStack) TOLVA_MEM_LABEL(JobScheduler) TOLVA_MEM_LABEL(TextAsset)           \
    TOLVA_MEM_LABEL(GarbageCollector) TOLVA_MEM_LABEL(GLib) TOLVA_MEM_LABEL(GLibImage)              \
    TOLVA_MEM_LABEL(Mono) TOLVA_MEM_LABEL(MonoCode) TOLVA_MEM_LABEL(ScriptingNativeRuntime)         \
    TOLVA_MEM_LABEL(BaseObject) TOLVA_MEM_LABEL(Resource) TOLVA_MEM_LABEL(Renderer)                 \
    TOLVA_MEM_LABEL(Transform) TOLVA_MEM_LABEL(File) TOLVA_MEM_LABEL(Network) TOLVA_MEM_LABEL(WebCam) \
    TOLVA_MEM_LABEL(Profiler) TOLVA_MEM_LABEL(MemoryProfiler) TOLVA_MEM_LABEL(MemoryProfilerString) \
    TOLVA_MEM_LABEL(Culling) TOLVA_MEM_LABEL(Skinning) TOLVA_MEM_LABEL(Terrain)                     \
    TOLVA_MEM_LABEL(TerrainPhysics) TOLVA_MEM_LABEL(Shadow) TOLVA_MEM_LABEL(STL)                    \
    TOLVA_MEM_LABEL(String) TOLVA_MEM_LABEL(StaticString) TOLVA_MEM_LABEL(DynamicArray)             \
    TOLVA_MEM_LABEL(UTF16String) TOLVA_MEM_LABEL(Utility) TOLVA_MEM_LABEL(Curl)                     \
    TOLVA_MEM_LABEL(PoolAlloc) TOLVA_MEM_LABEL(AI) TOLVA_MEM_LABEL(AssetServerCache)                \
    TOLVA_MEM_LABEL(TypeTree) TOLVA_MEM_LABEL(ScriptManager) TOLVA_MEM_LABEL(Substance)             \
    TOLVA_MEM_LABEL(Sprites) TOLVA_MEM_LABEL(GI) TOLVA_MEM_LABEL(Qnet) TOLVA_MEM_LABEL(ClusterRenderer) \
    TOLVA_MEM_LABEL(ClusterInput) TOLVA_MEM_LABEL(Director) TOLVA_MEM_LABEL(GPUMemory)              \
    TOLVA_MEM_LABEL(CloudService) TOLVA_MEM_LABEL(WebRequest) TOLVA_MEM_LABEL(VR)                   \
    TOLVA_MEM_LABEL(SceneManager) TOLVA_MEM_LABEL(MessageLoop) TOLVA_MEM_LABEL(EditorGui)           \
    TOLVA_MEM_LABEL(EditorUtility) TOLVA_MEM_LABEL(VersionControl) TOLVA_MEM_LABEL(UndoBuffer)      \
    TOLVA_MEM_LABEL(Undo) TOLVA_MEM_LABEL(AssetDatabase) TOLVA_MEM_LABEL(StreamingManager)          \
    TOLVA_MEM_LABEL(PreviewImage) TOLVA_MEM_LABEL(AssetImporter) TOLVA_MEM_LABEL(RestService)       \
    TOLVA_MEM_LABEL(FBXImporter) TOLVA_MEM_LABEL(EditorGi) TOLVA_MEM_LABEL(Yaml)                    \
    TOLVA_MEM_LABEL_MARKER(Reserved102, "")                                                        \
    TOLVA_MEM_LABEL(CADImporter) TOLVA_MEM_LABEL(TolvaConnect) TOLVA_MEM_LABEL(WebViewCallback)     \
    TOLVA_MEM_LABEL(PS3VideoMemory) TOLVA_MEM_LABEL(PS3RingBuffers) TOLVA_MEM_LABEL(PS3RSXBuffers)  \
    TOLVA_MEM_LABEL(PS3DelayedRelease) TOLVA_MEM_LABEL(PSP2GXMBuffers)                              \
    TOLVA_MEM_LABEL(PSP2GXMVertexData) TOLVA_MEM_LABEL(PS4ShaderUcode) TOLVA_MEM_LABEL(WinRTTLS)    \
    TOLVA_MEM_LABEL(XboxOneGpuMemory) TOLVA_MEM_LABEL(GIS) TOLVA_MEM_LABEL(WiiUMP4)                 \
    TOLVA_MEM_LABEL(CafeOSDynLoad) TOLVA_MEM_LABEL(InvalidAlloc) TOLVA_MEM_LABEL(SketchUp)          \
    TOLVA_MEM_LABEL(EditorMetric)
