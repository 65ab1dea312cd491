#include "Runtime/IMGUI/GUIRenderResources.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Overlays/GUITexture.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTextureBinder.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
const int kGUIHideFlags = 61;
const int kClipTextureSize = 16;
const int kFilterPoint = 0;

int gBlitMaterialID = 0;
int gClipMaterialID = 0;
int gClipTextMaterialID = 0;
int gClipTextureID = 0;

void ForgetGUIRenderResources(void*)
{
    gBlitMaterialID = gClipMaterialID = gClipTextMaterialID = gClipTextureID = 0;
}

InitCleanupRegistration gGUIRenderResourcesRegistration(nullptr, ForgetGUIRenderResources);

Tolva::Material* GetClipMaterial(const char* shaderName, int& materialID)
{
    InitializeGUIClipTexture();
    return GetBuiltinShaderMaterial(shaderName, materialID);
}

Texture2D* MakeClipTexture()
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    texture->Reset();
    texture->SetHideFlags(kGUIHideFlags);
    if (!texture->InitTexture(kClipTextureSize, kClipTextureSize, kTexFormatAlpha8, 0, 1, -1, 0))
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    texture->SetStoredColorSpaceNoDirtyNoApply(kTexColorSpaceLinear);
    texture->SetName("TolvaGUIClip");
    if (uint8_t* alpha = texture->GetWritableImageData(0))
    {
        const int last = kClipTextureSize - 1;
        for (int y = 0; y < kClipTextureSize; ++y)
            for (int x = 0; x < kClipTextureSize; ++x)
                alpha[y * kClipTextureSize + x] = (x == 0 || y == 0 || x == last || y == last) ? 0 : 255;
    }
    texture->UpdateImageDataDontTouchMipmap();
    texture->SetFilterMode(kFilterPoint);
    texture->SetWrapMode(kTexWrapClamp);
    return texture;
}
} // namespace

Texture2D* GetGUIClipTexture()
{
    return dynamic_cast<Texture2D*>(Object::IDToPointer(gClipTextureID));
}

void InitializeGUIClipTexture()
{
    Texture2D* texture = GetGUIClipTexture();
    if (texture != nullptr)
        return;
    texture = MakeClipTexture();
    if (texture == nullptr)
        return;
    gClipTextureID = texture->GetInstanceID();
    static const Tintforge::FastPropertyName kClipTextureName("_GUIClipTexture");
    ShaderTextureObject bound;
    if (BindShaderTexture(texture, bound))
        GetDefaultPassContext().properties.SetTexture(kClipTextureName.index, &bound);
}

Tolva::Material* GetGUIBlitMaterial()
{
    return GetClipMaterial("Internal-GUITextureBlit.shader", gBlitMaterialID);
}

Tolva::Material* GetGUIClipMaterial()
{
    return GetClipMaterial("Internal-GUITextureClip.shader", gClipMaterialID);
}

Tolva::Material* GetGUIClipTextMaterial()
{
    return GetClipMaterial("Internal-GUITextureClipText.shader", gClipTextMaterialID);
}
