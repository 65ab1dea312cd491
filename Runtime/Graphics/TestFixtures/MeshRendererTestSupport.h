#pragma once

// The classes mesh-renderer tests make and the message handlers through which meshes reach the
// renderers that use them. Classes a suite registers itself beforehand are initialised with these;
// initializeMore (may be null) runs its own class initialisation before the handlers are built.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"

inline void RegisterMeshRendererClasses(void (*initializeMore)() = nullptr)
{
    Renderer::RegisterClassA();
    MeshRenderer::RegisterClassA();
    Tolva::Material::RegisterClassA();
    Object::InitializeAllClasses();
    if (!Tolva::GameObject::HasMessageHandler())
        Tolva::GameObject::InitializeMessageIdentifiers();
    Renderer::InitializeClass();
    MeshRenderer::InitializeClass();
    if (initializeMore != nullptr)
        initializeMore();
    Tolva::GameObject::InitializeMessageHandlers();
}
