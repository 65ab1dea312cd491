#pragma once

// The sample scene as a user would draw it with OpenGL alone, on whatever context is current: the
// meshes' vertices (positions, normals, texture coordinates) and indices uploaded once, one
// program (textured, Lambert-lit by the sun over the ambient light, squared-exponential fog; the
// sky's quads take the texture alone), one draw per mesh, then the sky as six quads around the
// camera on the far plane, without depth writes.

#include "Runtime/Math/Matrix4x4.h"

#include <vector>

class Mesh;

class PlainScene
{
public:
    // meshes: the layout's objects' meshes, in its order. False when the program does not link.
    bool Build(const Mesh* const* meshes);
    // One frame into the default framebuffer, finished with glFinish.
    void DrawFrame();

private:
    struct Drawn
    {
        unsigned vertexArray = 0;
        int indexCount = 0;
        Matrix4x4f world;
        Matrix4x4f worldToObject;
    };

    unsigned m_Program = 0;
    unsigned m_Textures[6] = {};
    std::vector<Drawn> m_Objects;
    unsigned m_SkyArray = 0;
    Matrix4x4f m_ViewProjection;
    Matrix4x4f m_View;
    Matrix4x4f m_SkyMatrix;
    int m_MvpLocation = -1, m_ModelViewLocation = -1, m_WorldToObjectLocation = -1, m_TextureScaleLocation = -1;
    int m_SkyLocation = -1, m_LightLocation = -1, m_LightColorLocation = -1, m_AmbientLocation = -1;
    int m_FogColorLocation = -1, m_FogDensityLocation = -1;
};
