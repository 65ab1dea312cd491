/*
 * Declares the table of engine classes and methods from one macro list, so that the fields and the
 * code that looks them up cannot drift apart. The list is expanded twice: here into the fields of
 * the struct, and in the source file into one assignment for each field. Control runs from fill,
 * which builds the whole table before publishing it, through the getter, which native code reads,
 * to clear, which frees it. References and entries taken from the table belong to one load of the
 * assemblies and must be fetched again after the next fill.
 */
#pragma once

// The classes and methods of the engine's managed assembly "TolvaEngine.dll" that native code
// uses, in one table. Filled after each load of the assemblies (before the common classes), cleared
// before they unload; an entry is null when the assembly lacks it. A missing required entry is
// logged as the lookup's error ("Unable to find type [%s]%s.%s" or "Unable to find method %s in
// [%s]%s.%s"); a missing optional one stays silent. Users of an entry test it for null.

#include "Runtime/Scripting/ScriptingApi.h"

// Decides what a failed lookup does, not what the caller gets: with each kind a missing entry ends
// up null and the fill goes on to the next row. The kind is used during the fill only and is not
// stored in the table, so a reader that finds null cannot tell from the entry which kind it had.
// Changing the kind of a row therefore changes the logging and nothing in the layout or in the
// code that reads the field.
enum CoreScriptingEntryKind
{
    // For entries whose absence should show up in the log. It does not stop the load: if the row
    // for "Object" found nothing, the lookup would log it, the object field would be null, the
    // remaining rows would still be looked up, and the common classes would then set their engine
    // image to null as well. Code using a required entry needs its null test just as much as code
    // using an optional one.
    kCoreRequired,
    // For entries an assembly may lack without notice. The row for "WWW" is one: if the class is
    // absent, www is null and nothing is logged. A misspelt name in such a row looks exactly the
    // same, since the strings are not checked when compiling, so test a new optional row once
    // against an assembly known to contain the class. A method can be optional while its class is
    // required, as with onAfterDeserialize and ISerializationCallbackReceiver.
    kCoreOptional,
    // Required once the engine assembly defines the class; silent while it does not.
    kCorePending
};

