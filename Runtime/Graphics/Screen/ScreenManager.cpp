/*
 * Stores screen requests in fields where -1 means not asked, and later turns them into one
 * SwitchResolution call, which a platform class overrides to do the real work. The blit texture
 * and material are made on first use and remembered by instance ID, not by pointer, so each use
 * looks them up again and notices when one is gone. The single global manager comes from the
 * registered factory and is owned here.
 */
#include "Runtime/Graphics/Screen/ScreenManager.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Screen/ScreenBlitTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <cstdlib>

namespace
{
ScreenManager* gScreenManager = nullptr;
ScreenManagerFactory gScreenManagerFactory = nullptr;

const int kShaderClassID = 48;
const char* const kBlitShaderName = "Internal-BlitCopy.shader";
const int kBlitHideFlags = 61;

// The lookup comes first because the object may never have been made or may already be destroyed.
void DestroyIfAlive(int instanceID)
{
    if (Object* object = Object::IDToPointer(instanceID))
        DestroySingleObject(object);
}
}

ScreenManager::~ScreenManager()
{
    DestroyIfAlive(m_BlitMaterialID);
    DestroyIfAlive(m_ScreenBlitTextureID);
}

int ScreenManager::FindClosestResolution(const std::vector<Resolution>& resolutions, int width, int height)
{
    int closest = -1;
    long long closestDistance = 0;
    for (size_t i = 0; i < resolutions.size(); ++i)
    {
        // Widening to 64 bits before subtracting keeps extreme sizes from overflowing. For 810 x
        // 590, the entry 800 x 600 is 10 + 10 = 20 away and 640 x 480 is 170 + 110 = 280 away.
        const long long distance = std::llabs((long long)resolutions[i].width - width) + std::llabs((long long)resolutions[i].height - height);
        // The first entry is taken whatever its distance; after that the strict comparison keeps
        // the earlier of two equal ones.
        if (closest == -1 || distance < closestDistance)
        {
            closest = int(i);
            closestDistance = distance;
        }
    }
    return closest;
}

ScreenBlitTexture* ScreenManager::GetScreenBlitTexture() const
{
    return static_cast<ScreenBlitTexture*>(Object::IDToPointer(m_ScreenBlitTextureID));
}

const ChannelAssigns* ScreenManager::SetupScreenBlitPass()
{
    ScreenBlitTexture* texture = GetScreenBlitTexture();
    if (texture == nullptr)
    {
        texture = ScreenBlitTexture::CreateFromCode();
        m_ScreenBlitTextureID = texture->GetInstanceID();
    }
    // Done on every call, not just after creation, so the texture follows a screen that has
    // changed size.
    texture->SetSize(GetWidth(), GetHeight());
    Tolva::Material* material = GetScreenBlitMaterial(*texture);
    return material != nullptr ? material->SetPassSlow(0, GetDefaultPassContext(), 0, true) : nullptr;
}

Tolva::Material* ScreenManager::GetScreenBlitMaterial(ScreenBlitTexture& texture)
{
    if (Object* existing = Object::IDToPointer(m_BlitMaterialID))
        return static_cast<Tolva::Material*>(existing);
    // Looking before loading lets a missing shader end in one message and null. No material ID is
    // stored on this path, so the next set-up tries again.
    if (GetBuiltinResources().FindResource(kShaderClassID, kBlitShaderName) == 0)
    {
        LogStringOnce("The screen blit needs the built-in shader \"Internal-BlitCopy.shader\", which the built-in resources lack", kLogModeError);
        return nullptr;
    }
    Object* shader = GetBuiltinResources().GetResource(kShaderClassID, kBlitShaderName);
    if (shader == nullptr)
        return nullptr;
    Tolva::Material* material =
        static_cast<Tolva::Material*>(Object::Produce(Tolva::Material::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    material->Reset();
    material->SetHideFlags(kBlitHideFlags);
    material->SetShaderReference(PPtr<Object>(shader));
    material->SetTexture("_MainTex", PPtr<Object>(&texture));
    material->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    m_BlitMaterialID = material->GetInstanceID();
    return material;
}

void ScreenManager::RequestResolution(int width, int height, bool fullscreen, int preferredRefreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen ? 1 : 0;
    m_RequestedRefreshRate = preferredRefreshRate;
}

bool ScreenManager::ApplyRequestedResolution()
{
    // One set field is enough: RequestFullscreen fills in just the full-screen one.
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullscreen == -1 && m_RequestedRefreshRate == -1)
        return false;
    // Only -1 falls back to the current rate; a requested 0 is passed on as 0.
    const int refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    const bool fullscreen = m_RequestedFullscreen != -1 ? m_RequestedFullscreen == 1 : IsFullscreen();
    const int height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const int width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    // Cleared before the switch, so a request recorded while SwitchResolution runs stays pending
    // for the next call.
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = -1;
    // The result is not used: the true below says that a request was pending, not that the switch
    // worked.
    SwitchResolution(width, height, fullscreen, refreshRate);
    return true;
}

bool ScreenManager::SwitchResolution(int, int, bool, int)
{
    return false;
}

void ScreenManager::GetResolutions(std::vector<Resolution>& resolutions, int)
{
    resolutions.clear();
}

bool ScreenManager::GetDisplaySize(int index, int& width, int& height) const
{
    if (index != 0)
        return false;
    width = GetWidth();
    height = GetHeight();
    return true;
}

Resolution ScreenManager::GetCurrentResolution()
{
    return { GetWidth(), GetHeight(), 0 };
}

void ScreenManager::SetCursorInsideView(bool inside)
{
    m_CursorInsideView = inside;
    // Lock mode 1 hides the cursor; in other modes a visible cursor is shown again, whether the
    // pointer came in or went out.
    SetShowCursor(GetShowCursor() && GetCursorLockMode() != 1);
}

// Changes one bit and keeps the rest: from mask 5, allowing 2 gives 7, and disallowing 4 then
// gives 3.
void ScreenManager::SetAllowedAutorotation(int bit, bool allowed)
{
    if (allowed)
        m_AllowedAutorotation |= bit;
    else
        m_AllowedAutorotation &= ~bit;
}

void ScreenManager::SetFullscreenImmediate(bool fullscreen)
{
    // Switches at once and leaves any pending request in place to be applied later.
    if (fullscreen != IsFullscreen())
        SwitchResolution(GetWidth(), GetHeight(), fullscreen, GetCurrentResolution().refreshRate);
}

void ScreenManager::SetAllowCursorLock(bool allowed)
{
    m_AllowCursorLock = allowed;
    // Allowing the lock again later does not bring back the mode that was dropped here.
    if (!allowed)
        SetCursorLockMode(0);
}

void SetScreenManagerFactory(ScreenManagerFactory factory)
{
    gScreenManagerFactory = factory;
}

void CreateScreenManager()
{
    if (gScreenManagerFactory != nullptr)
        SetScreenManager(gScreenManagerFactory());
}

// Dereferences without a check, so code that may run before creation or after destruction needs
// GetScreenManagerPtr.
ScreenManager& GetScreenManager() { return *gScreenManager; }

ScreenManager* GetScreenManagerPtr() { return gScreenManager; }

void SetScreenManager(ScreenManager* manager)
{
    // Setting the current manager again must not delete it, or the global would be left pointing
    // at a freed object.
    if (manager == gScreenManager)
        return;
    // When called from CreateScreenManager the factory has already run, so the old and new
    // managers exist together for a moment.
    delete gScreenManager;
    gScreenManager = manager;
}

void DestroyScreenManager()
{
    SetScreenManager(nullptr);
}
