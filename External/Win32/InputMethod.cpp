/*
 * Holds an input context per window in one map and answers the Imm* calls from it.
 * SetInputMethodComposition and CommitInputMethodResult write the text that
 * ImmGetCompositionStringW later copies out, so they have to run before the window handles the
 * message that announces the change. One mutex covers the map and the contexts in it, and a handle
 * passed in is looked up in the map before it is read.
 */
#include "External/Win32/InputMethod.h"

#include "External/Win32/Window.h"

#include <cstring>
#include <map>
#include <mutex>

// composing is true exactly while composition is not empty; each function that writes one sets the
// other.
struct Win32InputContext
{
    std::u16string  composition;
    std::u16string  result;
    bool            composing = false;
    bool            open = true;
    bool            associated = true;
    DWORD           conversion = 0;
};

namespace
{
std::mutex gMutex;
std::map<HWND, Win32InputContext*>& Contexts()
{
    // Made on the heap and not deleted, so calls during static destruction still find it.
    static std::map<HWND, Win32InputContext*>* contexts = new std::map<HWND, Win32InputContext*>();
    return *contexts;
}

// The window's context, made on first use; call with gMutex held.
Win32InputContext* ContextOf(HWND window)
{
    // A new window gets a null entry here, and the reference lets the lines below fill it in
    // place.
    Win32InputContext*& context = Contexts()[window];
    if (context == nullptr)
        context = new Win32InputContext();
    return context;
}

// Compares addresses only, so an unknown handle is turned away without being read; call with
// gMutex held.
bool IsContext(HIMC context)
{
    for (const auto& entry : Contexts())
    {
        if (entry.second == context)
            return true;
    }
    return false;
}
} // namespace

HIMC ImmGetContext(HWND window)
{
    if (!IsWindow(window))
        return nullptr;
    std::lock_guard<std::mutex> lock(gMutex);
    Win32InputContext* context = ContextOf(window);
    return context->associated ? context : nullptr;
}

BOOL ImmReleaseContext(HWND, HIMC context)
{
    return context != nullptr;
}

BOOL ImmAssociateContextEx(HWND window, HIMC context, DWORD flags)
{
    if (!IsWindow(window))
        return FALSE;
    std::lock_guard<std::mutex> lock(gMutex);
    // The context given is not stored, only whether there is one: the window keeps its own, text
    // and all, while ImmGetContext hides it.
    ContextOf(window)->associated = (flags & IACE_DEFAULT) != 0 || context != nullptr;
    return TRUE;
}

LONG ImmGetCompositionStringW(HIMC context, DWORD index, void* buffer, DWORD bytes)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (context == nullptr || !IsContext(context) || (index != GCS_COMPSTR && index != GCS_RESULTSTR))
        return 0;
    const std::u16string& text = index == GCS_COMPSTR ? context->composition : context->result;
    const LONG size = static_cast<LONG>(text.size() * sizeof(WCHAR));
    if (buffer == nullptr || bytes == 0)
        return size;
    // Whole characters only: with 6 bytes of text, a 5-byte buffer gets 4.
    const DWORD copied = bytes < static_cast<DWORD>(size) ? bytes - bytes % sizeof(WCHAR) : static_cast<DWORD>(size);
    std::memcpy(buffer, text.data(), copied);
    return static_cast<LONG>(copied);
}

BOOL ImmSetCompositionStringW(HIMC context, DWORD index, const void* composition, DWORD compositionBytes, const void*, DWORD)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (context == nullptr || !IsContext(context) || index != SCS_SETSTR)
        return FALSE;
    context->composition.assign(static_cast<const WCHAR*>(composition), composition != nullptr ? compositionBytes / sizeof(WCHAR) : 0);
    context->composing = !context->composition.empty();
    return TRUE;
}

BOOL ImmSetOpenStatus(HIMC context, BOOL open)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (context == nullptr || !IsContext(context))
        return FALSE;
    context->open = open != FALSE;
    return TRUE;
}

BOOL ImmGetOpenStatus(HIMC context)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return context != nullptr && IsContext(context) && context->open;
}

BOOL ImmGetConversionStatus(HIMC context, DWORD* conversion, DWORD* sentence)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (context == nullptr || !IsContext(context))
        return FALSE;
    if (conversion != nullptr)
        *conversion = context->conversion;
    if (sentence != nullptr)
        *sentence = 0;
    return TRUE;
}

void SetInputMethodConversion(HWND window, DWORD conversion)
{
    std::lock_guard<std::mutex> lock(gMutex);
    ContextOf(window)->conversion = conversion;
}

bool SetInputMethodComposition(HWND window, const std::u16string& composition)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Win32InputContext* context = ContextOf(window);
    // Read before it is overwritten: the answer tells a composition's start from its continuation.
    const bool wasComposing = context->composing;
    context->composition = composition;
    context->composing = !composition.empty();
    return wasComposing;
}

bool CommitInputMethodResult(HWND window, const std::u16string& result)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Win32InputContext* context = ContextOf(window);
    // Plain typing ends no composition, so the earlier result stays as it was.
    if (!context->composing)
        return false;
    context->result = result;
    context->composition.clear();
    context->composing = false;
    return true;
}
