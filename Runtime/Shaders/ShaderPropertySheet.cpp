/*
 * Stores shader properties in parallel arrays of names, offsets and flags, grouped by kind, with
 * the values packed in one byte buffer. Setters go through Find or FindOrAdd to an index, and from
 * there to an offset in m_Values. Adding a property can shift indexes and move the buffer, but
 * offsets stay good until the sheet is cleared or copied into, so textures refer to their
 * companion vectors by offset. Floats and vectors flagged as gamma are stored in the active colour
 * space and converted back when read.
 */
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

namespace
{
// These match positions in the name table of SheetDimensionName: 2 is "2D" and 5 is "any".
const int32_t kSheetDimension2D = 2;
const int32_t kSheetDeclaredDimAny = 5;

bool SheetColorSpaceIsLinear()
{
    return GetActiveColorSpace() > 0;
}

// Converts only when the property is flagged as gamma and the active space is linear; otherwise
// the number passes through unchanged. SheetToGammaSpace uses the same condition, so the two undo
// each other.
float SheetToActiveSpace(float value, bool gamma)
{
    return gamma && SheetColorSpaceIsLinear() ? GammaToLinearSpace(value) : value;
}

float SheetToGammaSpace(float value, bool gamma)
{
    return gamma && SheetColorSpaceIsLinear() ? LinearToGammaSpace(value) : value;
}

// The order is fixed: positions 0, 1 and 2 match scaleOffsetOffset, texelSizeOffset and
// hdrDecodeOffset in a texture value.
const char* const kSheetCompanionSuffixes[] = {"_ST", "_TexelSize", "_HDR"};

const char* SheetDimensionName(int dimension)
{
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension <= 5 ? kNames[dimension] : "unknown";
}

// target when both components are within 1e-6 of it, else unchanged.
void SnapSheetPair(float& a, float& b, float target)
{
    if (std::fabs(a - target) <= 1e-6f && std::fabs(b - target) <= 1e-6f)
    {
        a = target;
        b = target;
    }
}
}

const Vector4f kNoTextureHDRDecode(1, 0.01f, 0, 0);

ShaderPropertySheet::ShaderPropertySheet(MemLabelId label)
    : m_Label(label), m_Names(label), m_Offsets(label), m_Flags(label), m_Values(label), m_Hash(0), m_Viewing(false)
{
    // With all bounds at zero, each kind is an empty range, which is what Find and FindOrAdd
    // expect of a new sheet.
    std::memset(m_KindBegin, 0, sizeof(m_KindBegin));
}

ShaderPropertySheet::ShaderPropertySheet(MemLabelId label, const ShaderPropertySheet& other)
    : ShaderPropertySheet(label)
{
    CopyFrom(other);
}

void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& other)
{
    // Without this test, Clear would wipe the source before it was copied.
    if (&other == this)
        return;
    // If this sheet is viewing arrays it does not own, Clear replaces them, so the assignments
    // below do not write into the viewed memory.
    Clear(true);
    m_Names.assign(other.m_Names.begin(), other.m_Names.end());
    // Offsets count from the start of m_Values, so they remain correct in the copied buffer
    // without adjustment.
    m_Offsets.assign(other.m_Offsets.begin(), other.m_Offsets.end());
    m_Flags.assign(other.m_Flags.begin(), other.m_Flags.end());
    m_Values.assign(other.m_Values.begin(), other.m_Values.end());
    std::memcpy(m_KindBegin, other.m_KindBegin, sizeof(m_KindBegin));
    m_Hash = other.m_Hash;
}

void ShaderPropertySheet::Clear(bool keepMemory)
{
    // Memory can be kept only if it belongs to the sheet. While viewing, new empty arrays are made
    // instead.
    if (keepMemory && !m_Viewing)
    {
        m_Names.clear();
        m_Offsets.clear();
        m_Flags.clear();
        m_Values.clear();
    }
    else
    {
        m_Names = dynamic_array<int32_t>(m_Label);
        m_Offsets = dynamic_array<int32_t>(m_Label);
        m_Flags = dynamic_array<uint8_t>(m_Label);
        m_Values = dynamic_array<uint8_t>(m_Label);
    }
    std::memset(m_KindBegin, 0, sizeof(m_KindBegin));
    m_Hash = 0;
    m_Viewing = false;
}

void ShaderPropertySheet::Reserve(int count)
{
    if (count <= 0)
        return;
    // The arrays must be owned before they may grow. Value bytes are not reserved, since their
    // size depends on the kinds added later.
    OwnArrays();
    m_Names.reserve(m_Names.size() + count);
    m_Offsets.reserve(m_Offsets.size() + count);
    m_Flags.reserve(m_Flags.size() + count);
}

