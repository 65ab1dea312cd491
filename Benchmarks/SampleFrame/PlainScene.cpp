/*
 * Draws the sample scene with direct GL calls, from the same layout, images and meshes as the
 * engine's version. Build prepares once what stays fixed: the program and its uniform locations,
 * the textures, the camera and sky matrices, and a vertex array with its matrices per object.
 * DrawFrame then sets the GL state it needs, draws the objects with depth writes and the sky after
 * them. Both need the same GL context to be current, and DrawFrame relies on a Build that
 * succeeded.
 */
#include "Benchmarks/SampleFrame/PlainScene.h"

#include "Benchmarks/SampleFrame/SampleSceneLayout.h"
#include "Benchmarks/Common/PlainGL.h"

#include <cmath>

namespace
{
using namespace samplescene;

// For the sky, clip.xyww puts w in place of z, so the depth after the division is 1, the far
// plane. The normal stands left of worldToObject, which multiplies by the transposed inverse of
// the world matrix and keeps normals perpendicular under uneven scale, as the ground's (10, 1,
// 10). The depth handed on is the distance along the view axis, for the fog.
const char* const kVertexSource =
    "#version 450 core\n"
    "uniform mat4 mvp;\n"
    "uniform mat4 modelView;\n"
    "uniform mat4 worldToObject;\n"
    "uniform float textureScale;\n"
    "uniform bool sky;\n"
    "layout(location = 0) in vec3 position;\n"
    "layout(location = 1) in vec3 normal;\n"
    "layout(location = 2) in vec2 texcoord;\n"
    "out vec2 uv;\n"
    "out vec3 worldNormal;\n"
    "out float depth;\n"
    "void main()\n"
    "{\n"
    "    vec4 clip = mvp * vec4(position, 1.0);\n"
    "    gl_Position = sky ? clip.xyww : clip;\n"
    "    uv = texcoord * textureScale;\n"
    "    worldNormal = (vec4(normal, 0.0) * worldToObject).xyz;\n"
    "    depth = abs((modelView * vec4(position, 1.0)).z);\n"
    "}\n";
// The fog factor is the share of the lit colour that remains: with density 0.03, depth 10 gives
// exp(-0.09) = 0.91 and depth 50 gives exp(-2.25) = 0.11. The sky returns before lighting and fog,
// so its texels reach the frame unchanged.
const char* const kFragmentSource =
    "#version 450 core\n"
    "uniform sampler2D albedo;\n"
    "uniform bool sky;\n"
    "uniform vec3 toLight;\n"
    "uniform vec3 lightColor;\n"
    "uniform vec3 ambient;\n"
    "uniform vec3 fogColor;\n"
    "uniform float fogDensity;\n"
    "in vec2 uv;\n"
    "in vec3 worldNormal;\n"
    "in float depth;\n"
    "out vec4 color;\n"
    "void main()\n"
    "{\n"
    "    vec4 texel = texture(albedo, uv);\n"
    "    if (sky) { color = texel; return; }\n"
    "    float lambert = max(0.0, dot(normalize(worldNormal), toLight));\n"
    "    vec3 lit = texel.rgb * (ambient + lightColor * lambert);\n"
    "    float fog = exp(-(fogDensity * depth) * (fogDensity * depth));\n"
    "    color = vec4(mix(fogColor, lit, clamp(fog, 0.0, 1.0)), texel.a);\n"
    "}\n";

using plaingl::Vertex;

// The sky's unit box seen from inside: face i in the sky shader's order, the images' first row at the top.
void AddSkyFace(int face, std::vector<Vertex>& vertices, std::vector<uint32_t>& indices)
{
    // Two faces share an axis, the even one on its positive side: face 3 gives kAxes[1] = 0 and
    // side -1, which is -X.
    const int kAxes[3] = {2, 0, 1};     // z, x, y
    const int axis = kAxes[face / 2];
    const float side = face % 2 == 0 ? 1.0f : -1.0f;
    // The two axes left over span the face. Across is x, or z on the x faces; up is y, or z on the
    // y faces; so the three indices always differ.
    const int across = axis == 0 ? 2 : 0;
    const int up = axis == 1 ? 2 : 1;
    const uint32_t base = uint32_t(vertices.size());
    for (int corner = 0; corner < 4; ++corner)
    {
        Vertex vertex = {};
        // Bit 0 of the corner is u and bit 1 is v: corners 0 to 3 are (0,0), (1,0), (0,1) and
        // (1,1).
        const float u = (corner & 1) ? 1.0f : 0.0f, v = (corner & 2) ? 1.0f : 0.0f;
        vertex.position[axis] = side;
        vertex.position[across] = u * 2 - 1;
        vertex.position[up] = v * 2 - 1;
        vertex.uv[0] = u;
        // Flipped, because the first row uploaded lies at texture coordinate 0 and belongs at the
        // top of the face.
        vertex.uv[1] = 1.0f - v;
        vertices.push_back(vertex);
    }
    // Opposite faces get the same corner order and so wind opposite ways seen from inside;
    // DrawFrame turns culling off for the sky for this reason.
    const uint32_t quad[6] = {base, base + 1, base + 3, base, base + 3, base + 2};
    indices.insert(indices.end(), quad, quad + 6);
}

}