// CLASS(field, namespace, class, kind) and METHOD(field, namespace, class, method, kind), in the
// order of the lookups; a method is found by class and name alone.
#define CORE_SCRIPTING_ENTRY_LIST(CLASS, METHOD) \
    CLASS(androidJNIHelperInternal, "TolvaEngine", "_AndroidJNIHelper", kCoreOptional)                                                                    \
    CLASS(androidJNIHelper, "TolvaEngine", "AndroidJNIHelper", kCoreOptional)                                                                             \
    CLASS(animationCurve, "TolvaEngine", "AnimationCurve", kCoreRequired)                                                                                 \
    CLASS(animationEvent, "TolvaEngine", "AnimationEvent", kCoreOptional)                                                                                \
    CLASS(animationState, "TolvaEngine", "AnimationState", kCoreOptional)                                                                                \
    CLASS(animator, "TolvaEngine", "Animator", kCoreOptional)                                                                                             \
    METHOD(callLogCallback, "TolvaEngine", "Application", "CallLogCallback", kCoreRequired)                                                                 \
    CLASS(assemblyIsEditorAssembly, "TolvaEngine", "AssemblyIsEditorAssembly", kCorePending)                                                              \
    CLASS(assetBundleCreateRequest, "TolvaEngine", "AssetBundleCreateRequest", kCoreRequired)                                                             \
    CLASS(assetBundleRequest, "TolvaEngine", "AssetBundleRequest", kCoreRequired)                                                                         \
    CLASS(asyncOperation, "TolvaEngine", "AsyncOperation", kCoreRequired)                                                                                 \
    METHOD(checkIsEditorScript, "TolvaEngine", "AttributeHelperEngine", "CheckIsEditorScript", kCorePending)                                              \
    METHOD(getParentTypeDisallowingMultipleInclusion, "TolvaEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion", kCoreRequired) \
    METHOD(getRequiredComponents, "TolvaEngine", "AttributeHelperEngine", "GetRequiredComponents", kCoreRequired)                                         \
    METHOD(invokeOnAudioConfigurationChanged, "TolvaEngine", "AudioSettings", "InvokeOnAudioConfigurationChanged", kCorePending)                          \
    CLASS(bitStream, "TolvaEngine", "BitStream", kCoreRequired)                                                                                           \
    CLASS(boneWeight, "TolvaEngine", "BoneWeight", kCoreOptional)                                                                                         \
    CLASS(bounds, "TolvaEngine", "Bounds", kCoreOptional)                                                                                                 \
    CLASS(cacheIndex, "TolvaEngine", "CacheIndex", kCoreOptional)                                                                                         \
    CLASS(camera, "TolvaEngine", "Camera", kCoreOptional)                                                                                                 \
    METHOD(fireOnPostRender, "TolvaEngine", "Camera", "FireOnPostRender", kCoreRequired)                                                                    \
    METHOD(fireOnPreCull, "TolvaEngine", "Camera", "FireOnPreCull", kCoreRequired)                                                                          \
    METHOD(fireOnPreRender, "TolvaEngine", "Camera", "FireOnPreRender", kCoreRequired)                                                                      \
    CLASS(color, "TolvaEngine", "Color", kCoreOptional)                                                                                                   \
    CLASS(color32, "TolvaEngine", "Color32", kCoreOptional)                                                                                               \
    CLASS(component, "TolvaEngine", "Component", kCoreRequired)                                                                                           \
    CLASS(coroutine, "TolvaEngine", "Coroutine", kCoreRequired)                                                                                           \
    METHOD(cullingGroupSendEvents, "TolvaEngine", "CullingGroup", "SendEvents", kCorePending)                                                             \
    CLASS(display, "TolvaEngine", "Display", kCoreOptional)                                                                                               \
    METHOD(fireDisplaysUpdated, "TolvaEngine", "Display", "FireDisplaysUpdated", kCorePending)                                                            \
    METHOD(recreateDisplayList, "TolvaEngine", "Display", "RecreateDisplayList", kCoreRequired)                                                             \
    CLASS(playable, "TolvaEngine.Experimental.Director", "Playable", kCoreRequired)                                                                        \
    CLASS(gradient, "TolvaEngine", "Gradient", kCoreRequired)                                                                                             \
    CLASS(gradientAlphaKey, "TolvaEngine", "GradientAlphaKey", kCoreOptional)                                                                             \
    CLASS(gradientColorKey, "TolvaEngine", "GradientColorKey", kCoreOptional)                                                                             \
    CLASS(hideInInspector, "TolvaEngine", "HideInInspector", kCoreOptional)                                                                               \
    CLASS(hostData, "TolvaEngine", "HostData", kCorePending)                                                                                              \
    CLASS(imageEffectOpaque, "TolvaEngine", "ImageEffectOpaque", kCoreOptional)                                                                           \
    CLASS(imageEffectTransformsToLDR, "TolvaEngine", "ImageEffectTransformsToLDR", kCoreOptional)                                                         \
    CLASS(iSerializationCallbackReceiver, "TolvaEngine", "ISerializationCallbackReceiver", kCoreRequired)                                                 \
    METHOD(onAfterDeserialize, "TolvaEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize", kCoreOptional)                                      \
    METHOD(onBeforeSerialize, "TolvaEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize", kCoreOptional)                                        \
    CLASS(keyframe, "TolvaEngine", "Keyframe", kCoreRequired)                                                                                             \
    CLASS(layerMask, "TolvaEngine", "LayerMask", kCoreOptional)                                                                                           \
    CLASS(lod, "TolvaEngine", "LOD", kCoreOptional)                                                                                                       \
    CLASS(matrix4x4, "TolvaEngine", "Matrix4x4", kCoreOptional)                                                                                           \
    CLASS(monoBehaviour, "TolvaEngine", "MonoBehaviour", kCoreRequired)                                                                                   \
    CLASS(networkMessageInfo, "TolvaEngine", "NetworkMessageInfo", kCoreRequired)                                                                         \
    CLASS(networkPlayer, "TolvaEngine", "NetworkPlayer", kCorePending)                                                                                    \
    CLASS(networkViewID, "TolvaEngine", "NetworkViewID", kCorePending)                                                                                    \
    CLASS(object, "TolvaEngine", "Object", kCoreRequired)                                                                                                 \
    CLASS(proceduralPropertyDescription, "TolvaEngine", "ProceduralPropertyDescription", kCoreOptional)                                                   \
    CLASS(quaternion, "TolvaEngine", "Quaternion", kCoreOptional)                                                                                         \
    CLASS(rect, "TolvaEngine", "Rect", kCoreOptional)                                                                                                     \
    CLASS(rectOffset, "TolvaEngine", "RectOffset", kCoreOptional)                                                                                         \
    METHOD(sendReapplyDrivenProperties, "TolvaEngine", "RectTransform", "SendReapplyDrivenProperties", kCorePending)                                      \
    CLASS(commandBuffer, "TolvaEngine.Rendering", "CommandBuffer", kCoreOptional)                                                                         \
    CLASS(graphicsDeviceType, "TolvaEngine.Rendering", "GraphicsDeviceType", kCoreOptional)                                                               \
    CLASS(reflectionProbeBlendInfo, "TolvaEngine.Rendering", "ReflectionProbeBlendInfo", kCoreOptional)                                                   \
    CLASS(sphericalHarmonicsL2, "TolvaEngine.Rendering", "SphericalHarmonicsL2", kCoreOptional)                                                           \
    CLASS(renderTexture, "TolvaEngine", "RenderTexture", kCoreOptional)                                                                                   \
    CLASS(resolution, "TolvaEngine", "Resolution", kCoreOptional)                                                                                         \
    CLASS(resourceRequest, "TolvaEngine", "ResourceRequest", kCoreRequired)                                                                                \
    CLASS(rpc, "TolvaEngine", "RPC", kCoreRequired)                                                                                                       \
    CLASS(scriptableObject, "TolvaEngine", "ScriptableObject", kCoreRequired)                                                                             \
    METHOD(doSendMouseEvents, "TolvaEngine", "SendMouseEvents", "DoSendMouseEvents", kCorePending)                                                        \
    METHOD(setMouseMoved, "TolvaEngine", "SendMouseEvents", "SetMouseMoved", kCorePending)                                                                \
    CLASS(formerlySerializedAsAttribute, "TolvaEngine.Serialization", "FormerlySerializedAsAttribute", kCorePending)                                      \
    CLASS(serializeField, "TolvaEngine", "SerializeField", kCoreRequired)                                                                                 \
    CLASS(serializePrivateVariables, "TolvaEngine", "SerializePrivateVariables", kCoreRequired)                                                           \
    CLASS(setupCoroutine, "TolvaEngine", "SetupCoroutine", kCoreRequired)                                                                                 \
    METHOD(invokeMember, "TolvaEngine", "SetupCoroutine", "InvokeMember", kCoreRequired)                                                                  \
    CLASS(sharedBetweenAnimatorsAttribute, "TolvaEngine", "SharedBetweenAnimatorsAttribute", kCoreRequired)                                               \
    METHOD(extractStackTrace, "TolvaEngine", "StackTraceUtility", "ExtractStackTrace", kCoreRequired)                                                     \
    METHOD(postprocessStacktrace, "TolvaEngine", "StackTraceUtility", "PostprocessStacktrace", kCoreRequired)                                             \
    METHOD(extractStringFromExceptionInternal, "TolvaEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal", kCoreRequired)                   \
    METHOD(setProjectFolder, "TolvaEngine", "StackTraceUtility", "SetProjectFolder", kCoreRequired)                                                       \
    CLASS(stateMachineBehaviour, "TolvaEngine", "StateMachineBehaviour", kCoreRequired)                                                                   \
    CLASS(tolvaException, "TolvaEngine", "TolvaException", kCoreRequired)                                                                                 \
    CLASS(vector2, "TolvaEngine", "Vector2", kCoreOptional)                                                                                               \
    CLASS(vector3, "TolvaEngine", "Vector3", kCoreOptional)                                                                                               \
    CLASS(vector4, "TolvaEngine", "Vector4", kCoreOptional)                                                                                               \
    CLASS(waitForEndOfFrame, "TolvaEngine", "WaitForEndOfFrame", kCoreRequired)                                                                           \
    CLASS(waitForFixedUpdate, "TolvaEngine", "WaitForFixedUpdate", kCoreRequired)                                                                         \
    CLASS(waitForSeconds, "TolvaEngine", "WaitForSeconds", kCoreRequired)                                                                                 \
    CLASS(www, "TolvaEngine", "WWW", kCoreOptional)                                                                                                      

