// The internal calls of the managed Sprite (made from a texture by scripts; its geometry and
// packing), SpriteRenderer (its sprite, colour and flips) and Sprites.DataUtility (texture
// coordinates, padding and minimum size of a sprite). Main thread only.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteRenderer.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstdint>

namespace
{
// One byte wide; the getter below converts its C++ bool to 1 or 0 explicitly.
typedef uint8_t ManagedBool;

using Scripting::NativeOf;

// Leaves a local named sprite for the rest of the function. Arguments after the name are the value
// to return when the binding cannot go on; void functions pass none, and ## then removes the
// comma.
#define SPRITE_BINDING(name, ...) SELF_BINDING(Sprite, sprite, name, ##__VA_ARGS__)

// A rectangle the sprite cannot be cut from: outside the texture's data, or with a negative
// corner or an empty size (those would make the mesh builder read outside the pixels).
bool IsOutsideTexture(const Rectf& rect, int width, int height)
{
    // The sum is rounded to float once, so an overhang finer than float precision is accepted.
    // With x = 0.1 and width 1023.9 the exact sum of the stored floats is slightly above 1024, but
    // it rounds to 1024 and fits a texture of that width.
    const float right = float(double(rect.x) + double(rect.width));
    const float top = float(double(rect.y) + double(rect.height));
    // The negated comparisons also reject NaN, which would slip through a plain "x < 0". Touching
    // the far edge is allowed: (0, 0, 64, 64) fits a 64x64 texture.
    return !(rect.x >= 0.0f) || !(rect.y >= 0.0f) || !(rect.width > 0.0f) || !(rect.height > 0.0f) || right > float(width) ||
           top > float(height);
}

// Checks its input, makes an empty sprite, fills it through Setup and hands its script wrapper
// back. The rectangle test is stricter than the one in GenerateSpriteShape, which tolerates up to
// a pixel of overhang. Each failure path returns null, but an exception is raised here just for a
// bad rectangle.
ScriptingObjectPtr Sprite_INTERNAL_CALL_Create(ScriptingObjectPtr textureObject, const Rectf* rect, const Vector2f* pivot, float pixelsPerUnit,
                                               uint32_t extrude, int meshType, const Vector4f* border)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Create", nullptr);
    // A missing texture gives null without an exception from this function. The test must come
    // before the size queries, which dereference the pointer.
    Texture2D* texture = NativeOf<Texture2D>(textureObject);
    if (texture == nullptr)
        return nullptr;
    const int width = texture->GetDataWidth();
    const int height = texture->GetDataHeight();
    if (IsOutsideTexture(*rect, width, height))
    {
        Scripting::RaiseArgumentException("Could not create sprite (%f, %f, %f, %f) from a %dx%d texture.", rect->x, rect->y, rect->width,
                                          rect->height, width, height);
        return nullptr;
    }
    // From here on the native object exists, so every exit has to either destroy it or return its
    // wrapper.
    Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // The sprite is brought to its default, awake state before Setup works on it.
    sprite->Reset();
    sprite->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (!sprite->Setup(texture, *rect, *pivot, pixelsPerUnit, extrude, meshType, *border, false))
    {
        // Without this, a sprite that Setup refused would stay behind with no script object
        // referring to it.
        DestroySingleObject(sprite);
        return nullptr;
    }
    // Woken a second time because the first call ran before Setup had supplied the texture,
    // rectangle and border.
    sprite->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return Scripting::ScriptingWrapperFor(sprite);
}

// The box goes out through the caller's pointer instead of the return value, like the other struct
// results in these bindings.
void Sprite_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* bounds)
{
    SPRITE_BINDING("INTERNAL_get_bounds");
    *bounds = sprite->GetBounds();
}

// These macros generate the functions that the table at the end lists, such as
// Sprite_INTERNAL_get_rect, so the second argument must match the name used there. The last
// argument is the native getter, whose name can differ: pixelsPerUnit reads GetPixelsToUnits.
SELF_VALUE_GETTER(Sprite, INTERNAL_get_rect, GetRect)
SELF_GETTER(Sprite, get_pixelsPerUnit, GetPixelsToUnits)
SELF_VALUE_GETTER(Sprite, INTERNAL_get_border, GetBorder)
SELF_VALUE_GETTER(Sprite, Internal_GetPivot, GetPivot)

