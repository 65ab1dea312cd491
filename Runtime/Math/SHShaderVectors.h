#pragma once

#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector4.h"

// The seven built-in shader vectors that shaders evaluate ambient and probe lighting from, in the
// order "tolva_SHAr", "tolva_SHAg", "tolva_SHAb", "tolva_SHBr", "tolva_SHBg", "tolva_SHBb",
// "tolva_SHC": built-in vector indices 63..69, property identifiers 0x4000003F..0x40000045.
enum
{
    kSHShaderVectorCount = 7,
    kFirstSHBuiltinVector = 63,
    kBuiltinPropertyNameBase = 0x40000000,
};

// What the spherical-harmonics vectors touch of a batch renderer: its pending batched nodes, its
// shader property sheet and its built-in vector values.
class SHBatchRenderer
{
public:
    virtual ~SHBatchRenderer() {}
    virtual int  GetPendingNodeCount() const = 0;                      // batched nodes not drawn yet
    virtual void Flush() = 0;                                          // draws and empties the batch
    virtual void ReserveProperties(int count) = 0;                     // room for count more sheet properties
    virtual void SetVectorProperty(int nameID, const Vector4f& value, bool isColor) = 0;  // sets or adds it
    virtual Vector4f* GetBuiltinVectors() = 0;                         // 16-byte slots by built-in index
};

// The owner of the spherical-harmonics state a batch renderer draws with.
struct SHShaderVectorOwner
{
    SHBatchRenderer* batchRenderer;
    SphericalHarmonicsL2 sh[2];
};

// the seven vectors of sh (the coefficients are already scaled for the shader)
void SHToShaderVectors(const SphericalHarmonicsL2& sh, Vector4f out[kSHShaderVectorCount]);
// stores the seven vectors in built-in slots 63..69 and sets them in the property sheet
void SetSHShaderVectors(SHBatchRenderer& batchRenderer, const SphericalHarmonicsL2& sh);
// flushes pending batched draws first (they were set up with the previous vectors), then sets
void SetSHShaderVectorsFlushing(SHBatchRenderer& batchRenderer, const SphericalHarmonicsL2& sh);
// stores the batch renderer in the owner, clears both of its sets and sets the vectors from them
void InitSHShaderVectors(SHBatchRenderer& batchRenderer, SHShaderVectorOwner& owner);
