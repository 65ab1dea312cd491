/*
 * Draws a set of lit cubes straight through OpenGL calls, with the matrix work split by how often
 * it changes. Build runs first, on a current context, and makes the program, texture, vertex array
 * and view-projection that every later frame reuses. SetScene then works out each cube's matrices
 * and colour on the CPU and makes no GL call, so scenes can be swapped freely. DrawFrame sets all
 * the state it relies on, then multiplies and uploads per cube.
 */
#include "Benchmarks/Cubes/PlainCubes.h"

#include "Benchmarks/Cubes/CubesLayout.h"
#include "Benchmarks/Common/PlainGL.h"

namespace
{
using namespace cubes;

// The normal stands left of worldToObject, which equals multiplying by the inverse transpose, so
// normals stay perpendicular to their faces under any scale. Its w of 0 drops the translation. The
// length is not kept, so the fragment shader normalizes it.
const char* const kVertexSource =
    "#version 450 core\n"
    "uniform mat4 mvp;\n"
    "uniform mat4 worldToObject;\n"
    "layout(location = 0) in vec3 position;\n"
    "layout(location = 1) in vec3 normal;\n"
    "layout(location = 2) in vec2 texcoord;\n"
    "out vec2 uv;\n"
    "out vec3 worldNormal;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = mvp * vec4(position, 1.0);\n"
    "    uv = texcoord;\n"
    "    worldNormal = (vec4(normal, 0.0) * worldToObject).xyz;\n"
    "}\n";
const char* const kFragmentSource =
    "#version 450 core\n"
    "uniform sampler2D albedo;\n"
    "uniform vec4 tint;\n"
    "uniform vec3 toLight;\n"
    "uniform vec3 lightColor;\n"
    "uniform vec3 ambient;\n"
    "in vec2 uv;\n"
    "in vec3 worldNormal;\n"
    "out vec4 color;\n"
    "void main()\n"
    "{\n"
    "    vec4 texel = texture(albedo, uv) * tint;\n"
    "    float lambert = max(0.0, dot(normalize(worldNormal), toLight));\n"
    "    color = vec4(texel.rgb * (ambient + lightColor * lambert), texel.a);\n"
    "}\n";

}

bool PlainCubes::Build(const Mesh& cube)
{
    m_Program = plaingl::LinkProgram(kVertexSource, kFragmentSource);
    if (m_Program == 0)
        return false;
    // These names must match the shader sources: an unknown name gives -1, and glUniform calls
    // ignore -1 silently. The albedo sampler is not looked up, as its default of 0 already means
    // GL_TEXTURE0.
    m_MvpLocation = glGetUniformLocation(m_Program, "mvp");
    m_WorldToObjectLocation = glGetUniformLocation(m_Program, "worldToObject");
    m_ColorLocation = glGetUniformLocation(m_Program, "tint");
    m_LightLocation = glGetUniformLocation(m_Program, "toLight");
    m_LightColorLocation = glGetUniformLocation(m_Program, "lightColor");
    m_AmbientLocation = glGetUniformLocation(m_Program, "ambient");

    const std::vector<uint8_t> white(4 * 4 * 4, 255);
    glGenTextures(1, &m_Texture);
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    // The default minifying filter reads mipmaps, and only level 0 exists; without this the
    // texture would be incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    m_VertexArray = plaingl::UploadMesh(cube, m_IndexCount);

    // The camera at the origin looks along +z: its view flips z, as GL looks along -z.
    Matrix4x4f view;
    view.SetScale(Vector3f(1, 1, -1));
    m_ViewProjection.SetPerspective(kFieldOfView, float(kScreenWidth) / float(kScreenHeight), kNearClip, kFarClip);
    m_ViewProjection *= view;
    return glGetError() == GL_NO_ERROR;
}

void PlainCubes::SetScene(int count, bool materialPerCube)
{
    // The count must not be negative, as the cast would make it huge. Zero leaves an empty list,
    // and DrawFrame then only clears.
    m_Cubes.resize(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        const Placed placed = PlaceCube(i, count);
        Drawn& drawn = m_Cubes[size_t(i)];
        drawn.world.SetTRS(placed.position, placed.rotation, Vector3f(kCubeSize, kCubeSize, kCubeSize));
        // Inverted once per scene rather than per frame, which needs a cube size other than zero.
        drawn.worldToObject = drawn.world;
        drawn.worldToObject.Invert_Full();
        drawn.color = materialPerCube ? CubeColor(i) : kSharedColor;
    }
}

void PlainCubes::DrawFrame()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kScreenWidth, kScreenHeight);
    glDisable(GL_BLEND);
    // glClear obeys the depth mask, so writing must be on before it or old depths would survive.
    glDepthMask(GL_TRUE);
    glClearColor(kBackground.r, kBackground.g, kBackground.b, kBackground.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(m_Program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // The sun shines along its rotated +z, so the direction towards it is the negation: with no
    // rotation it is (0, 0, -1).
    const Vector3f toLight = -RotateVectorByQuat(kSunRotation, Vector3f(0, 0, 1));
    glUniform3f(m_LightLocation, toLight.x, toLight.y, toLight.z);
    glUniform3f(m_LightColorLocation, kSunColor.r, kSunColor.g, kSunColor.b);
    glUniform3f(m_AmbientLocation, kAmbientColor.r, kAmbientColor.g, kAmbientColor.b);
    glBindVertexArray(m_VertexArray);
    for (const Drawn& drawn : m_Cubes)
    {
        Matrix4x4f mvp;
        MultiplyMatrices4x4(&m_ViewProjection, &drawn.world, &mvp);
        glUniformMatrix4fv(m_MvpLocation, 1, GL_FALSE, mvp.GetPtr());
        glUniformMatrix4fv(m_WorldToObjectLocation, 1, GL_FALSE, drawn.worldToObject.GetPtr());
        glUniform4f(m_ColorLocation, drawn.color.r, drawn.color.g, drawn.color.b, drawn.color.a);
        glDrawElements(GL_TRIANGLES, m_IndexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glFinish();
}