// Ends viewing by copying all four arrays and swapping the copies in. It does nothing when the
// arrays are already owned, so it is cheap to call before each write.
void ShaderPropertySheet::OwnArrays()
{
    if (!m_Viewing)
        return;
    dynamic_array<int32_t> names(m_Names, m_Label);
    dynamic_array<int32_t> offsets(m_Offsets, m_Label);
    dynamic_array<uint8_t> flags(m_Flags, m_Label);
    dynamic_array<uint8_t> values(m_Values, m_Label);
    m_Names.swap(names);
    m_Offsets.swap(offsets);
    m_Flags.swap(flags);
    m_Values.swap(values);
    m_Viewing = false;
}

int ShaderPropertySheet::Find(int nameID, PropertyKind kind) const
{
    // A kind occupies the indexes from m_KindBegin[kind] up to, but not including,
    // m_KindBegin[kind + 1]. The same name may therefore exist once under each kind.
    for (int i = m_KindBegin[kind]; i < m_KindBegin[kind + 1]; i++)
        if (m_Names[i] == nameID)
            return i;
    return -1;
}

bool ShaderPropertySheet::HasProperty(int nameID) const
{
    // Looks through all kinds, unlike Find.
    for (int32_t name : m_Names)
        if (name == nameID)
            return true;
    return false;
}

int ShaderPropertySheet::FindPropertyOffset(int nameID, PropertyKind kind) const
{
    const int index = Find(nameID, kind);
    return index < 0 ? -1 : m_Offsets[index];
}

int ShaderPropertySheet::FindOrAdd(int nameID, PropertyKind kind, uint32_t valueBytes, uint8_t flags)
{
    OwnArrays();
    const int found = Find(nameID, kind);
    if (found >= 0)
    {
        // Flags are only added here. A property once set as gamma stays gamma even if a later call
        // passes false.
        m_Flags[found] |= flags;
        return found;
    }
    // The new entry goes at the end of its kind. If kind 0 holds indexes 0 and 1 and kind 1 starts
    // at 2, a new kind 0 property gets index 2 and kind 1 then starts at 3.
    const int index = m_KindBegin[kind + 1];
    const int32_t name = nameID;
    // The value goes at the end of the buffer, whatever its kind, so offsets already handed out
    // still point to their values.
    const int32_t offset = static_cast<int32_t>(m_Values.size());
    m_Names.insert(m_Names.begin() + index, name);
    m_Offsets.insert(m_Offsets.begin() + index, offset);
    m_Flags.insert(m_Flags.begin() + index, flags);
    // New value bytes are zero until the caller writes them. Growing may move the buffer, so
    // addresses taken before this call must not be used after it.
    m_Values.resize_initialized(m_Values.size() + valueBytes, 0);
    // Each later kind was pushed up by one, as was the end bound of this kind.
    for (int k = kind + 1; k <= kKindCount; k++)
        m_KindBegin[k]++;
    return index;
}

void ShaderPropertySheet::SetFloat(int nameID, float value, bool gamma)
{
    const int index = FindOrAdd(nameID, kKindFloat, sizeof(value), gamma ? kPropertyGamma : 0);
    // The stored flag decides, not the argument, so a plain SetFloat on a gamma property is still
    // converted.
    const float stored = SheetToActiveSpace(value, (m_Flags[index] & kPropertyGamma) != 0);
    std::memcpy(ValueAt(index), &stored, sizeof(stored));
}

void ShaderPropertySheet::SetVector(int nameID, const Vector4f& value, bool gamma)
{
    const int index = FindOrAdd(nameID, kKindVector, sizeof(value), gamma ? kPropertyGamma : 0);
    const bool convert = (m_Flags[index] & kPropertyGamma) != 0;
    // The fourth component is never converted, also for a gamma vector.
    const Vector4f stored(SheetToActiveSpace(value.x, convert), SheetToActiveSpace(value.y, convert),
                          SheetToActiveSpace(value.z, convert), value.w);
    std::memcpy(ValueAt(index), &stored, sizeof(stored));
}

