/*
 * Builds and draws the program that copies a texture rectangle into the current target. Build
 * fills one pair of shader templates for the context level, links them, and creates the buffers
 * and device states that Draw later binds. Blit wraps Draw: it turns the source rectangle into an
 * offset and scale, places the destination through the viewport, then restores viewport and
 * scissor. m_Program doubles as the built flag, so Draw does nothing before a successful Build or
 * after Release.
 */
#include "Runtime/GfxDevice/opengl/BlitProgramGLES.h"

#include "PlatformDependent/Win/GLContextLevels.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDrawTypes.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// These macros let one template body serve both shader dialects. DECLARE_FRAG_COLOR expands to
// nothing here because gl_FragColor is built into the language.
const char kBlitDefinesES2[] =
    "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT varying\n#define DECLARE_FRAG_COLOR\n"
    "#define FRAG_COLOR gl_FragColor\n#define SAMPLE_TEXTURE_2D texture2D\n";
const char kBlitDefines[] =
    "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n#define DECLARE_FRAG_COLOR out vec4 fragColor;\n"
    "#define FRAG_COLOR fragColor\n#define SAMPLE_TEXTURE_2D texture\n";
// The version comes first because GLSL allows no code ahead of #version.
const char kBlitVertexTemplate[] =
    "%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\nuniform vec4 uvOffsetAndScale;\nVARYING_OUT vec2 texCoord;\n"
    "void main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n";
// The last two slots take an optional helper function, which must precede main, and the output
// expression.
const char kBlitFragmentTemplate[] =
    "%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\nDECLARE_FRAG_COLOR\nuniform sampler2D tex;\n%svoid main()\n{\n"
    "    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n    FRAG_COLOR = %s;\n}\n";
const char kBlitLinearToSRGB[] =
    "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 - vec3(0.055), step(vec3(0.003130), c));\n}\n";

// xy: clip-space position, zw: texture coordinate.
const float kBlitVertices[12] = { -1.0f, 3.0f, 0.0f, 2.0f, -1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f };
// The triangle reaches to 3 in clip space, so it covers the whole -1 to 1 square with no inner
// edge. At x = 1 the interpolated u is 1, so the visible part spans 0 to 1.
const uint16_t kBlitIndices[3] = { 0, 1, 2 };
}

void GetBlitProgramSourcesGLES(int level, int alphaMode, bool sRGB, TolvaStr& vertex, TolvaStr& fragment)
{
    const char* version = IsGLCoreLevel(level, kGLContextLevelCore32) ? "#version 150"
                          : level == kGLContextLevelES20              ? ""
                                                                      : "#version 300 es";
    const char* defines = level == kGLContextLevelES20 ? kBlitDefinesES2 : kBlitDefines;
    // Indexed by sRGB, then by alpha. Alpha is passed through or set to 1, never encoded.
    static const char* const kOutputs[2][2] = {
        { "vec4(c.rgb, 1.0)", "c" },
        { "vec4(LinearToSRGB(c.rgb), 1.0)", "vec4(LinearToSRGB(c.rgb), c.a)" },
    };
    vertex = Format(kBlitVertexTemplate, version, defines);
    fragment = Format(kBlitFragmentTemplate, version, defines, sRGB ? kBlitLinearToSRGB : "", kOutputs[sRGB ? 1 : 0][alphaMode == 0 ? 0 : 1]);
}

void GetBlitUVOffsetAndScaleGLES(int textureWidth, int textureHeight, int x, int y, int width, int height, float uv[4])
{
    // The texture sizes are divisors and must not be zero. In a texture 256 wide, x = 64 and width
    // = 128 give offset 0.25 and scale 0.5, so u runs from 0.25 to 0.75.
    const float invWidth = 1.0f / static_cast<float>(textureWidth);
    const float invHeight = 1.0f / static_cast<float>(textureHeight);
    uv[0] = static_cast<float>(x) * invWidth;
    uv[1] = static_cast<float>(y) * invHeight;
    uv[2] = static_cast<float>(width) * invWidth;
    uv[3] = static_cast<float>(height) * invHeight;
}

