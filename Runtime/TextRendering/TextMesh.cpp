/*
 * Keeps a text component's own mesh in step with its text and settings. A setter that changes a
 * value calls RebuildMesh, which gets a generator for the text, font and layout settings, copies
 * the generator's mesh through a scale and an offset into the component's mesh, and hands that to
 * the MeshRenderer beside it. Loading an active component, or adding one, also attaches the mesh
 * and fills an empty material slot. Character size and z offset enter only in the transform, not
 * in the generator's settings.
 */
#include "Runtime/TextRendering/TextMesh.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include <cstring>

namespace
{
const int kOwnMeshHideFlags = 61;

// Null without a game object or without a renderer of exactly this class; a derived renderer is
// not found. Callers must check.
MeshRenderer* MeshRendererOf(TextMesh& text)
{
    Tolva::GameObject* gameObject = text.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<MeshRenderer*>(gameObject->QueryComponentExactTypeImplementation(MeshRenderer::GetClassIDStatic()));
}

// The receiver can be cast because the handler is registered under TextMesh's own class ID.
void OnTextMeshDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<TextMesh*>(receiver)->AttachToMeshRenderer();
}
}

TextMesh::TextMesh(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode),
      m_OffsetZ(0.0f),
      m_Alignment(0),
      m_Anchor(0),
      m_CharacterSize(1.0f),
      m_LineSpacing(1.0f),
      m_TabSize(4.0f),
      m_FontSize(0),
      m_FontStyle(0),
      m_Color(255, 255, 255, 255),
      m_RichText(true),
      m_Mesh(nullptr)
{
}

TextMesh::~TextMesh() {}

void TextMesh::Reset()
{
    Super::Reset();
    // Text, font, font size, style, colour and rich text are not assigned here, and the mesh is
    // not rebuilt.
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_LineSpacing = 1.0f;
    m_Alignment = 0;
    m_Anchor = 0;
    m_TabSize = 4.0f;
}

void TextMesh::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidAddComponent, OnTextMeshDidAddComponent, 0);
}

void TextMesh::MainThreadCleanup()
{
    DestroySingleObject(m_Mesh);
    // Cleared so that no pointer to the destroyed mesh remains; GetMesh would make a new one.
    m_Mesh = nullptr;
    Super::MainThreadCleanup();
}

void TextMesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (IsActive())
    {
        AttachToMeshRenderer();
        RebuildMesh();
    }
}

Mesh* TextMesh::GetMesh()
{
    if (m_Mesh == nullptr)
    {
        // An object produced from code is reset and awakened by hand before use.
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Mesh->Reset();
        m_Mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Mesh->SetHideFlags(kOwnMeshHideFlags);
    }
    return m_Mesh;
}

Font* TextMesh::GetFont() const
{
    Font* font = m_Font;
    return font != nullptr ? font : GetDefaultTextFont();
}

void TextMesh::RebuildMesh()
{
    Mesh* mesh = GetMesh();
    Font* font = GetFont();
    TextMeshSettings settings;
    settings.anchor = m_Anchor;
    settings.alignment = m_Alignment;
    settings.tabSize = m_TabSize;
    settings.lineSpacing = m_LineSpacing;
    settings.richText = m_RichText;
    // The colour is part of what the generator is asked for, so even a colour change needs a
    // rebuild.
    settings.color = m_Color;
    settings.fontSize = m_FontSize;
    settings.fontStyle = m_FontStyle;
    TextMeshGenerator* generator = TextMeshGenerator::FindOrCreate(UTF16String(m_Text.c_str()), font, settings);
    // The component's mesh then keeps its former contents.
    if (generator == nullptr || generator->GetMesh() == nullptr)
        return;
    const float width = generator->GetRect().width, height = generator->GetRect().height;
    Vector2f origin = generator->GetTextOffset(Rectf(0, 0, -width, 2.0f * height));
    // The anchor point of the block at the origin, for the alignment the layout used (automatic
    // alignment is the anchor's column).
    const int alignment = generator->GetSettings().alignment;
    // Centred lines lie around x = 0 and right-aligned ones end there. A block 13 wide starts at
    // -6.5 or -13, and adding 6.5 or 13 brings its left edge back to 0.
    if (alignment == 1)
        origin.x += width * 0.5f;
    else if (alignment == 2)
        origin.x += width;
    const float scale = m_CharacterSize * (generator->GetFont() != nullptr ? generator->GetFont()->GetPixelScale() : 1.0f);
    Matrix4x4f transform;
    // x and y are scaled here, but the z offset goes in as it is, so the character size does not
    // change it.
    transform.SetTranslate(Vector3f(scale * origin.x, scale * origin.y, m_OffsetZ));
    transform.Scale(Vector3f(scale, -scale, scale));
    mesh->CopyTransformed(*generator->GetMesh(), transform);
    AABB bounds;
    TransformAABB(generator->GetMesh()->GetLocalAABB(), transform, bounds);
    mesh->SetBounds(bounds);
    // Without a renderer the mesh is still built; AttachToMeshRenderer can hand it over later.
    if (MeshRenderer* renderer = MeshRendererOf(*this))
        renderer->SetSharedMesh(PPtr<Mesh>(mesh));
}