void ShaderPropertySheet::SetVectorComponent(int nameID, int component, float value, const Vector4f& defaultValue,
                                             bool gamma)
{
    if (component < 0 || component > 3)
        return;
    // The default fills the other components only when the vector is new. An existing vector keeps
    // them.
    if (Find(nameID, kKindVector) < 0)
        SetVector(nameID, defaultValue, gamma);
    const int index = FindOrAdd(nameID, kKindVector, sizeof(Vector4f), gamma ? kPropertyGamma : 0);
    // Component 3 is left unconverted, in line with SetVector.
    const bool convert = component < 3 && (m_Flags[index] & kPropertyGamma) != 0;
    const float stored = SheetToActiveSpace(value, convert);
    std::memcpy(ValueAt(index) + component * sizeof(float), &stored, sizeof(stored));
}

void ShaderPropertySheet::SetMatrix(int nameID, const Matrix4x4f& value)
{
    const int index = FindOrAdd(nameID, kKindMatrix, sizeof(value.m_Data), 0);
    std::memcpy(ValueAt(index), value.m_Data, sizeof(value.m_Data));
}

void ShaderPropertySheet::SetBuffer(int nameID, int handle)
{
    const int index = FindOrAdd(nameID, kKindBuffer, sizeof(handle), 0);
    std::memcpy(ValueAt(index), &handle, sizeof(handle));
}

void ShaderPropertySheet::SetTextureValue(int nameID, int texture, int dimension)
{
    int index = Find(nameID, kKindTexture);
    if (index < 0)
    {
        index = FindOrAdd(nameID, kKindTexture, sizeof(ShaderTextureProperty), 0);
        // The -1 offsets mean that no companion vectors exist yet. WriteTextureCompanion adds each
        // one when it is first written.
        const ShaderTextureProperty empty = {0, 0, kSheetDeclaredDimAny, -1, -1, -1, -1};
        std::memcpy(ValueAt(index), &empty, sizeof(empty));
    }
    BindTexture(m_Offsets[index], nameID, texture, dimension);
}

void ShaderPropertySheet::BindTexture(int offset, int nameID, int texture, int dimension)
{
    ShaderTextureProperty value;
    std::memcpy(&value, m_Values.data() + offset, sizeof(value));
    // Only the texture and its dimension change; the declared dimension, default texture and
    // companion offsets are kept.
    value.texture = texture;
    value.dimension = dimension;
    std::memcpy(m_Values.data() + offset, &value, sizeof(value));
    // The texture is already stored at this point, so a mismatch is logged but does not stop the
    // assignment. Dimension 3 on a property declared 2 logs a 3D texture assigned to a 2D
    // property. Clearing with 0 and 0 never logs, nor does a property declared as "any".
    if ((texture != 0 || dimension != 0) && value.declaredDimension != kSheetDeclaredDimAny &&
        value.declaredDimension != dimension)
    {
        Tintforge::FastPropertyName property;
        property.index = nameID;
        ErrorString(Format("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                           SheetDimensionName(dimension), SheetDimensionName(value.declaredDimension),
                           property.GetName()).c_str());
    }
}

ShaderTextureProperty& ShaderPropertySheet::AddTextureWithDefault(int nameID, int declaredDimension, int defaultTexture)
{
    ShaderTextureProperty value = {0, 0, declaredDimension, defaultTexture, -1, -1, -1};
    int32_t* const fields[] = {&value.scaleOffsetOffset, &value.texelSizeOffset, &value.hdrDecodeOffset};
    const Vector4f starts[] = {Vector4f(1, 1, 0, 0), Vector4f(1, 1, 1, 1), kNoTextureHDRDecode};
    // The address is worked out anew for each field, because adding a companion may move m_Values.
    // The starting values are scale 1 with offset 0, a texel size of all ones, and
    // kNoTextureHDRDecode. They also overwrite companions that already exist.
    for (int field = 0; field < 3; field++)
    {
        *fields[field] = AddCompanionVector(nameID, kSheetCompanionSuffixes[field]);
        std::memcpy(m_Values.data() + *fields[field], &starts[field], sizeof(Vector4f));
    }
    // The texture is added after its companions, so the returned reference is not invalidated by
    // them. It holds only until the next property is added.
    const int index = FindOrAdd(nameID, kKindTexture, sizeof(ShaderTextureProperty), 0);
    std::memcpy(ValueAt(index), &value, sizeof(value));
    return *reinterpret_cast<ShaderTextureProperty*>(ValueAt(index));
}

ShaderTextureProperty& ShaderPropertySheet::GetOrAddTexture(int nameID)
{
    return *reinterpret_cast<ShaderTextureProperty*>(m_Values.data() + TextureOffset(nameID));
}

