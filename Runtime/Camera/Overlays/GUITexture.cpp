/*
 * Draws textures as screen-space quads or as nine-slice grids whose border strips keep their size
 * in pixels. The build functions fill plain vertex and index arrays, SetMainTexture puts the
 * texture on the material, and DrawGUIGeometry copies the arrays into the device's dynamic buffer
 * and draws them once per usable pass. The DrawGUITexture functions and GUITexture's own rendering
 * share this path but differ in y direction: the former build for y growing downward, the latter
 * for y growing upward.
 */
#include "Runtime/Camera/Overlays/GUITexture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <cmath>

namespace
{
const int kShaderClassID = 48;
const int kTextureUsageModeAlwaysPadded = 6;
const char* const kGUITextureShaderName = "Internal-GUITexture.shader";
const ProfilerInformation gGUITextureRenderMarker("GUITexture.Render", kProfilerRender);
const ProfilerInformation gSubmitVBOMarker("Mesh.SubmitVBO", kProfilerRender);

// An ID rather than a pointer, so that a destroyed material is noticed: GetBuiltinShaderMaterial
// looks the ID up on each call and builds a new material if nothing is found.
int gGUITextureMaterialID = 0;

void AddGUITextureRegistration(void*)
{
    AddCoreClassRegistration(&GUIElement::RegisterClassCallbacks);
    AddCoreClassRegistration(&GUITexture::RegisterClassCallbacks);
}

void ForgetGUITextureMaterial(void*)
{
    gGUITextureMaterialID = 0;
}

InitCleanupRegistration gGUITextureRegistration(AddGUITextureRegistration, ForgetGUITextureMaterial);

bool IsPowerOfTwo(int value)
{
    // Clearing the lowest set bit leaves zero only for a single bit: 64 & 63 is 0, 96 & 95 is 64.
    // The sign test comes first because 0 would otherwise pass.
    return value > 0 && (value & (value - 1)) == 0;
}

float RoundToPixel(float value)
{
    return std::floor(value + 0.5f);
}

GUIVertex Vertex(float x, float y, ColorRGBA32 color, float u, float v)
{
    return GUIVertex{Vector3f(x, y, 0.0f), color, Vector2f(u, v)};
}

// The geometry written into a dynamic chunk and drawn with every pass of the material; nothing
// when the chunk cannot be had.
void DrawGUIGeometry(const GUIVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount, Tolva::Material& material)
{
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(GUIVertex), vertexCount, indexCount, kPrimitiveTriangles, chunk) || chunk.vertexData == nullptr ||
        chunk.indexData == nullptr)
        return;
    std::copy(vertices, vertices + vertexCount, static_cast<GUIVertex*>(chunk.vertexData));
    std::copy(indices, indices + indexCount, chunk.indexData);
    // The chunk is released with the counts written before anything is drawn; from here on the
    // handle only identifies the data for DrawChunk, which is called for each usable pass.
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    Shader* shader = material.GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    for (int pass = 0; pass < material.GetPassCount(); ++pass)
    {
        // A pass that yields no channels is skipped and the rest are still tried. The vertex
        // declaration is fetched inside the loop because it depends on the channel map of the
        // pass.
        const ChannelAssigns* channels = material.SetPassSlow(pass, GetDefaultPassContext(), subShader, true);
        if (channels == nullptr)
            continue;
        ProfilerAutoSample sample(&gSubmitVBOMarker);
        VertexDeclaration* declaration = GetDefaultMeshVertexFormat(kGUIVertexChannels)->GetVertexDeclaration(channels->GetSourceMap(), nullptr);
        vbo.DrawChunk(chunk, *channels, kGUIVertexChannels, declaration);
    }
}

