#pragma once

#include "Runtime/kinetra/ClipData.h"
#include "Runtime/kinetra/Float4.h"
#include "Runtime/kinetra/RuntimeAllocator.h"

// The values a generic animation drives and a controller's parameters: six typed arrays (bools,
// ints, floats, positions, quaternions, scales), laid out by a ValueArrayConstant whose entries
// give each value's kind and its index in the array of that kind. Masks mark the values a clip,
// layer or blend wrote; weight arrays hold the weight a blend gave each value. Arrays combined
// by one blend come from the same constant (equal counts per kind); copies take the smaller
// counts, and a mask selects nothing past its own counts.
namespace kinetra
{
// Kinds of ValueConstant::m_Type; any other code is ignored.
enum ValueType : uint32_t
{
    kFloatType = 1,
    kIntType = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,                               // stored as a bool
};

// Six count and element pairs in the kind order bool, int, float, position, quaternion, scale.
template<class B, class I, class F, class V>
struct ValueArrayTpl
{
    uint32_t        m_BoolCount = 0;
    OffsetPtr<B>    m_BoolValues;
    uint32_t        m_IntCount = 0;
    OffsetPtr<I>    m_IntValues;
    uint32_t        m_FloatCount = 0;
    OffsetPtr<F>    m_FloatValues;
    uint32_t        m_PositionCount = 0;
    OffsetPtr<V>    m_PositionValues;               // x, y, z, w = 0
    uint32_t        m_QuaternionCount = 0;
    OffsetPtr<V>    m_QuaternionValues;             // x, y, z, w
    uint32_t        m_ScaleCount = 0;
    OffsetPtr<V>    m_ScaleValues;                  // x, y, z, w = 1

    static const char* GetTypeString()              { return "ValueArray"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobCount(transfer, m_BoolCount, "m_BoolCount");
        TransferBlobArray(transfer, m_BoolValues, m_BoolCount, "m_BoolValues");
        transfer.Align();
        TransferBlobCount(transfer, m_IntCount, "m_IntCount");
        TransferBlobArray(transfer, m_IntValues, m_IntCount, "m_IntValues");
        TransferBlobCount(transfer, m_FloatCount, "m_FloatCount");
        TransferBlobArray(transfer, m_FloatValues, m_FloatCount, "m_FloatValues");
        TransferBlobCount(transfer, m_PositionCount, "m_PositionCount");
        TransferBlobArray(transfer, m_PositionValues, m_PositionCount, "m_PositionValues");
        TransferBlobCount(transfer, m_QuaternionCount, "m_QuaternionCount");
        TransferBlobArray(transfer, m_QuaternionValues, m_QuaternionCount, "m_QuaternionValues");
        TransferBlobCount(transfer, m_ScaleCount, "m_ScaleCount");
        TransferBlobArray(transfer, m_ScaleValues, m_ScaleCount, "m_ScaleValues");
    }
};

using ValueArray = ValueArrayTpl<bool, int32_t, float, float4>;
using ValueArrayMask = ValueArrayTpl<bool, bool, bool, bool>;      // true = selected
using ValueArrayWeight = ValueArrayTpl<float, float, float, float>;

// Masks and weight arrays made here carry no bool entries; the helpers below leave bools alone.
void    ValueArrayMaskFill(ValueArrayMask& mask, bool value);
inline void ValueArrayMaskClear(ValueArrayMask& mask) { ValueArrayMaskFill(mask, false); }
void    ValueArrayMaskCopy(ValueArrayMask& destination, const ValueArrayMask& source);
void    ValueArrayMaskAnd(ValueArrayMask& a, const ValueArrayMask& b);      // a := a and b
void    ValueArrayMaskInvert(ValueArrayMask& mask);
void    ValueArrayWeightFill(ValueArrayWeight& weights, float value);

// A mask shaped as CreateValueArrayMask shapes one for the constant of the given values, whose
// marks are the constructing thread's own while they fit and no other such mask of the thread is
// in use (a nested evaluation); otherwise, or without a fallback mask (null), it stands for the
// fallback. For the marks of one evaluation: the thread's marks stay hot from one evaluation to
// the next instead of each animator's mask being fetched, and are laid out again only when the
// shape differs from the last one's.
class ScratchValueArrayMask
{
public:
    ScratchValueArrayMask(const ValueArray& shape, ValueArrayMask* fallback);
    ~ScratchValueArrayMask()                        { if (m_Held != nullptr) *m_Held = false; }
    ScratchValueArrayMask(const ScratchValueArrayMask&) = delete;
    ScratchValueArrayMask& operator=(const ScratchValueArrayMask&) = delete;