int ShaderPropertySheet::TextureOffset(int nameID)
{
    // Needed here because a texture that is found does not pass through FindOrAdd, and callers
    // write to the returned offset.
    OwnArrays();
    int index = Find(nameID, kKindTexture);
    if (index < 0)
    {
        // A texture first seen through a setter accepts any dimension and gets all three
        // companions at once.
        AddTextureWithDefault(nameID, kSheetDeclaredDimAny, -1);
        index = Find(nameID, kKindTexture);
    }
    return m_Offsets[index];
}

void ShaderPropertySheet::WriteTextureCompanion(int nameID, int offset, int field, const Vector4f& value)
{
    // The companion offsets are the last three fields of a texture value.
    const size_t fieldAt = offsetof(ShaderTextureProperty, scaleOffsetOffset) + field * sizeof(int32_t);
    int32_t companion;
    std::memcpy(&companion, m_Values.data() + offset + fieldAt, sizeof(companion));
    if (companion < 0)
    {
        companion = AddCompanionVector(nameID, kSheetCompanionSuffixes[field]);
        // The new offset is stored in the texture so that the next write finds it. The address is
        // computed after the addition, which may have moved the buffer.
        std::memcpy(m_Values.data() + offset + fieldAt, &companion, sizeof(companion));
    }
    std::memcpy(m_Values.data() + companion, &value, sizeof(value));
}

void ShaderPropertySheet::SetTexture(int nameID, const ShaderTextureObject* texture)
{
    const int offset = TextureOffset(nameID);
    if (texture != nullptr)
    {
        BindTexture(offset, nameID, texture->textureID, texture->dimension);
        // Texel size holds the texel width and height first, then the size in pixels. Scale and
        // offset are not touched, so changing the texture keeps its placement.
        WriteTextureCompanion(nameID, offset, 1, Vector4f(texture->texelWidth, texture->texelHeight,
                                                  static_cast<float>(texture->width), static_cast<float>(texture->height)));
        WriteTextureCompanion(nameID, offset, 2, texture->hdrDecode);
    }
    else
    {
        // A null texture resets the texel size and HDR decode too, so nothing of the previous
        // texture remains in them.
        BindTexture(offset, nameID, 0, 0);
        WriteTextureCompanion(nameID, offset, 1, Vector4f(1, 1, 1, 1));
        WriteTextureCompanion(nameID, offset, 2, kNoTextureHDRDecode);
    }
}

void ShaderPropertySheet::SetTextureByID(int nameID, int textureID, int width, int height, float texelWidth,
                                         float texelHeight)
{
    const int offset = TextureOffset(nameID);
    if (textureID != 0)
    {
        // An ID carries no dimension, so 2D is assumed, and a property declared as a cubemap logs
        // a mismatch.
        BindTexture(offset, nameID, textureID, kSheetDimension2D);
        WriteTextureCompanion(nameID, offset, 1, Vector4f(texelWidth, texelHeight, static_cast<float>(width),
                                                          static_cast<float>(height)));
    }
    else
    {
        BindTexture(offset, nameID, 0, 0);
        WriteTextureCompanion(nameID, offset, 1, Vector4f(1, 1, 1, 1));
    }
    // No HDR decode is passed with an ID, so both branches use the default instead of keeping the
    // last texture's value.
    WriteTextureCompanion(nameID, offset, 2, kNoTextureHDRDecode);
}

void ShaderPropertySheet::SetTextureRecord(int nameID, const ShaderTextureProperty& value)
{
    std::memcpy(m_Values.data() + TextureOffset(nameID), &value, sizeof(value));
}

void ShaderPropertySheet::SetTextureWithPlacement(int nameID, const ShaderTextureObject* texture, const Vector2f& scale,
                                                  const Vector2f& offset)
{
    SetTexture(nameID, texture);
    SetTextureScaleAndOffset(nameID, Vector4f(scale.x, scale.y, offset.x, offset.y));
}

void ShaderPropertySheet::SetTextureScaleAndOffset(int nameID, const Vector4f& scaleAndOffset)
{
    Vector4f value = scaleAndOffset;
    // Removes rounding noise pair by pair. A scale of (1.0000005, 1) becomes exactly (1, 1), but
    // (1.0000005, 2) stays as it is because both components must be close.
    SnapSheetPair(value.x, value.y, 1.0f);
    SnapSheetPair(value.z, value.w, 0.0f);
    WriteTextureCompanion(nameID, TextureOffset(nameID), 0, value);
}