// "_MainTex" of the material: the texture with its scale and no offset.
void SetMainTexture(Tolva::Material& material, Texture& texture)
{
    // The scale keeps texture coordinates of 0 to 1 on the image when the device texture is larger
    // than its data. This writes to the material itself, so one supplied by a caller keeps the
    // texture after the draw.
    const Tintforge::FastPropertyName mainTex("_MainTex");
    material.SetTexture(mainTex, &texture);
    material.SetTextureScaleAndOffset(mainTex, CalculateGUITextureScale(texture), Vector2f(0.0f, 0.0f));
}

ColorRGBA32 DeviceVertexColor(ColorRGBA32 color)
{
    // Red and blue trade places on devices that want it: (10, 20, 30, 40) becomes (30, 20, 10,
    // 40).
    return GetGraphicsCaps().needsToSwizzleVertexColors ? ColorRGBA32(color.b, color.g, color.r, color.a) : color;
}
}

void BuildGUINineSlice(const Rectf& screen, const Rectf& source, const Vector2f& textureSize, const GUIBorders& borders, bool yDown,
                       ColorRGBA32 color, GUIVertex vertices[kGUINineSliceVertexCount], uint16_t indices[kGUINineSliceIndexCount])
{
    const float tw = textureSize.x > 0.0f ? textureSize.x : 1.0f;
    const float th = textureSize.y > 0.0f ? textureSize.y : 1.0f;
    // The outer edges are rounded and the borders then measured inward from them. With screen.x
    // 10.4, width 100, left 5, right 7 and a texture 50 wide over the full source, xs is 10, 15,
    // 103, 110 and us is 0, 0.1, 0.86, 1: the corners stay unscaled and the middle column takes up
    // the stretch.
    const float x0 = RoundToPixel(screen.x);
    const float x3 = RoundToPixel(screen.x + screen.width);
    const float xs[4] = {x0, x0 + borders.left, x3 - borders.right, x3};
    const float us[4] = {source.x, source.x + borders.left / tw, source.x + source.width - borders.right / tw, source.x + source.width};
    float ys[4];
    if (yDown)
    {
        // Row 0 holds the lowest v, so with y growing downward it sits at the greater y. For y 20,
        // height 40, bottom 4 and top 6, ys is 60, 56, 26, 20; the other branch gives 20, 24, 54,
        // 60.
        const float top = RoundToPixel(screen.y + screen.height);
        const float bottom = RoundToPixel(screen.y);
        ys[0] = top;
        ys[1] = top - borders.bottom;
        ys[2] = bottom + borders.top;
        ys[3] = bottom;
    }
    else
    {
        const float y0 = RoundToPixel(screen.y);
        const float y3 = RoundToPixel(screen.y + screen.height);
        ys[0] = y0;
        ys[1] = y0 + borders.bottom;
        ys[2] = y3 - borders.top;
        ys[3] = y3;
    }
    const float vs[4] = {source.y, source.y + borders.bottom / th, source.y + source.height - borders.top / th, source.y + source.height};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices[4 * row + column] = Vertex(xs[column], ys[row], color, us[column], vs[row]);
    uint16_t* out = indices;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            const uint16_t k = static_cast<uint16_t>(4 * row + column);
            // Two triangles per cell sharing the edge from k + 1 to k + 4, with rows four vertices
            // apart. The last cell has k = 10 and ends at vertex 15; nine cells of six make 54
            // indices.
            const uint16_t cell[6] = {k, uint16_t(k + 4), uint16_t(k + 1), uint16_t(k + 1), uint16_t(k + 4), uint16_t(k + 5)};
            out = std::copy(cell, cell + 6, out);
        }
    }
}