    ValueArrayMask* Get() const                     { return m_Mask; }

    static const uint32_t kMarks = 512;             // of every kind together

private:
    ValueArrayMask* m_Mask;
    bool*           m_Held = nullptr;               // the thread's in-use flag, while its marks are this mask's
};

// Copies: the first min(source, destination) elements of each kind; the selected elements of
// each kind, bools included (a mask without bools copies none); and between two layouts, entry i
// of the destination constant from the source entry map[i] (-1 for none) of the same kind, or
// (FromSource) source entry i to destination entry map[i].
void    ValueArrayCopy(const ValueArray& source, ValueArray& destination);
void    ValueArrayCopyMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);
void    ValueArrayCopyByConstant(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                 const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map);
void    ValueArrayCopyByConstantFromSource(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                           const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map);
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);   // first entry with m_ID, -1 for none

// Blending. Accumulate adds x times the selected inputs to a running sum (an entry's first input
// clears it; quaternions on the sum's hemisphere; the int of the heaviest input wins, ties keep
// the earlier). BlendDefault fills what the inputs' weights left below 1 from defaults (null:
// none) and normalises the ready quaternions. LayerBlend blends a layer's selected values over
// the output (or over the defaults where pending, no lower layer having written them), additive
// or override, and clears their pending entries.
void    ValueArrayAccumulate(ValueArray& sum, ValueArrayWeight& weights, ValueArrayMask& ready,
                             const ValueArray& input, const ValueArrayMask& inputMask, float x);
void    ValueArrayBlendDefault(ValueArray& sum, const ValueArrayMask& ready, const ValueArrayWeight& weights, const ValueArray* defaults);
void    ValueArrayLayerBlend(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& layerMask, float x,
                             bool additive, ValueArray& output, ValueArrayMask& pending);
// values := values relative to reference; output += (a - b) x (quaternions: the x-scaled rotation
// from b to a applied after output). Selected entries only; ints and bools unchanged.
void    ValueArraySubtractReference(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask);
void    ValueArrayAddDifference(const ValueArray& a, const ValueArray& b, ValueArray& output, float x, const ValueArrayMask& mask);

// Creation; each returns null when the allocator fails (nothing is left allocated).
ValueArrayConstant* CreateValueArrayConstant(uint32_t kind, uint32_t count, RuntimeAllocator& allocator);   // entry i: kind, index i
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count, RuntimeAllocator& allocator);
ValueArray*         CreateValueArray(const ValueArrayConstant& constant, RuntimeAllocator& allocator);   // default values
bool                ValueArrayHasShape(const ValueArray& values, const ValueArrayConstant& constant);   // as many of each kind as CreateValueArray gives
ValueArrayMask*     CreateValueArrayMask(const ValueArrayConstant& constant, RuntimeAllocator& allocator);   // all false
ValueArrayWeight*   CreateValueArrayWeight(const ValueArrayConstant& constant, RuntimeAllocator& allocator); // all 0
void    DestroyValueArrayConstant(ValueArrayConstant* constant, RuntimeAllocator& allocator);
void    DestroyValueArray(ValueArray* values, RuntimeAllocator& allocator);
void    DestroyValueArrayMask(ValueArrayMask* mask, RuntimeAllocator& allocator);
void    DestroyValueArrayMask(ValueArrayWeight* weights, RuntimeAllocator& allocator);
}
