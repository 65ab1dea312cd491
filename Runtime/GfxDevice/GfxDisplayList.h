#pragma once

// Display lists: a run of device calls recorded once (GfxDevice::BeginRecording ..
// EndRecording) and replayed as often as needed. Values that may change between replays (shader
// parameter values inside the recorded parameter buffers) are not frozen: each is described by a
// patch, and every call of the list takes the current values from a value source and writes them
// over the recorded ones just before the replay.

#include <atomic>
#include <cstdint>

// The kinds of patched values, in the order a list keeps and sends them.
enum DisplayListValueKind
{
    kDisplayListFloat = 0,      // 4 bytes
    kDisplayListVector = 1,     // 16 bytes
    kDisplayListMatrix = 2,     // 64 bytes
    kDisplayListTexture = 3,    // 12 bytes: the two binding words, then the TextureID
    kDisplayListBuffer = 4,     // 4 bytes
    kDisplayListValueKindCount = 5,
};
// The bytes of one value of each kind.
const uint32_t kDisplayListValueSizes[kDisplayListValueKindCount] = { 4, 16, 64, 12, 4 };

// One patched value: where its property lies and where the value is written. Handed to
// SetShadersWithSizes, dataOffset counts from the first byte of the stage's parameter buffer;
// inside a list it counts from the list's first byte.
struct DisplayListPatch
{
    int32_t sheetOffset;        // the value's offset in the property sheet; negative when not known
    int32_t nameID;             // the property; 0x40000000 and above (not -1) name a built-in
    int32_t dataOffset;
    int32_t bindingWords[2];    // texture patches: the binding's first two words
};

// The patches of one stage's parameter buffer, by kind.
struct ShaderStagePatches
{
    const DisplayListPatch* patches[kDisplayListValueKindCount] = {};
    int                     counts[kDisplayListValueKindCount] = {};
};

// Where a call of a list takes its values: the material's property sheet with the device's
// built-in values behind it. A value the source does not have is the kind's absent value.
class DisplayListValueSource
{
public:
    virtual ~DisplayListValueSource() {}
    // Writes the kind's kDisplayListValueSizes bytes for the patch into value.
    virtual void GetValue(DisplayListValueKind kind, const DisplayListPatch& patch, void* value) const = 0;
};

// Writes the kind's absent value: identity for a matrix, zeros otherwise.
void GetAbsentDisplayListValue(DisplayListValueKind kind, void* value);

class GfxDisplayList
{
public:
    GfxDisplayList(const GfxDisplayList&) = delete;
    GfxDisplayList& operator=(const GfxDisplayList&) = delete;

    // Replays the list with the values from values (null: every value absent).
    virtual void Call(const DisplayListValueSource* values) = 0;
    // Hints to the processor's cache ahead of a call: the list's own record, then (once that is
    // in) the values and patches it reads. Nothing is changed.
    void Prefetch() const
    {
        const char* bytes = reinterpret_cast<const char*>(this);
        for (int line = 0; line < kPrefetchLines; ++line)
            __builtin_prefetch(bytes + line * 64);
    }
    virtual void PrefetchValues() const {}

    void AddRef() { m_RefCount.fetch_add(1); }
    // Drops one reference; the list is destroyed with the last, on whichever thread drops it.
    void Release()
    {
        if (m_RefCount.fetch_sub(1) == 1)
            delete this;
    }

protected:
    enum { kPrefetchLines = 6 };   // a list's record as a call reads it (the largest kind's)

    GfxDisplayList() = default;
    virtual ~GfxDisplayList() {}

private:
    std::atomic<int> m_RefCount{1};
};
