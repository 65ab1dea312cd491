/*
 * Draws one line or trail renderer, letting the callbacks of its type refresh the geometry before
 * the cached range is drawn.
 */
#include "Runtime/Graphics/Strips/StripRendererDrawing.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/RendererCameraAccess.h"

void RenderStripRenderer(BaseRenderer& renderer, StripSource& source, RendererType type, const ChannelAssigns& channels,
                         const ProfilerInformation& marker, int instanceID)
{
    if (source.GetStripPointCount() < 2)
        return;
    ProfilerAutoSample sample(&marker, instanceID);
    // Strip vertices are already in world space.
    GetGfxDevice().SetWorldMatrixAndType(Matrix4x4f::identity, kNoScaleTransform);
    if (Camera* camera = GetRendererCurrentCamera())
    {
        BaseRenderer* self = &renderer;
        // Has to precede the draw, which reads the cache these callbacks update.
        GlobalCallbacks::Get().rendererTypeCallbacks[type].Invoke(&self, 1, *camera);
    }
    DrawUtil::SetCustomProperties(renderer.GetCustomProperties());
    DrawStripGeometry(source.GetStripCache(), channels);
}