bool BlitProgramGLES::Build(ApiGLES& api, GfxDevice& device, int alphaMode, bool sRGB)
{
    // A built program is kept as it is; another alphaMode or sRGB takes effect only after Release.
    if (m_Program != 0)
        return true;
    TolvaStr vertexSource, fragmentSource;
    GetBlitProgramSourcesGLES(GetGraphicsCapsGLES().level, alphaMode, sRGB, vertexSource, fragmentSource);
    GLuint vertex = api.CreateShader(kGLStageVertex, vertexSource.c_str());
    GLuint fragment = api.CreateShader(kGLStageFragment, fragmentSource.c_str());
    // Both checks run before the test, so a failed vertex shader does not skip the check of the
    // fragment shader.
    const bool vertexCompiled = api.CheckShader(vertex);
    const bool fragmentCompiled = api.CheckShader(fragment);
    if (!vertexCompiled || !fragmentCompiled)
    {
        api.DeleteShader(vertex);
        api.DeleteShader(fragment);
        return false;
    }
    GLuint program = api.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
    // An attribute binding takes effect at the next link, so it must come before LinkProgram. Draw
    // feeds the vertices to this slot 0.
    api.gl.glBindAttribLocation(program, 0, "vertex");
    api.LinkProgram(program);
    api.DeleteShader(vertex);
    api.DeleteShader(fragment);
    if (!api.CheckProgram(program))
        return false;
    // Stored only once the link is known to be good, because a non-zero m_Program means built.
    m_Program = program;
    m_TextureLocation = api.gl.glGetUniformLocation(program, "tex");
    m_UVOffsetAndScaleLocation = api.gl.glGetUniformLocation(program, "uvOffsetAndScale");
    m_VertexBuffer = api.CreateBuffer(kGLBufferArray, sizeof(kBlitVertices), kBlitVertices, GL_STATIC_DRAW);
    m_IndexBuffer = api.CreateBuffer(kGLBufferElementArray, sizeof(kBlitIndices), kBlitIndices, GL_STATIC_DRAW);

    GfxDepthState depth;
    // The target's depth contents neither reject the triangle nor are changed by it.
    depth.depthWrite = false;
    depth.depthFunc = 8;        // always
    m_DepthState = device.CreateDepthState(depth);
    m_StencilState = device.CreateStencilState(GfxStencilState());
    m_BlendState = device.CreateBlendState(GfxBlendState());
    GfxRasterState raster;
    raster.cullMode = 0;
    m_RasterState = device.CreateRasterState(raster);
    return true;
}

void BlitProgramGLES::Draw(ApiGLES& api, GfxDevice& device, TextureID source, const float uvOffsetAndScale[4])
{
    if (m_Program == 0)
        return;
    // glUniform calls act on the program in use, so it is bound before the uniforms are set.
    api.BindProgram(m_Program, false);
    api.SetVertexAttribute(0, m_VertexBuffer, kGLAttributeFloat, 4, 0, 0, 0);
    api.BindElementArrayBuffer(m_IndexBuffer);
    api.SetTexture(0, static_cast<GLuint>(TextureIdMap::QueryNativeTexture(source)), GL_TEXTURE_2D);
    // A sampler uniform takes the texture unit, here the unit 0 bound above, not the texture name.
    api.gl.glUniform1i(m_TextureLocation, 0);
    api.gl.glUniform4fv(m_UVOffsetAndScaleLocation, 1, uvOffsetAndScale);
    device.SetBlendState(m_BlendState);
    device.SetDepthState(m_DepthState);
    device.SetStencilState(m_StencilState, 0);
    device.SetRasterState(m_RasterState);
    api.DrawElements(kPrimitiveTriangles, 0, 3, 0, 1);
    api.BindElementArrayBuffer(0);
}

void BlitProgramGLES::Blit(ApiGLES& api, GfxDevice& device, int textureWidth, int textureHeight, TextureID source, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight, int destinationX, int destinationY, int destinationWidth,
                           int destinationHeight)
{
    float uv[4];
    GetBlitUVOffsetAndScaleGLES(textureWidth, textureHeight, sourceX, sourceY, sourceWidth, sourceHeight, uv);
    const bool scissor = device.IsScissorEnabled();
    const RectInt scissorRect = device.GetScissorRect();
    const RectInt viewport = device.GetViewport();
    // The triangle fills the viewport, so the viewport alone places the destination. A scissor
    // left on would clip the copy, hence the saved state above.
    device.SetViewport(RectInt(destinationX, destinationY, destinationWidth, destinationHeight));
    device.DisableScissor();
    Draw(api, device, source, uv);
    device.SetViewport(viewport);
    // Setting the rectangle also enables the scissor again, so it is skipped when the scissor was
    // off.
    if (scissor)
        device.SetScissorRect(scissorRect);
}

void BlitProgramGLES::Release(ApiGLES& api)
{
    api.DeleteProgram(m_Program);
    api.DeleteBuffer(m_VertexBuffer);
    api.DeleteBuffer(m_IndexBuffer);
    // Zero lets Build run again, and -1 is the uniform location that GL ignores.
    m_Program = m_VertexBuffer = m_IndexBuffer = 0;
    m_TextureLocation = m_UVOffsetAndScaleLocation = -1;
}
