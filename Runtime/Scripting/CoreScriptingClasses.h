#pragma once

// The classes and methods of the engine's managed assembly "TolvaEngine.dll" (namespace
// "TolvaEngine") that native code uses. Filled with the common scripting classes after each load
// of the assemblies, cleared with them; an entry is null when the assembly lacks it.

#include "Runtime/Scripting/ScriptingApi.h"

#define CORE_SCRIPTING_CLASS_LIST(X)                                                                           \
    X(animationCurve, "AnimationCurve") X(asyncOperation, "AsyncOperation") X(bitStream, "BitStream")          \
    X(bounds, "Bounds") X(color, "Color") X(color32, "Color32") X(component, "Component")                      \
    X(coroutine, "Coroutine") X(gradient, "Gradient") X(gradientAlphaKey, "GradientAlphaKey")                  \
    X(gradientColorKey, "GradientColorKey") X(imageEffectOpaque, "ImageEffectOpaque")                           \
    X(imageEffectTransformsToLDR, "ImageEffectTransformsToLDR") X(layerMask, "LayerMask")                       \
    X(matrix4x4, "Matrix4x4") X(monoBehaviour, "MonoBehaviour") X(networkMessageInfo, "NetworkMessageInfo")    \
    X(object, "Object") X(quaternion, "Quaternion") X(rect, "Rect") X(rectOffset, "RectOffset")                \
    X(renderTexture, "RenderTexture") X(rpc, "RPC") X(scriptableObject, "ScriptableObject")                     \
    X(serializeField, "SerializeField") X(serializePrivateVariables, "SerializePrivateVariables")               \
    X(setupCoroutine, "SetupCoroutine") X(sharedBetweenAnimatorsAttribute, "SharedBetweenAnimatorsAttribute")   \
    X(stateMachineBehaviour, "StateMachineBehaviour") X(vector2, "Vector2") X(vector3, "Vector3")               \
    X(vector4, "Vector4") X(waitForEndOfFrame, "WaitForEndOfFrame") X(waitForFixedUpdate, "WaitForFixedUpdate") \
    X(waitForSeconds, "WaitForSeconds") X(www, "WWW") X(iSerializationCallbackReceiver, "ISerializationCallbackReceiver")

// (field, class name, method name)
#define CORE_SCRIPTING_METHOD_LIST(X)                                                                        \
    X(onAfterDeserialize, "ISerializationCallbackReceiver", "OnAfterDeserialize")                            \
    X(onBeforeSerialize, "ISerializationCallbackReceiver", "OnBeforeSerialize")                              \
    X(extractStringFromExceptionInternal, "StackTraceUtility", "ExtractStringFromExceptionInternal")         \
    X(postprocessStacktrace, "StackTraceUtility", "PostprocessStacktrace")                                   \
    X(setProjectFolder, "StackTraceUtility", "SetProjectFolder")                                             \
    X(extractStackTrace, "StackTraceUtility", "ExtractStackTrace")                                           \
    X(getRequiredComponents, "AttributeHelperEngine", "GetRequiredComponents")                               \
    X(invokeMember, "SetupCoroutine", "InvokeMember")

struct CoreScriptingClasses
{
#define CORE_CLASS_FIELD(field, name) ScriptingClassPtr field;
    CORE_SCRIPTING_CLASS_LIST(CORE_CLASS_FIELD)
#undef CORE_CLASS_FIELD
#define CORE_METHOD_FIELD(field, className, methodName) ScriptingMethodMono field;
    CORE_SCRIPTING_METHOD_LIST(CORE_METHOD_FIELD)
#undef CORE_METHOD_FIELD
};

// The table (all null before the first fill and after a clear).
const CoreScriptingClasses& GetCoreScriptingClasses();
