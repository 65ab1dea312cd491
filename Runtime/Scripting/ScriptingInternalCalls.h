#pragma once

#include <iterator>
#include <string>
#include <vector>

// The engine's internal calls: native functions that managed methods declared internal run as
// their bodies, named "<namespace>.<class>::<method>" (a nested class after a slash).
//
// The core calls come in bindings files, one per managed area. A bindings file has a name table
// ended by a null entry and a function table of the same length (entry i of the one belongs to
// entry i of the other), and one registration function that hands both to
// RegisterInternalCallTable. A file-scope ScriptingBindingsFileRegistrar declares the
// registration function under the file's place in CoreBindingsFile; the runtime's start then
// registers every file in that order, and the modules' calls after them. A file may be declared
// in parts (one per managed class or group of classes); its parts register in the order of the
// file's managed classes, then in the order of their declaration.

// The core bindings files, in the order of their registration.
enum CoreBindingsFile
{
    kBaseClassBindings,
    kLayerMaskBindings,
    kSortingLayerBindings,
    kCrashReportBindings,
    kAssetBundleBindings,
    kAssetBundleManifestBindings,
    kCachingBindings,
    kGradientBindings,
    kCullingGroupBindings,
    kGraphicsBindings,
    kReflectionProbeBindings,
    kRenderingClassesBindings,
    kTextureBindings,
    kGUIElementBindings,
    kGizmoBindings,
    kMathBindings,
    kColorUtilityBindings,
    kAsyncOperationBindings,
    kObjectBindings,
    kCameraBindings,
    kComponentBindings,
    kComputeShaderBindings,
    kGameObjectBindings,
    kMonoBehaviourBindings,
    kTransformBindings,
    kLODBindings,
    kShaderBindings,
    kTimeBindings,
    kBehaviourBindings,
    kDebugBindings,
    kDisplayBindings,
    kLightBindings,
    kDynamicGIBindings,
    kGIDebugVisualisationBindings,
    kRandomBindings,
    kInputBindings,
    kApplicationBindings,
    kSpritesBindings,
    kLightProbeBindings,
    kCursorBindings,
    kPlayerPrefsBindings,
    kBillboardRendererBindings,
    kDirectorPlayerBindings,
    kPlayableBindings,
    kRenderingCommandBufferBindings,
    kRectTransformBindings,
    kSphericalHarmonicsL2Bindings,
    kRuntimeUndoBindings,
    kResourcesBindings,
    kNetworkingBindings,
    kTextAssetBindings,
    kUtilsBindings,
    kSubstanceUtilityBindings,
    kWindZoneBindings,
    kSceneBindings,
    kSceneManagerBindings,
    kCoreBindingsFileCount
};

// Registers one internal call with the runtime now.
void scripting_add_internal_call(const char* name, const void* function);

// Whether an internal call of this name was registered with the runtime.
bool IsInternalCallRegistered(const char* name);
// Every name registered with the runtime, in the order each was first registered.
std::vector<std::string> GetRegisteredInternalCallNames();

// Registers names[i] with functions[i] for every i before the null name.
void RegisterInternalCallTable(const char* const* names, const void* const* functions);
// The same for the names not registered yet: a name registered before keeps its function.
void RegisterNewInternalCalls(const char* const* names, const void* const* functions);

// Registers every core bindings file in order, then the declared single calls, then the declared
// call sets of the modules (each in its own order), then the calls of the loaded modules; called
// once by the runtime's start.
void RegisterAllInternalCalls();

// The place of an internal call's managed class ("TolvaEngine.Screen::get_width" gives
// "TolvaEngine.Screen") among the classes of the bindings file, in the file's order; the number
// of the file's classes for a class the file does not hold.
int CoreBindingsClassRank(CoreBindingsFile file, const char* internalCallName);

// One declared part of a core bindings file: its registration function and its name table.
struct CoreBindingsFilePart
{
    CoreBindingsFile file;
    void (*registration)();
    const char* const* names;
};

// Every declared part, in the order RegisterAllInternalCalls registers them: by file, then by the
// rank of the class of the part's first name, then by declaration.
std::vector<CoreBindingsFilePart> OrderedCoreBindingsFileParts();

// Declares the registration function of (a part of) a core bindings file with its name table (at
// most 256 parts in the process).
class ScriptingBindingsFileRegistrar
{
public:
    ScriptingBindingsFileRegistrar(CoreBindingsFile file, void (*registration)(), const char* const* names);
};

// Declares one internal call outside the core bindings files (at most 4096 in the process).
class ScriptingInternalCallRegistrar
{
public:
    ScriptingInternalCallRegistrar(const char* name, const void* function);
};

// Declares a module's registration function of its whole set of calls, in the module's order
// (at most 32 in the process): the runtime's start runs it, so that a runtime started before the
// modules load has them in that order.
class ScriptingInternalCallSetRegistrar
{
public:
    explicit ScriptingInternalCallSetRegistrar(void (*registration)());
};

// The function table's form of a native function.
#define SCRIPTING_ICALL(function) reinterpret_cast<const void*>(&(function))

// Defines registrationFunction for the name and function tables and declares it as (a part of)
// the core bindings file; at namespace scope.
#define SCRIPTING_BINDINGS_TABLE(file, registrationFunction, names, functions)                  \
    static_assert(std::size(names) == std::size(functions) + 1, "one function for each name");  \
    void registrationFunction() { RegisterInternalCallTable(names, functions); }                \
    const ScriptingBindingsFileRegistrar g##registrationFunction(file, registrationFunction, names)