ScriptingObjectPtr Sprite_get_texture(ScriptingObjectPtr self)
{
    SPRITE_BINDING("get_texture", nullptr);
    // The cast gives the wrapper lookup a plain Texture2D pointer from what the render data
    // stores.
    return Scripting::ScriptingWrapperFor(static_cast<Texture2D*>(sprite->GetRenderData().texture));
}

// Follows the same path as get_texture, but reads the separate alpha texture of the render data.
ScriptingObjectPtr Sprite_get_associatedAlphaSplitTexture(ScriptingObjectPtr self)
{
    SPRITE_BINDING("get_associatedAlphaSplitTexture", nullptr);
    return Scripting::ScriptingWrapperFor(static_cast<Texture2D*>(sprite->GetRenderData().alphaTexture));
}

// Packed in tight mode, the sprite's pixels lie in no rectangle of the atlas.
bool IsTightlyPacked(const Sprite& sprite)
{
    // Both bits matter: a sprite that is not packed gives false, so its texture rectangle and
    // offset can still be read.
    return sprite.GetRenderData().IsPacked() && !sprite.GetRenderData().IsRectanglePacked();
}

void Sprite_INTERNAL_get_textureRect(ScriptingObjectPtr self, Rectf* rect)
{
    SPRITE_BINDING("INTERNAL_get_textureRect");
    // Raises instead of reporting a rectangle that would not describe the sprite's pixels. The
    // caller's rect is left unwritten in that case.
    if (IsTightlyPacked(*sprite))
    {
        Scripting::RaiseTolvaException("Sprite is not rectangle-packed. TextureRect is invalid.");
        return;
    }
    *rect = sprite->GetRenderData().textureRect;
}

void Sprite_Internal_GetTextureRectOffset(ScriptingObjectPtr self, Vector2f* offset)
{
    SPRITE_BINDING("Internal_GetTextureRectOffset");
    // Uses the same guard as the texture rectangle, because the offset has meaning only together
    // with it.
    if (IsTightlyPacked(*sprite))
    {
        Scripting::RaiseTolvaException("Sprite is not rectangle-packed. TextureRectOffset is invalid.");
        return;
    }
    *offset = sprite->GetRenderData().textureRectOffset;
}

ManagedBool Sprite_get_packed(ScriptingObjectPtr self)
{
    SPRITE_BINDING("get_packed", 0);
    return sprite->GetRenderData().IsPacked() ? 1 : 0;
}

// The packing getters of a sprite that is not packed raise; the packed one reads the bit.
const SpriteRenderData* PackedRenderData(const Sprite& sprite)
{
    // The pointer leads into the sprite's own render data, so callers must not free it or keep it
    // beyond the sprite.
    if (sprite.GetRenderData().IsPacked())
        return &sprite.GetRenderData();
    // Execution continues after the raise, so the null below tells the caller that there is
    // nothing to read.
    Scripting::RaiseTolvaException("Sprite is not packed.");
    return nullptr;
}

int Sprite_get_packingMode(ScriptingObjectPtr self)
{
    SPRITE_BINDING("get_packingMode", 0);
    const SpriteRenderData* data = PackedRenderData(*sprite);
    // The conditional operator binds last, so the whole test selects the result: 1 for rectangle
    // packing, 0 for tight packing. The 0 is also returned after PackedRenderData has raised for
    // an unpacked sprite.
    return data != nullptr && data->IsRectanglePacked() ? 1 : 0;
}

int Sprite_get_packingRotation(ScriptingObjectPtr self)
{
    SPRITE_BINDING("get_packingRotation", 0);
    const SpriteRenderData* data = PackedRenderData(*sprite);
    // The 0 for an unpacked sprite is a filler that accompanies the exception, not a rotation read
    // from the data.
    return data != nullptr ? data->GetPackingRotation() : 0;
}

