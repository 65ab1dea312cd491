#pragma once

// The camera's reference to the render texture it draws into, stored as "PPtr<RenderTexture>".
// It answers the texture through its Texture base, and only an object of the render-texture
// class (84): any other stored object reads as none.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Texture.h"

class CameraTargetTexture
{
public:
    enum { kRenderTextureClassID = 84 };

    int  GetInstanceID() const                  { return m_InstanceID; }
    void SetInstanceID(int instanceID)          { m_InstanceID = instanceID; }
    Texture* Resolve() const
    {
        if (m_InstanceID == 0)
            return nullptr;
        Object* object = Object::IDToPointer(m_InstanceID);
        if (object == nullptr)
            object = ReadObjectFromPersistentManager(m_InstanceID);
        return object != nullptr && object->IsDerivedFrom(kRenderTextureClassID) ? static_cast<Texture*>(object) : nullptr;
    }

    static const char* GetTypeString()          { return "PPtr<RenderTexture>"; }
    static bool MightContainPPtr()              { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)   { transfer.TransferPPtr(m_InstanceID); }

private:
    int m_InstanceID = 0;
};