void ShaderPropertySheet::SetTextureScaleAndOffsetComponent(int nameID, int component, float value)
{
    // Tested before TextureOffset, so a bad component does not add a texture to the sheet.
    if (component < 0 || component > 3)
        return;
    const int offset = TextureOffset(nameID);
    ShaderTextureProperty texture;
    std::memcpy(&texture, m_Values.data() + offset, sizeof(texture));
    // Used when the texture has no scale and offset vector yet: scale 1, offset 0.
    Vector4f scaleAndOffset(1, 1, 0, 0);
    if (texture.scaleOffsetOffset >= 0)
        std::memcpy(&scaleAndOffset, m_Values.data() + texture.scaleOffsetOffset, sizeof(scaleAndOffset));
    scaleAndOffset[component] = value;
    // Writing the whole vector also applies the snapping, which can alter the neighbouring
    // component of a pair.
    SetTextureScaleAndOffset(nameID, scaleAndOffset);
}

void ShaderPropertySheet::LerpProperties(const ShaderPropertySheet& from, const ShaderPropertySheet& to, float t)
{
    // Walks the floats of from, so properties found only in to are ignored. One missing in to
    // blends towards 0: with a = 2 and t = 0.25 the result is 1.5, while b = 4 would give 2.5.
    // Matrices, buffers and textures are not blended, and t is not clamped.
    for (int i = from.m_KindBegin[kKindFloat]; i < from.m_KindBegin[kKindFloat + 1]; i++)
    {
        const bool gamma = (from.m_Flags[i] & kPropertyGamma) != 0;
        float a, b = 0;
        std::memcpy(&a, from.ValueAt(i), sizeof(a));
        const int other = to.FindFloatOffset(from.m_Names[i]);
        if (other >= 0)
            std::memcpy(&b, to.m_Values.data() + other, sizeof(b));
        // The blend is done on stored, active-space values. It is turned back to gamma because
        // SetFloat converts its input again.
        SetFloat(from.m_Names[i], SheetToGammaSpace(a * (1 - t) + b * t, gamma), gamma);
    }
    for (int i = from.m_KindBegin[kKindVector]; i < from.m_KindBegin[kKindVector + 1]; i++)
    {
        const bool gamma = (from.m_Flags[i] & kPropertyGamma) != 0;
        Vector4f a, b(0, 0, 0, 0), blend;
        std::memcpy(&a, from.ValueAt(i), sizeof(a));
        const int other = to.FindVectorOffset(from.m_Names[i]);
        if (other >= 0)
            std::memcpy(&b, to.m_Values.data() + other, sizeof(b));
        // Leaves the fourth component unconverted, matching what SetVector does with the result.
        for (int c = 0; c < 4; c++)
            blend[c] = SheetToGammaSpace(b[c] * t + a[c] * (1 - t), gamma && c < 3);
        SetVector(from.m_Names[i], blend, gamma);
    }
}

int ShaderPropertySheet::AddCompanionVector(int nameID, const char* suffix)
{
    Tintforge::FastPropertyName property;
    property.index = nameID;
    // For a property named "_MainTex" and the suffix "_ST" this gives "_MainTex_ST", an ordinary
    // vector property that can also be set by that name. One that already exists is reused and
    // gains the companion flag.
    const std::string companionName = std::string(property.GetName()) + suffix;
    const int companion = GetFastPropertyNameID(companionName.c_str());
    const int index = FindOrAdd(companion, kKindVector, sizeof(Vector4f), kPropertyTextureCompanion);
    // An offset is returned, not an index, since adding further properties can shift indexes.
    return m_Offsets[index];
}

bool ShaderPropertySheet::GetFloat(int nameID, float& value) const
{
    const int index = Find(nameID, kKindFloat);
    // When the property is missing, value is left as the caller set it.
    if (index < 0)
        return false;
    value = GetFloat(index);
    return true;
}

bool ShaderPropertySheet::GetVector(int nameID, Vector4f& value) const
{
    const int index = Find(nameID, kKindVector);
    if (index < 0)
        return false;
    value = GetVector(index);
    return true;
}

// Takes a position in the arrays, not a name. The position must come from a current lookup, as
// adding properties can shift it.
float ShaderPropertySheet::GetFloat(int index) const
{
    float value;
    std::memcpy(&value, ValueAt(index), sizeof(value));
    return SheetToGammaSpace(value, (m_Flags[index] & kPropertyGamma) != 0);
}

Vector4f ShaderPropertySheet::GetVector(int index) const
{
    Vector4f value;
    std::memcpy(&value, ValueAt(index), sizeof(value));
    const bool convert = (m_Flags[index] & kPropertyGamma) != 0;
    // Undoes the conversion made by SetVector, again leaving out the fourth component.
    return Vector4f(SheetToGammaSpace(value.x, convert), SheetToGammaSpace(value.y, convert),
                    SheetToGammaSpace(value.z, convert), value.w);
}
