/*
 * Implements the Win32 global memory and clipboard calls on top of SDL, for Unicode text alone.
 * Memory handles are pointers to heap blocks, and a handle counts as valid while its block is in a
 * shared set. Text lives in SDL's clipboard when SDL video is running and in a process-local
 * string otherwise. A thread opens the clipboard, empties, sets or reads it, and closes it; those
 * three steps fail for a thread that does not hold it. SetClipboardData consumes the caller's
 * block, whereas the block GetClipboardData returns stays owned here.
 */
#include "External/Win32/Clipboard.h"

#include "External/Win32/MessageQueue.h"
#include "External/Win32/Win32Errors.h"
#include "External/Win32/Win32Text.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
// The address of this object is the handle, while GlobalLock returns the address of the bytes, so
// the two are not interchangeable.
struct GlobalBlock
{
    std::vector<uint8_t> bytes;
};

// Guards the block set and the open state. It is not recursive, so code holding it must not call
// HoldsClipboard or the Global functions, which lock it themselves.
std::mutex gMutex;
// The set is never destroyed, so handles can still be freed while static objects are being torn
// down at exit.
std::unordered_set<GlobalBlock*>& Blocks()
{
    static std::unordered_set<GlobalBlock*>* blocks = new std::unordered_set<GlobalBlock*>();
    return *blocks;
}
// Compares the pointer value without following it, so a freed or foreign handle gives null. The
// caller holds gMutex.
GlobalBlock* Find(HGLOBAL memory)
{
    GlobalBlock* block = static_cast<GlobalBlock*>(memory);
    return Blocks().count(block) != 0 ? block : nullptr;
}

DWORD gOpenThread = 0;
bool gOpen = false;
std::u16string gText;               // the clipboard without SDL video
bool gHasText = false;
HGLOBAL gReadBlock = nullptr;       // the block GetClipboardData handed out

bool UsesSDL()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool HoldsClipboard()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gOpen && gOpenThread == GetCurrentThreadId();
}

void FreeReadBlock()
{
    if (gReadBlock != nullptr)
        GlobalFree(gReadBlock);
    gReadBlock = nullptr;
}

// SDL has no separate state for an absent text, so emptying writes an empty string, which
// SDL_HasClipboardText reports as no text.
void StoreText(const std::u16string& text, bool present)
{
    if (UsesSDL())
    {
        SDL_SetClipboardText(present ? WideToUtf8String(text).c_str() : "");
        return;
    }
    gText = text;
    gHasText = present;
}
} // namespace

HGLOBAL GlobalAlloc(UINT, size_t bytes)
{
    GlobalBlock* block = new GlobalBlock();
    block->bytes.assign(bytes, 0);
    std::lock_guard<std::mutex> lock(gMutex);
    Blocks().insert(block);
    return block;
}

void* GlobalLock(HGLOBAL memory)
{
    std::lock_guard<std::mutex> lock(gMutex);
    GlobalBlock* block = Find(memory);
    if (block == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL)
{
    // No lock count is kept: every block is unlocked afterwards.
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    GlobalBlock* block = nullptr;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        block = Find(memory);
        if (block == nullptr)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return memory;
        }
        // Removing the handle under the lock means that of two threads freeing the same block,
        // just one gets to delete it.
        Blocks().erase(block);
    }
    delete block;
    return nullptr;
}

size_t GlobalSize(HGLOBAL memory)
{
    std::lock_guard<std::mutex> lock(gMutex);
    GlobalBlock* block = Find(memory);
    return block != nullptr ? block->bytes.size() : 0;
}

BOOL OpenClipboard(HWND)
{
    std::lock_guard<std::mutex> lock(gMutex);
    // The thread that has the clipboard may open it again. Opens are not counted, so a single
    // CloseClipboard ends them all.
    if (gOpen && gOpenThread != GetCurrentThreadId())
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    gOpen = true;
    gOpenThread = GetCurrentThreadId();
    return TRUE;
}

BOOL CloseClipboard()
{
    if (!HoldsClipboard())
        return FALSE;
    // Has to come before the lock is taken, because GlobalFree locks the same mutex and would
    // deadlock.
    FreeReadBlock();
    std::lock_guard<std::mutex> lock(gMutex);
    gOpen = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!HoldsClipboard())
        return FALSE;
    FreeReadBlock();
    StoreText(std::u16string(), false);
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    if (format != CF_UNICODETEXT)
        return FALSE;
    if (UsesSDL())
        return SDL_HasClipboardText() == SDL_TRUE ? TRUE : FALSE;
    return gHasText ? TRUE : FALSE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    if (format != CF_UNICODETEXT || !HoldsClipboard())
        return nullptr;
    const size_t bytes = GlobalSize(data);
    const WCHAR* units = static_cast<const WCHAR*>(GlobalLock(data));
    if (units == nullptr)
        return nullptr;
    size_t length = 0;
    // Stops at the terminator or at the end of the block, whichever comes first: a 10-byte block
    // without a terminator yields 5 units.
    while (length < bytes / sizeof(WCHAR) && units[length] != 0)
        ++length;
    StoreText(std::u16string(units, length), true);
    // On the failure paths above, the block still belongs to the caller.
    GlobalFree(data);       // the clipboard owns the block
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    if (format != CF_UNICODETEXT || !HoldsClipboard() || !IsClipboardFormatAvailable(CF_UNICODETEXT))
        return nullptr;
    std::u16string text = gText;
    if (UsesSDL())
    {
        char* utf8 = SDL_GetClipboardText();
        text = Utf8ToWideString(utf8 != nullptr ? utf8 : "");
        SDL_free(utf8);
    }
    // Ends the life of the block from the previous read, so a caller must copy the text before
    // reading again, emptying or closing.
    FreeReadBlock();
    // One extra unit holds the terminator: three characters take 4 units, or 8 bytes.
    gReadBlock = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(WCHAR));
    std::memcpy(GlobalLock(gReadBlock), text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return gReadBlock;
}
