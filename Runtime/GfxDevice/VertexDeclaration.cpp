/*
 * Finds the declaration of a layout in an ordered map, and on a miss has the back end's override
 * make it.
 */
#include "Runtime/GfxDevice/VertexDeclaration.h"

VertexDeclarationCache::VertexDeclarationCache()
{
}

// Clears nothing, because the derived class and its DestroyVertexDeclaration are already gone when
// this runs.
VertexDeclarationCache::~VertexDeclarationCache()
{
}

VertexDeclaration* VertexDeclarationCache::GetVertexDecl(const VertexChannelsLayout& layout)
{
    DeclarationMap::iterator found = m_Declarations.find(layout);
    if (found != m_Declarations.end())
        return found->second;
    VertexDeclaration* declaration = CreateVertexDeclaration(layout);
    m_Declarations.insert(DeclarationMap::value_type(layout, declaration));
    return declaration;
}

void VertexDeclarationCache::Clear()
{
    for (DeclarationMap::value_type& entry : m_Declarations)
        DestroyVertexDeclaration(entry.second);
    m_Declarations.clear();
}