void BuildGUIQuad(const Rectf& screen, const Rectf& source, ColorRGBA32 color, GUIVertex vertices[kGUIQuadVertexCount],
                  uint16_t indices[kGUIQuadIndexCount])
{
    const float x0 = RoundToPixel(screen.x);
    const float x1 = RoundToPixel(screen.x + screen.width);
    const float top = RoundToPixel(screen.y + screen.height);
    const float bottom = RoundToPixel(screen.y);
    vertices[0] = Vertex(x0, top, color, source.x, source.y);
    vertices[1] = Vertex(x1, top, color, source.x + source.width, source.y);
    vertices[2] = Vertex(x0, bottom, color, source.x, source.y + source.height);
    vertices[3] = Vertex(x1, bottom, color, source.x + source.width, source.y + source.height);
    const uint16_t quad[kGUIQuadIndexCount] = {0, 2, 1, 1, 2, 3};
    std::copy(quad, quad + kGUIQuadIndexCount, indices);
}

Vector2f CalculateGUITextureScale(const Texture& texture)
{
    const int width = texture.GetDataWidth();
    const int height = texture.GetDataHeight();
    if (texture.GetDimension() != kTexDim2D || (IsPowerOfTwo(width) && IsPowerOfTwo(height)) || texture.IsNPOTAllowed() ||
        texture.GetUsageMode() == kTextureUsageModeAlwaysPadded)
        return Vector2f(1.0f, 1.0f);
    // Mip levels dropped by the global limit shrink both sizes alike: data width 100 on a device
    // width of 128 gives 100 / 128 = 0.78125, and a shift of 1 gives 50 / 64, the same. A device
    // size shifted down to 0 yields 1 instead of a division by zero.
    const int shift = texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
    const auto ratio = [shift](int data, int device) {
        const int denominator = device >> shift;
        return denominator < 1 ? 1.0f : float(data >> shift) / float(denominator);
    };
    return Vector2f(ratio(width, texture.GetGLWidth()), ratio(height, texture.GetGLHeight()));
}

ColorRGBA32 GUIColorToBytes(const ColorRGBAf& color)
{
    return ColorRGBA32(uint8_t(NormalizedToByte(color.r)), uint8_t(NormalizedToByte(color.g)), uint8_t(NormalizedToByte(color.b)),
                       uint8_t(NormalizedToByte(color.a)));
}