// x and y (or u and v when uv) of each vertex, as Vector2 elements.
ScriptingArrayPtr VertexPairs(const SpriteMeshData& mesh, bool uv)
{
    // The array has one element per vertex, in mesh order, so the values of get_triangles index
    // the results of both get_vertices and get_uv.
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().vector2, sizeof(Vector2f), mesh.vertices.size());
    Vector2f* out = static_cast<Vector2f*>(scripting_array_element_ptr(array, 0, sizeof(Vector2f)));
    // Elements are written directly through the native pointer, which works because Vector2 holds
    // two floats and no object references. The position's z is dropped.
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        out[i] = uv ? mesh.vertices[i].uv : Vector2f(mesh.vertices[i].pos.x, mesh.vertices[i].pos.y);
    return array;
}

// Gives positions as the mesh stores them; unlike get_uv, nothing is recomputed first.
ScriptingArrayPtr Sprite_get_vertices(ScriptingObjectPtr self)
{
    SPRITE_BINDING("get_vertices", nullptr);
    return VertexPairs(sprite->GetRenderData().GetMeshData(), false);
}

ScriptingArrayPtr Sprite_get_triangles(ScriptingObjectPtr self)
{
    SPRITE_BINDING("get_triangles", nullptr);
    const SpriteMeshData& mesh = sprite->GetRenderData().GetMeshData();
    // The element class must be the 16-bit unsigned one, to agree with the element size passed
    // here and with the uint16_t writes below.
    ScriptingArrayPtr array = scripting_array_new(GetScriptingManagerPtr()->GetCommonClasses().uInt16, sizeof(uint16_t), mesh.indices.size());
    uint16_t* out = static_cast<uint16_t*>(scripting_array_element_ptr(array, 0, sizeof(uint16_t)));
    // Scripts receive a copy, so editing the array does not change the sprite; new geometry goes
    // in through OverrideGeometry.
    for (size_t i = 0; i < mesh.indices.size(); ++i)
        out[i] = mesh.indices[i];
    return array;
}

// Stale texture coordinates are brought up to date from the texture rectangle first.
ScriptingArrayPtr Sprite_get_uv(ScriptingObjectPtr self)
{
    SPRITE_BINDING("get_uv", nullptr);
    // A non-const reference, since this getter can change the sprite: GenerateUVs works on the
    // stored render data, not on a copy.
    SpriteRenderData& data = sprite->GetRenderData();
    // Must run before VertexPairs, which copies whatever coordinates the mesh holds at that
    // moment.
    data.GenerateUVs(false, sprite->GetNormalizedPivotInTextureRect(), sprite->GetRect());
    return VertexPairs(data.GetMeshData(), true);
}

// Vertices in pixels from the rectangle's lower-left corner; only a sprite made as a tight mesh
// takes new geometry. The sprite logs what it refuses.
void Sprite_OverrideGeometry(ScriptingObjectPtr self, ScriptingArrayPtr vertices, ScriptingArrayPtr triangles)
{
    SPRITE_BINDING("OverrideGeometry");
    // Refusal is logged and not raised, so the script carries on with the old geometry in place.
    // The instance id ties the message to this sprite.
    if (!sprite->IsTightMesh())
    {
        ErrorStringObject(Format("Not allowed to override geometry on sprite '%s'", sprite->GetName()).c_str(), sprite->GetInstanceID());
        return;
    }
    const size_t vertexCount = scripting_array_length_safe(vertices);
    const size_t indexCount = scripting_array_length_safe(triangles);
    // Element 0 exists only in an array that has elements, so its address is taken only then;
    // otherwise a null pointer goes with a count of 0. The same holds for the indices.
    const Vector2f* positions = vertexCount != 0 ? static_cast<const Vector2f*>(scripting_array_element_ptr(vertices, 0, sizeof(Vector2f))) : nullptr;
    const uint16_t* indices = indexCount != 0 ? static_cast<const uint16_t*>(scripting_array_element_ptr(triangles, 0, sizeof(uint16_t))) : nullptr;
    // Counts are in elements, not bytes or triangles: a quad made of two triangles passes 4 and 6.
    // Empty input is not filtered out here.
    sprite->OverrideGeometry(positions, unsigned(vertexCount), indices, unsigned(indexCount));
}

// The counterpart of SPRITE_BINDING for renderers; it leaves a local named renderer.
#define SPRITE_RENDERER_BINDING(name, ...) SELF_BINDING(SpriteRenderer, renderer, name, ##__VA_ARGS__)