void TextMesh::AttachToMeshRenderer()
{
    Tolva::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    MeshRenderer* renderer = MeshRendererOf(*this);
    if (renderer == nullptr)
        return;
    renderer->SetSharedMesh(PPtr<Mesh>(GetMesh()));
    // A material already in the slot is kept, and a renderer without slots gets none.
    if (renderer->GetMaterialCount() > 0 && static_cast<Tolva::Material*>(renderer->GetMaterial(0)) == nullptr)
    {
        if (Font* font = GetFont())
            renderer->SetMaterial(PPtr<Tolva::Material>(font->GetMaterial()), 0);
    }
}

void TextMesh::SetText(const TolvaStr& text)
{
    // The sizes are compared first, so memcmp reads no further than either text.
    if (text.size() == m_Text.size() && std::memcmp(text.data(), m_Text.data(), text.size()) == 0)
        return;
    m_Text = text;
    RebuildMesh();
}

// Skips the rebuild when the value is unchanged, since each one goes through the generator and
// copies a mesh.
#define TEXT_MESH_SETTER(name, type, field) \
    void TextMesh::name(type value)         \
    {                                       \
        if (field == value)                 \
            return;                         \
        field = value;                      \
        RebuildMesh();                      \
    }

TEXT_MESH_SETTER(SetFont, PPtr<Font>, m_Font)
TEXT_MESH_SETTER(SetFontSize, int, m_FontSize)
TEXT_MESH_SETTER(SetFontStyle, int, m_FontStyle)
TEXT_MESH_SETTER(SetOffsetZ, float, m_OffsetZ)
TEXT_MESH_SETTER(SetCharacterSize, float, m_CharacterSize)
TEXT_MESH_SETTER(SetLineSpacing, float, m_LineSpacing)
TEXT_MESH_SETTER(SetTabSize, float, m_TabSize)
TEXT_MESH_SETTER(SetRichText, bool, m_RichText)
TEXT_MESH_SETTER(SetColor, ColorRGBA32, m_Color)
#undef TEXT_MESH_SETTER

void TextMesh::SetAlignment(int alignment)
{
    // Narrowed before comparing, as the field is: an int beyond 16 bits would otherwise never
    // equal the stored value and would rebuild on each call.
    if (m_Alignment == int16_t(alignment))
        return;
    m_Alignment = int16_t(alignment);
    RebuildMesh();
}

void TextMesh::SetAnchor(int anchor)
{
    if (m_Anchor == int16_t(anchor))
        return;
    m_Anchor = int16_t(anchor);
    RebuildMesh();
}

void RegenerateTextMeshes()
{
    // The generators go first, or RebuildMesh could find one that still holds the old glyph
    // positions. The components' meshes are copies and outlive them.
    TextMeshGenerator::DestroyAllGenerators();
    dynamic_array<Object*> texts(kMemTempAlloc);
    Object::FindObjectsOfType(TextMesh::GetClassIDStatic(), texts);
    for (Object* object : texts)
        static_cast<TextMesh*>(object)->RebuildMesh();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(TextMesh)
