#pragma once

// A sheet of shader property values by property-name id: floats, vectors, matrices, textures
// and compute buffers, grouped by kind in the index arrays while every value lives in one byte
// buffer. Its flat form is what rendering command buffers record with a draw, and a sheet can
// be rebuilt over a flat form in place without copying (the arrays then view it).
//
// Flat form (little-endian 32-bit words; n properties): six range words (the first property
// index of each of the five kinds, then n), the n name ids, the n value offsets, one flag byte
// per property padded with zero bytes to a multiple of 4, the value bytes, and the hash.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Matrix4x4f;
struct Vector2f;

// A texture value of a sheet: 28 bytes, seven 32-bit fields.
struct ShaderTextureProperty
{
    int32_t texture;            // TextureID, 0 none
    int32_t dimension;          // of the assigned texture
    int32_t declaredDimension;  // what the shader property declares; 5 any
    int32_t defaultTexture;     // property-name id of the default texture, -1 none
    int32_t scaleOffsetOffset;  // byte offset of the "_ST" companion vector, -1 none
    int32_t texelSizeOffset;    // of the "_TexelSize" companion, -1 none
    int32_t hdrDecodeOffset;    // of the "_HDR" companion, -1 none
};

// What a texture object hands a sheet when it is bound to a property.
struct ShaderTextureObject
{
    int32_t     textureID;
    int32_t     dimension;
    float       texelWidth;     // as the texture stores them
    float       texelHeight;
    int32_t     width;
    int32_t     height;
    Vector4f    hdrDecode;      // the decode values that apply in the active colour space
};

// The "_HDR" companion of a texture property with no texture.
extern const Vector4f kNoTextureHDRDecode;

class ShaderPropertySheet
{
public:
    enum PropertyKind
    {
        kKindFloat = 0,
        kKindVector = 1,
        kKindMatrix = 2,
        kKindTexture = 3,
        kKindBuffer = 4,
        kKindCount = 5,
    };
    enum PropertyFlags
    {
        kPropertyGamma = 1,             // stored converted to the active colour space
        kPropertyTextureCompanion = 2,  // a vector made for a texture property
    };

    explicit ShaderPropertySheet(MemLabelId label = kMemShader);
    ShaderPropertySheet(MemLabelId label, const ShaderPropertySheet& other);
    ShaderPropertySheet(const ShaderPropertySheet&) = delete;
    ShaderPropertySheet& operator=(const ShaderPropertySheet&) = delete;

    // Replaces the contents with a copy of other's.
    void        CopyFrom(const ShaderPropertySheet& other);
    // Empties the sheet; keepMemory keeps the arrays' storage.
    void        Clear(bool keepMemory);
    // Room for count more properties in the name, offset and flag arrays.
    void        Reserve(int count);

    // Each setter adds the property when absent. A gamma value gains kPropertyGamma and is
    // stored in linear space while the active colour space is linear (a vector's alpha never).
    void        SetFloat(int nameID, float value, bool gamma = false);
    void        SetVector(int nameID, const Vector4f& value, bool gamma);
    // Writes one component; a new property starts from defaultValue.
    void        SetVectorComponent(int nameID, int component, float value, const Vector4f& defaultValue, bool gamma);
    void        SetMatrix(int nameID, const Matrix4x4f& value);
    void        SetBuffer(int nameID, int handle);
    void        SetComputeBuffer(int nameID, int handle)  { SetBuffer(nameID, handle); }
    // Stores texture and dimension in the texture value of nameID, made without companions
    // ({0, 0, 5, -1, -1, -1, -1}) when absent. A texture whose dimension the property does not
    // declare (nor "any") is logged and still stored.
    void        SetTextureValue(int nameID, int texture, int dimension);
    // Adds a texture property with its "_ST" (1, 1, 0, 0), "_TexelSize" (1, 1, 1, 1) and "_HDR"
    // (the values for no texture) companions; declaredDimension and defaultTexture describe the
    // shader's default.
    ShaderTextureProperty& AddTextureWithDefault(int nameID, int declaredDimension, int defaultTexture);
    // The texture value of nameID, added with no default when absent.
    ShaderTextureProperty& GetOrAddTexture(int nameID);
    ShaderTextureProperty& GetOrAddTextureValue(int nameID)  { return GetOrAddTexture(nameID); }
    // Binds texture (null: none) and writes its "_TexelSize" (texel size, width, height; or
    // (1, 1, 1, 1)) and "_HDR" companions, made when missing; "_ST" is left alone.
    void        SetTexture(int nameID, const ShaderTextureObject* texture);
    // Binds a device texture that has no texture object (a render loop's buffer): a non-zero
    // textureID as a 2D texture with "_TexelSize" (texelWidth, texelHeight, width, height); 0
    // binds none with "_TexelSize" (1, 1, 1, 1). "_HDR" gets the values for no texture; missing
    // companions are made.
    void        SetTextureByID(int nameID, int textureID, int width, int height, float texelWidth, float texelHeight);
    // Puts back a texture value saved from this sheet: all its fields, companion offsets included.
    void        SetTextureRecord(int nameID, const ShaderTextureProperty& value);
    // SetTexture, then the placement as SetTextureScaleAndOffset.
    void        SetTextureWithPlacement(int nameID, const ShaderTextureObject* texture, const Vector2f& scale,
                                        const Vector2f& offset);
    // Writes "_ST" = (scale, offset), snapping scale to exactly 1 and offset to exactly 0 when
    // both of their components are within 1e-6; the texture value and its "_ST" are made when
    // missing.
    void        SetTextureScaleAndOffset(int nameID, const Vector4f& scaleAndOffset);
    // Replaces one component (0 to 3) of "_ST" (starting from (1, 1, 0, 0) when there is none),
    // with the same snapping.
    void        SetTextureScaleAndOffsetComponent(int nameID, int component, float value);
    // For every float and vector of from: the blend from * (1 - t) + to * t of the stored values
    // (a name to lacks counts as zero), set here with from's gamma flag so that the stored value
    // is the blend of the stored values. Other kinds, and what only to has, are left alone.
    void        LerpProperties(const ShaderPropertySheet& from, const ShaderPropertySheet& to, float t);
    // The offset of the companion vector of nameID's name with suffix, made (flag 2) when absent.
    int         AddCompanionVector(int nameID, const char* suffix);

