/*
 * Keeps one global scene pointer, which it neither creates nor deletes.
 */
#include "Runtime/Graphics/RendererSceneHooks.h"

namespace
{
IRendererScene* gRendererScene = nullptr;
}

IRendererScene* GetIRendererScene()
{
    return gRendererScene;
}

void SetIRendererScene(IRendererScene* scene)
{
    gRendererScene = scene;
}