Tolva::Material* GetBuiltinShaderMaterial(const char* shaderResourceName, int& materialID)
{
    // The cast is unchecked, so materialID must be 0 or a value stored by this function. The early
    // null returns below leave it alone, which means the next call tries again.
    if (Object* existing = Object::IDToPointer(materialID))
        return static_cast<Tolva::Material*>(existing);
    BuiltinResources& resources = GetBuiltinResources();
    if (resources.FindResource(kShaderClassID, shaderResourceName) == 0)
        return nullptr;
    Object* shader = resources.GetResource(kShaderClassID, shaderResourceName);
    // a device that runs none of its programs (the legacy desktop GL) draws nothing with it
    if (shader == nullptr || !shader->IsDerivedFrom(Shader::GetClassIDStatic()) || !static_cast<Shader*>(shader)->IsSupported())
        return nullptr;
    Tolva::Material* material = Tolva::Material::CreateMaterial(*static_cast<Shader*>(shader), 61);
    materialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

Tolva::Material* GetGUITextureMaterial()
{
    return GetBuiltinShaderMaterial(kGUITextureShaderName, gGUITextureMaterialID);
}

void DrawGUITexture(const Rectf& screen, Texture* texture, const Rectf& source, const GUIBorders& borders, ColorRGBA32 color,
                    Tolva::Material* material)
{
    Tolva::Material* guiMaterial = GetGUITextureMaterial();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (material == nullptr)
        material = guiMaterial;
    if (material == nullptr)
        return;
    color = DeviceVertexColor(color);
    SetMainTexture(*material, *texture);
    if (borders.IsZero())
    {
        GUIVertex vertices[kGUIQuadVertexCount];
        uint16_t indices[kGUIQuadIndexCount];
        BuildGUIQuad(screen, source, color, vertices, indices);
        DrawGUIGeometry(vertices, kGUIQuadVertexCount, indices, kGUIQuadIndexCount, *material);
        return;
    }
    GUIVertex vertices[kGUINineSliceVertexCount];
    uint16_t indices[kGUINineSliceIndexCount];
    // The texture's data size, not the device's, turns border pixels into texture coordinates,
    // which SetMainTexture's scale then fits to the device texture.
    BuildGUINineSlice(screen, source, Vector2f(float(texture->GetDataWidth()), float(texture->GetDataHeight())), borders, true, color,
                      vertices, indices);
    DrawGUIGeometry(vertices, kGUINineSliceVertexCount, indices, kGUINineSliceIndexCount, *material);
}

void DrawGUITexture(const Rectf& screen, Texture* texture, const GUIBorders& borders, ColorRGBA32 color, Tolva::Material* material)
{
    DrawGUITexture(screen, texture, Rectf(0, 0, 1, 1), borders, color, material);
}

void DrawGUITextureNoBorders(const Rectf& screen, Texture* texture, ColorRGBA32 color, Tolva::Material* material)
{
    DrawGUITexture(screen, texture, Rectf(0, 0, 1, 1), GUIBorders{0, 0, 0, 0}, color, material);
}

GUITexture::GUITexture(MemLabelId label, ObjectCreationMode mode)
    : GUIElement(label, mode), m_Color(0.5f, 0.5f, 0.5f, 0.5f), m_PixelInset(0, 0, 0, 0), m_Borders{0, 0, 0, 0}
{
}

void GUITexture::Reset()
{
    // Restores the values the constructor sets; m_Texture is not assigned here.
    Super::Reset();
    m_Borders = GUIBorders{0, 0, 0, 0};
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_PixelInset = Rectf(0, 0, 0, 0);
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture;
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = texture;
}

Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    // Without a transform both vectors are zero and the rectangle is exactly the pixel inset.
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    const Vector3f s = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f::zero;
    const float w = cameraRect.width, h = cameraRect.height;
    // Position and scale are fractions of the camera, the inset is added in pixels. For p.x 0.5,
    // s.x 0.2, w 800 and an inset of x 10, width 20, left is 320 + 10 = 330 and right 480 + 10 +
    // 20 = 510. A scale of zero leaves the size to the inset alone.
    const float left = (p.x - s.x * 0.5f) * w + m_PixelInset.x;
    const float right = (p.x + s.x * 0.5f) * w + m_PixelInset.x + m_PixelInset.width;
    const float bottom = (p.y - s.y * 0.5f) * h + m_PixelInset.y;
    const float top = (p.y + s.y * 0.5f) * h + m_PixelInset.y + m_PixelInset.height;
    return Rectf(left, bottom, right - left, top - bottom);
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect)
{
    Texture* texture = m_Texture;
    if (texture == nullptr)
        return;
    Tolva::Material* material = GetGUITextureMaterial();
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Taken before the two matrix changes below, while the device still holds the caller's
    // matrices.
    const DeviceMatricesState savedMatrices(device);
    LoadPixelMatrix(device, Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), true);
    device.SetWorldMatrix(Matrix4x4f::identity);
    {
        ProfilerAutoSample sample(&gGUITextureRenderMarker, GetInstanceID());
        GUIVertex vertices[kGUINineSliceVertexCount];
        uint16_t indices[kGUINineSliceIndexCount];
        // The nine-slice is built even when all borders are zero; its outer cells then have no
        // area. The colour is converted to bytes first and swizzled after.
        BuildGUINineSlice(GetScreenRect(cameraRect), Rectf(0, 0, 1, 1), Vector2f(float(texture->GetDataWidth()), float(texture->GetDataHeight())),
                          m_Borders, false, DeviceVertexColor(GUIColorToBytes(m_Color)), vertices, indices);
        SetMainTexture(*material, *texture);
        DrawGUIGeometry(vertices, kGUINineSliceVertexCount, indices, kGUINineSliceIndexCount, *material);
    }
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(GUITexture)