    // Whether a property of any kind has that name.
    bool        HasProperty(int nameID) const;
    // Value byte offsets of nameID among one kind, or -1.
    int         FindFloatOffset(int nameID) const   { return FindPropertyOffset(nameID, kKindFloat); }
    int         FindVectorOffset(int nameID) const  { return FindPropertyOffset(nameID, kKindVector); }
    int         FindMatrixOffset(int nameID) const  { return FindPropertyOffset(nameID, kKindMatrix); }
    int         FindBufferOffset(int nameID) const  { return FindPropertyOffset(nameID, kKindBuffer); }
    int         FindPropertyOffset(int nameID, PropertyKind kind) const;

    // The stored value of nameID; false when the sheet has no such property of that kind.
    bool        GetFloat(int nameID, float& value) const;
    bool        GetVector(int nameID, Vector4f& value) const;
    // The value of the property at index, converted back to gamma space when it was stored
    // converted.
    float       GetFloat(int index) const;
    Vector4f    GetVector(int index) const;
    float       GetFloatValue(int index) const      { return GetFloat(index); }
    Vector4f    GetVectorValue(int index) const     { return GetVector(index); }

    int         GetPropertyCount() const            { return static_cast<int>(m_Names.size()); }
    int         GetKindBegin(PropertyKind kind) const { return m_KindBegin[kind]; }
    int         GetKindEnd(PropertyKind kind) const { return m_KindBegin[kind + 1]; }
    int         GetName(int index) const            { return m_Names[index]; }
    int         GetOffset(int index) const          { return m_Offsets[index]; }
    uint8_t     GetFlags(int index) const           { return m_Flags[index]; }
    const uint8_t* GetValueData() const             { return m_Values.data(); }
    // The value bytes to write in place (a sheet over recorded bytes becomes its own copy first);
    // the caller refreshes the hash.
    uint8_t*    GetWritableValueData()              { OwnArrays(); return m_Values.data(); }
    uint32_t    GetValueSize() const                { return static_cast<uint32_t>(m_Values.size()); }

    // Hashes names, offsets, flags and values (MurmurHash2A, seed 0x9747B28C); 0 when empty.
    uint32_t    ComputeHash();
    // The hash of the current contents (the recorded one while viewing a flat form).
    uint32_t    GetHash() const;

    // Bytes of the flat form.
    uint32_t    GetMemoryUsage() const;
    // Writes the flat form, with the hash of the contents, into destination (GetMemoryUsage bytes).
    void        WriteToBuffer(void* destination) const;
    // Views the flat form at bytes (size bytes, 4-aligned, kept alive by the caller); frees what
    // the sheet owned. False (logged, the sheet left empty) when the bytes are not a flat form.
    bool        InitFromBuffer(const void* bytes, uint32_t size);

private:
    int         Find(int nameID, PropertyKind kind) const;
    // The index of nameID among the properties of kind, added with valueBytes of zeros and flags
    // when absent.
    int         FindOrAdd(int nameID, PropertyKind kind, uint32_t valueBytes, uint8_t flags);
    // The byte offset of nameID's texture value, added with its companions when absent.
    int         TextureOffset(int nameID);
    // Stores texture and dimension in the texture value at offset, logging a dimension that
    // does not fit the declared one.
    void        BindTexture(int offset, int nameID, int texture, int dimension);
    // Writes the companion whose offset is field of nameID's texture value at offset (0 "_ST",
    // 1 "_TexelSize", 2 "_HDR"), made and recorded in the value when missing.
    void        WriteTextureCompanion(int nameID, int offset, int field, const Vector4f& value);
    // A sheet over recorded bytes becomes its own copy before it changes.
    void        OwnArrays();
    uint8_t*    ValueAt(int index)                  { return m_Values.data() + m_Offsets[index]; }
    const uint8_t* ValueAt(int index) const         { return m_Values.data() + m_Offsets[index]; }

    MemLabelId                  m_Label;
    int32_t                     m_KindBegin[kKindCount + 1];    // first index of each kind; last: the count
    dynamic_array<int32_t>      m_Names;
    dynamic_array<int32_t>      m_Offsets;
    dynamic_array<uint8_t>      m_Flags;
    dynamic_array<uint8_t>      m_Values;
    uint32_t                    m_Hash;
    bool                        m_Viewing;
};
