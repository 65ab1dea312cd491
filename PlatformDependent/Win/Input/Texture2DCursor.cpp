/*
 * Gives cursor code access to a 2D texture through a small view that stores only the instance ID.
 * Each query looks the texture up again, so the view holds no pointer that could dangle. The views
 * live in a static map from ID to view, filled by the resolver on first request.
 */
#include "PlatformDependent/Win/Input/Texture2DCursor.h"

#include "Runtime/Graphics/Textures/Texture2D.h"

#include <map>
#include <memory>

namespace
{
Texture2D* FindCursorTexture2D(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    // The ID may name an object of another class, so the type is checked before the cast.
    return object != nullptr && object->IsDerivedFrom(Texture2D::GetClassIDStatic()) ? static_cast<Texture2D*>(object) : nullptr;
}

class Texture2DCursor : public CursorTexture
{
public:
    explicit Texture2DCursor(int instanceID) : m_InstanceID(instanceID) {}

    int GetInstanceID() const override { return m_InstanceID; }
    int GetTextureID() const override
    {
        Texture2D* texture = FindCursorTexture2D(m_InstanceID);
        return texture != nullptr ? texture->GetTextureID() : 0;
    }
    int GetGLWidth() const override
    {
        Texture2D* texture = FindCursorTexture2D(m_InstanceID);
        return texture != nullptr ? texture->GetGLWidth() : 0;
    }
    int GetGLHeight() const override
    {
        Texture2D* texture = FindCursorTexture2D(m_InstanceID);
        return texture != nullptr ? texture->GetGLHeight() : 0;
    }
    bool GetWriteImageReference(ImageReference* image, int frame, int mipLevel) override
    {
        Texture2D* texture = FindCursorTexture2D(m_InstanceID);
        return texture != nullptr && texture->GetWriteImageReference(image, frame, mipLevel);
    }

private:
    int m_InstanceID;
};

std::map<int, std::unique_ptr<Texture2DCursor>>& Texture2DCursors()
{
    // Entries are not erased, so a view handed out stays valid after its texture is destroyed.
    static std::map<int, std::unique_ptr<Texture2DCursor>> cursors;
    return cursors;
}
}

CursorTexture* ResolveTexture2DCursor(int instanceID)
{
    // Checked before the map is touched, because operator[] would add an entry for an ID without a
    // texture.
    if (FindCursorTexture2D(instanceID) == nullptr)
        return nullptr;
    std::unique_ptr<Texture2DCursor>& cursor = Texture2DCursors()[instanceID];
    if (cursor == nullptr)
        cursor.reset(new Texture2DCursor(instanceID));
    return cursor.get();
}