ScriptingObjectPtr SpriteRenderer_GetSprite_INTERNAL(ScriptingObjectPtr self)
{
    SPRITE_RENDERER_BINDING("GetSprite_INTERNAL", nullptr);
    // Returns the script wrapper for the assigned sprite, going from the renderer's reference to a
    // plain pointer first.
    return Scripting::ScriptingWrapperFor(static_cast<Sprite*>(renderer->GetSprite()));
}

void SpriteRenderer_SetSprite_INTERNAL(ScriptingObjectPtr self, ScriptingObjectPtr sprite)
{
    SPRITE_RENDERER_BINDING("SetSprite_INTERNAL");
    // The sprite argument is not tested here, so a null from NativeOf travels on into the PPtr and
    // SetSprite.
    renderer->SetSprite(PPtr<Sprite>(NativeOf<Sprite>(sprite)));
}

// Colour and flips need no extra checks, so macros generate their getters and setters; the
// generated names have to match the table entries below.
SELF_VALUE_GETTER(SpriteRenderer, INTERNAL_get_color, GetColor)
SELF_VALUE_SETTER(SpriteRenderer, INTERNAL_set_color, SetColor)
SELF_GETTER(SpriteRenderer, get_flipX, GetFlipX)
SELF_SETTER(SpriteRenderer, set_flipX, SetFlipX)
SELF_GETTER(SpriteRenderer, get_flipY, GetFlipY)
SELF_SETTER(SpriteRenderer, set_flipY, SetFlipY)

// DataUtility's calls take the sprite as their argument.
#define SPRITE_ARGUMENT_BINDING(name)                       \
    SCRIPTINGAPI_THREAD_CHECK(name);                        \
    Sprite* sprite = Scripting::SelfOf<Sprite>(spriteObject); \
    if (sprite == nullptr)                                  \
        return

void DataUtility_INTERNAL_CALL_GetInnerUV(ScriptingObjectPtr spriteObject, Vector4f* uv)
{
    // The macro ends in a bare return, completed by this semicolon. It therefore fits void
    // functions only, and a null sprite leaves the output unwritten.
    SPRITE_ARGUMENT_BINDING("INTERNAL_CALL_GetInnerUV");
    *uv = GetSpriteInnerUV(*sprite);
}

void DataUtility_INTERNAL_CALL_GetOuterUV(ScriptingObjectPtr spriteObject, Vector4f* uv)
{
    SPRITE_ARGUMENT_BINDING("INTERNAL_CALL_GetOuterUV");
    *uv = GetSpriteOuterUV(*sprite);
}

void DataUtility_INTERNAL_CALL_GetPadding(ScriptingObjectPtr spriteObject, Vector4f* padding)
{
    SPRITE_ARGUMENT_BINDING("INTERNAL_CALL_GetPadding");
    *padding = GetSpritePadding(*sprite);
}

void DataUtility_Internal_GetMinSize(ScriptingObjectPtr spriteObject, Vector2f* size)
{
    SPRITE_ARGUMENT_BINDING("Internal_GetMinSize");
    // Opposite borders are added: x and z across, y and w upwards. A border of (4, 6, 8, 10) gives
    // a minimum of 12 by 16, and a sprite without borders gives 0 by 0.
    const Vector4f& border = sprite->GetBorder();
    *size = Vector2f(border.x + border.z, border.y + border.w);
}