// Has no constructor and no default values for its fields, so a plain uninitialised instance would
// hold garbage. The empty constant table relies on its empty braces to make each entry null. The
// table owns nothing but its own memory: the entries are handles to classes and methods of the
// runtime, and freeing the table does not release them. To add an entry, add one row to the list;
// the field and its lookup both follow from it. Removing a row makes the remaining uses of its
// field fail to compile.
struct CoreScriptingClasses
{
// Turns a CLASS row into a field and drops the other three arguments, which matter only to the
// lookup. For example, the row with color32, "TolvaEngine", "Color32" and kCoreOptional becomes
// "ScriptingClassPtr color32;" here, and in the fill it becomes an assignment to table->color32
// from LookUpClass with those two strings and that kind. The first argument must be a valid C++
// identifier and unique in the list, while the managed name may be spelled differently, as with
// lod and "LOD".
#define CORE_CLASS_FIELD(field, nameSpace, name, kind) ScriptingClassPtr field;
// Does the same for a METHOD row, which has one argument more because it names both class and
// method. The class is given by name and not through a CLASS field, so a method needs no class row
// of its own: doSendMouseEvents belongs to "SendMouseEvents", which has none. Since no parameter
// types are given, a managed method whose parameters change is still found and its entry is not
// null; the native code that calls it must be changed along with it.
#define CORE_METHOD_FIELD(field, nameSpace, className, methodName, kind) ScriptingMethodMono field;
    // Expands to one field for each row, in row order, with class and method fields mixed: six
    // class fields from androidJNIHelperInternal to animator come first, then the method field
    // callLogCallback. Moving or inserting a row shifts the fields after it, so all code that
    // includes this header must be rebuilt together. The two helper macros are undefined right
    // after the expansion to keep them out of including files, whereas the list itself stays
    // defined because the fill expands it again with macros of its own.
    CORE_SCRIPTING_ENTRY_LIST(CORE_CLASS_FIELD, CORE_METHOD_FIELD)
#undef CORE_CLASS_FIELD
#undef CORE_METHOD_FIELD
};

// The table as the runtime's last rebuild of its common classes filled it; every entry null
// before the first rebuild and after a clear.
const CoreScriptingClasses& GetCoreScriptingClasses();
// Looks every entry up in the loaded engine assembly into a new table (the runtime's rebuild of
// its common classes calls it first).
void FillCoreScriptingClasses();
// Frees the table (the runtime's clear of its common classes calls it first).
void ClearCoreScriptingClasses();
