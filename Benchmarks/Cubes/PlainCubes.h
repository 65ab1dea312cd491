#pragma once

// The cubes scenes as a user would draw them with OpenGL alone, on whatever context is current:
// the cube's vertices (positions, normals, texture coordinates) and indices uploaded once, one
// program (the white texture tinted by the colour, Lambert-lit by the sun over the ambient
// light), and one draw per cube with its own uniforms: its matrices and its colour.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"

#include <vector>

class Mesh;

class PlainCubes
{
public:
    // False when the program does not link.
    bool Build(const Mesh& cube);
    // The cubes of a scene.
    void SetScene(int count, bool materialPerCube);
    // One frame into the default framebuffer, finished with glFinish.
    void DrawFrame();

private:
    struct Drawn
    {
        Matrix4x4f world;
        Matrix4x4f worldToObject;
        ColorRGBAf color;
    };

    unsigned m_Program = 0;
    unsigned m_Texture = 0;
    unsigned m_VertexArray = 0;
    int m_IndexCount = 0;
    std::vector<Drawn> m_Cubes;
    Matrix4x4f m_ViewProjection;
    int m_MvpLocation = -1, m_WorldToObjectLocation = -1, m_ColorLocation = -1;
    int m_LightLocation = -1, m_LightColorLocation = -1, m_AmbientLocation = -1;
};
