#pragma once

// Registers the internal calls of script components and the classes around them (Object,
// ScriptableObject, Component, GameObject, MonoBehaviour, Coroutine, Debug) with the runtime;
// called once by the runtime's start, beside the declared internal calls.
void RegisterScriptComponentBindings();