// Names pair with kSpritesFunctions by position, so an entry must be added, moved or removed in
// both arrays together. A shift would bind a managed method to a function with another signature,
// which the void pointers would not reveal at compile time. The nullptr ends the list.
const char* const kSpritesNames[] = {
    "TolvaEngine.Sprite::INTERNAL_CALL_Create",
    "TolvaEngine.Sprite::INTERNAL_get_bounds",
    "TolvaEngine.Sprite::INTERNAL_get_rect",
    "TolvaEngine.Sprite::get_pixelsPerUnit",
    "TolvaEngine.Sprite::get_texture",
    "TolvaEngine.Sprite::get_associatedAlphaSplitTexture",
    "TolvaEngine.Sprite::INTERNAL_get_textureRect",
    "TolvaEngine.Sprite::get_packed",
    "TolvaEngine.Sprite::get_packingMode",
    "TolvaEngine.Sprite::get_packingRotation",
    "TolvaEngine.Sprite::Internal_GetTextureRectOffset",
    "TolvaEngine.Sprite::Internal_GetPivot",
    "TolvaEngine.Sprite::INTERNAL_get_border",
    "TolvaEngine.Sprite::get_vertices",
    "TolvaEngine.Sprite::get_triangles",
    "TolvaEngine.Sprite::get_uv",
    "TolvaEngine.Sprite::OverrideGeometry",
    "TolvaEngine.SpriteRenderer::GetSprite_INTERNAL",
    "TolvaEngine.SpriteRenderer::SetSprite_INTERNAL",
    "TolvaEngine.SpriteRenderer::INTERNAL_get_color",
    "TolvaEngine.SpriteRenderer::INTERNAL_set_color",
    "TolvaEngine.SpriteRenderer::get_flipX",
    "TolvaEngine.SpriteRenderer::set_flipX",
    "TolvaEngine.SpriteRenderer::get_flipY",
    "TolvaEngine.SpriteRenderer::set_flipY",
    "TolvaEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV",
    "TolvaEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV",
    "TolvaEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding",
    "TolvaEngine.Sprites.DataUtility::Internal_GetMinSize",
    nullptr};

// Same order as the names, which is not the order of the definitions above: the texture
// rectangle's offset is eleventh in both. There is no closing null here, so this array is one
// entry shorter.
const void* const kSpritesFunctions[] = {
    SCRIPTING_ICALL(Sprite_INTERNAL_CALL_Create),
    SCRIPTING_ICALL(Sprite_INTERNAL_get_bounds),
    SCRIPTING_ICALL(Sprite_INTERNAL_get_rect),
    SCRIPTING_ICALL(Sprite_get_pixelsPerUnit),
    SCRIPTING_ICALL(Sprite_get_texture),
    SCRIPTING_ICALL(Sprite_get_associatedAlphaSplitTexture),
    SCRIPTING_ICALL(Sprite_INTERNAL_get_textureRect),
    SCRIPTING_ICALL(Sprite_get_packed),
    SCRIPTING_ICALL(Sprite_get_packingMode),
    SCRIPTING_ICALL(Sprite_get_packingRotation),
    SCRIPTING_ICALL(Sprite_Internal_GetTextureRectOffset),
    SCRIPTING_ICALL(Sprite_Internal_GetPivot),
    SCRIPTING_ICALL(Sprite_INTERNAL_get_border),
    SCRIPTING_ICALL(Sprite_get_vertices),
    SCRIPTING_ICALL(Sprite_get_triangles),
    SCRIPTING_ICALL(Sprite_get_uv),
    SCRIPTING_ICALL(Sprite_OverrideGeometry),
    SCRIPTING_ICALL(SpriteRenderer_GetSprite_INTERNAL),
    SCRIPTING_ICALL(SpriteRenderer_SetSprite_INTERNAL),
    SCRIPTING_ICALL(SpriteRenderer_INTERNAL_get_color),
    SCRIPTING_ICALL(SpriteRenderer_INTERNAL_set_color),
    SCRIPTING_ICALL(SpriteRenderer_get_flipX),
    SCRIPTING_ICALL(SpriteRenderer_set_flipX),
    SCRIPTING_ICALL(SpriteRenderer_get_flipY),
    SCRIPTING_ICALL(SpriteRenderer_set_flipY),
    SCRIPTING_ICALL(DataUtility_INTERNAL_CALL_GetInnerUV),
    SCRIPTING_ICALL(DataUtility_INTERNAL_CALL_GetOuterUV),
    SCRIPTING_ICALL(DataUtility_INTERNAL_CALL_GetPadding),
    SCRIPTING_ICALL(DataUtility_Internal_GetMinSize),
};
}
// Joins the two arrays into the table that registration uses. The binding functions have internal
// linkage, so other source files reach them through these pointers and not by name.
SCRIPTING_BINDINGS_TABLE(kSpritesBindings, RegisterSpritesBindings, kSpritesNames, kSpritesFunctions);
