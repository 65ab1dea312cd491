#pragma once

// The module's internal calls: "TolvaEngine.<Class>::<member>" and the native function, in
// registration order (CanvasGroup, CanvasRenderer, Canvas, RectTransformUtility).

struct UIInternalCall
{
    const char* name;
    const void* function;
};

// Ends with a null name.
const UIInternalCall* GetUIInternalCalls();
// Registers every call with the scripting runtime (the module's register-calls callback).
void RegisterUIInternalCalls();