bool PlainScene::Build(const Mesh* const* meshes)
{
    m_Program = plaingl::LinkProgram(kVertexSource, kFragmentSource);
    if (m_Program == 0)
        return false;
    // The names must match the shader text: an unknown name gives -1, and glUniform calls ignore
    // that location without an error.
    m_MvpLocation = glGetUniformLocation(m_Program, "mvp");
    m_ModelViewLocation = glGetUniformLocation(m_Program, "modelView");
    m_WorldToObjectLocation = glGetUniformLocation(m_Program, "worldToObject");
    m_TextureScaleLocation = glGetUniformLocation(m_Program, "textureScale");
    m_SkyLocation = glGetUniformLocation(m_Program, "sky");
    m_LightLocation = glGetUniformLocation(m_Program, "toLight");
    m_LightColorLocation = glGetUniformLocation(m_Program, "lightColor");
    m_AmbientLocation = glGetUniformLocation(m_Program, "ambient");
    m_FogColorLocation = glGetUniformLocation(m_Program, "fogColor");
    m_FogDensityLocation = glGetUniformLocation(m_Program, "fogDensity");

    // m_Textures has room for 6 names, the present kImageCount; another image needs a larger
    // array.
    glGenTextures(kImageCount, m_Textures);
    for (int image = 0; image < kImageCount; ++image)
    {
        const bool mipmaps = image < kSkySideImage;
        const std::vector<uint8_t> pixels = MakeImage(SceneImage(image));
        glBindTexture(GL_TEXTURE_2D, m_Textures[image]);
        // Bilinear like the sample's imported images; the sky's clamped and without mips.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        if (mipmaps)
            glGenerateMipmap(GL_TEXTURE_2D);
        // Bilinear within the nearest mip. Without mips the filter has to be GL_LINEAR, as GL's
        // default minification filter reads mips and would leave the texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const GLint wrap = mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    // The camera looks along +z: its view flips z, as GL looks along -z.
    Matrix4x4f view;
    view.SetTRInverse(kCameraPosition, kCameraRotation);
    // Products apply right to left: first the inverse camera transform, then the flip. A point 10
    // units ahead of the camera goes from z = 10 to z = -10.
    m_View.SetScale(Vector3f(1, 1, -1));
    m_View *= view;
    m_ViewProjection.SetPerspective(kFieldOfView, float(kScreenWidth) / float(kScreenHeight), kNearClip, kFarClip);
    m_ViewProjection *= m_View;
    Matrix4x4f sky;
    // Centred on the camera, the box looks the same at any size; at 50 its corners are about 87
    // units away, between the near plane and the far plane at 200.
    sky.SetTRS(kCameraPosition, Quaternionf(0, 0, 0, 1), Vector3f(50, 50, 50));
    m_SkyMatrix = m_ViewProjection;
    m_SkyMatrix *= sky;

    for (int i = 0; i < kObjectCount; ++i)
    {
        Drawn drawn;
        drawn.vertexArray = plaingl::UploadMesh(*meshes[i], drawn.indexCount);
        drawn.world.SetTRS(kObjects[i].position, kObjects[i].rotation, kObjects[i].scale);
        drawn.worldToObject = drawn.world;
        // Inverted once here, as the objects do not move between frames.
        drawn.worldToObject.Invert_Full();
        m_Objects.push_back(drawn);
    }
    std::vector<Vertex> skyVertices;
    std::vector<uint32_t> skyIndices;
    for (int face = 0; face < 6; ++face)
        AddSkyFace(face, skyVertices, skyIndices);
    m_SkyArray = plaingl::Upload(skyVertices, skyIndices);
    // Any GL error still pending makes this false too, including one raised on the context before
    // Build.
    return glGetError() == GL_NO_ERROR;
}

void PlainScene::DrawFrame()
{
    // The engine draws on the same context, so the state used here is set anew in each frame.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kScreenWidth, kScreenHeight);
    glDisable(GL_BLEND);
    // glClear leaves depth alone while the depth mask is off, and the sky pass of the previous
    // frame ended with it off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(m_Program);
    // The albedo sampler is not assigned anywhere here; a sampler uniform starts at 0, so it reads
    // this unit.
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    // The sky's depth of 1 equals the cleared depth, so GL_LESS would reject it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    // The meshes' front triangles run clockwise on screen, the reverse of GL's default.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glUniform1i(m_SkyLocation, 0);
    // The sun shines along its own +z. Turned 45 degrees about x that is (0, -0.71, 0.71), so
    // toLight is (0, 0.71, -0.71), in world space like the normals.
    const Vector3f toLight = -RotateVectorByQuat(kSunRotation, Vector3f(0, 0, 1));
    glUniform3f(m_LightLocation, toLight.x, toLight.y, toLight.z);
    glUniform3f(m_LightColorLocation, kSunColor.r, kSunColor.g, kSunColor.b);
    glUniform3f(m_AmbientLocation, kAmbientColor.r, kAmbientColor.g, kAmbientColor.b);
    glUniform3f(m_FogColorLocation, kFogColor.r, kFogColor.g, kFogColor.b);
    glUniform1f(m_FogDensityLocation, kFogDensity);
    for (int i = 0; i < kObjectCount; ++i)
    {
        const Drawn& drawn = m_Objects[size_t(i)];
        Matrix4x4f mvp, modelView;
        MultiplyMatrices4x4(&m_ViewProjection, &drawn.world, &mvp);
        MultiplyMatrices4x4(&m_View, &drawn.world, &modelView);
        glUniformMatrix4fv(m_MvpLocation, 1, GL_FALSE, mvp.GetPtr());
        glUniformMatrix4fv(m_ModelViewLocation, 1, GL_FALSE, modelView.GetPtr());
        glUniformMatrix4fv(m_WorldToObjectLocation, 1, GL_FALSE, drawn.worldToObject.GetPtr());
        glUniform1f(m_TextureScaleLocation, kObjects[i].textureScale);
        glBindTexture(GL_TEXTURE_2D, m_Textures[kObjects[i].image]);
        glBindVertexArray(drawn.vertexArray);
        glDrawElements(GL_TRIANGLES, drawn.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    // The sky last, on the far plane behind everything drawn: only the pixels it shows are shaded.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUniform1i(m_SkyLocation, 1);
    glUniform1f(m_TextureScaleLocation, 1.0f);
    // The other two matrices keep the last object's values; the sky's branch in the fragment
    // shader uses nothing computed from them.
    glUniformMatrix4fv(m_MvpLocation, 1, GL_FALSE, m_SkyMatrix.GetPtr());
    glBindVertexArray(m_SkyArray);
    for (int face = 0; face < 6; ++face)
    {
        glBindTexture(GL_TEXTURE_2D, m_Textures[kSkyFaceImages[face]]);
        // The last argument is a byte offset into the index buffer: face 2 starts at 2 * 6 * 4 =
        // 48.
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, reinterpret_cast<const void*>(uintptr_t(face * 6 * sizeof(uint32_t))));
    }
    glBindVertexArray(0);
    // Waits until the GPU is done, so that a timed frame includes its rendering and not just the
    // submission.
    glFinish();
}
