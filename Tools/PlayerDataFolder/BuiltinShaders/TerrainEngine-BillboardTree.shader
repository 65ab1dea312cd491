// Far terrain trees: four corners per tree at its pivot, spread along the imposter camera's right
// and up axes by their offsets and textured with the tree's picture in the imposter texture,
// tinted by the tree's colour. Trees beyond the tree distance collapse; the texels the picture
// left clear are cut out. The quads are lifted by the pitch offset as the camera looks down, so
// that their foot stays on the ground.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/TerrainEngine/BillboardTree" {
    Properties {
        _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    }
    SubShader {
        Tags { "Queue" = "Transparent-100" "IgnoreProjector" = "True" "RenderType" = "TreeBillboard" }
        Pass {
            Cull Off ZWrite On
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "color" Color Bind "texcoord" TexCoord0 Bind "texcoord1" TexCoord1
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _TreeBillboardCameraRight;
uniform vec4 _TreeBillboardCameraUp;
uniform vec4 _TreeBillboardCameraPos;
uniform vec4 _TreeBillboardDistances;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
in vec2 in_TEXCOORD1;
out vec2 uv;
out vec4 tint;
void main()
{
    vec3 pivot = in_POSITION0.xyz;
    vec2 away = pivot.xz - _TreeBillboardCameraPos.xz;
    float inside = dot(away, away) > _TreeBillboardDistances.x ? 0.0 : 1.0;
    vec3 corner = _TreeBillboardCameraRight.xyz * in_TEXCOORD1.x + _TreeBillboardCameraUp.xyz * in_TEXCOORD1.y;
    corner.y += _TreeBillboardCameraPos.w * abs(in_TEXCOORD0.y);
    gl_Position = glstate_matrix_mvp * vec4(pivot + corner * inside, 1.0);
    uv = vec2(in_TEXCOORD0.x, in_TEXCOORD0.y > 0.0 ? 1.0 : 0.0);
    tint = in_COLOR0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 uv;
in vec4 tint;
out vec4 tolva_FragColor;
void main()
{
    vec4 picture = texture(_MainTex, uv);
    if (picture.a < 0.5)
        discard;
    tolva_FragColor = vec4(picture.rgb * tint.rgb, 1.0);
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "color" Color Bind "texcoord" TexCoord0 Bind "texcoord1" TexCoord1
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _TreeBillboardCameraRight;
uniform highp vec4 _TreeBillboardCameraUp;
uniform highp vec4 _TreeBillboardCameraPos;
uniform highp vec4 _TreeBillboardDistances;
in highp vec4 in_POSITION0;
in highp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
in highp vec2 in_TEXCOORD1;
out highp vec2 uv;
out lowp vec4 tint;
void main()
{
    vec3 pivot = in_POSITION0.xyz;
    vec2 away = pivot.xz - _TreeBillboardCameraPos.xz;
    float inside = dot(away, away) > _TreeBillboardDistances.x ? 0.0 : 1.0;
    vec3 corner = _TreeBillboardCameraRight.xyz * in_TEXCOORD1.x + _TreeBillboardCameraUp.xyz * in_TEXCOORD1.y;
    corner.y += _TreeBillboardCameraPos.w * abs(in_TEXCOORD0.y);
    gl_Position = glstate_matrix_mvp * vec4(pivot + corner * inside, 1.0);
    uv = vec2(in_TEXCOORD0.x, in_TEXCOORD0.y > 0.0 ? 1.0 : 0.0);
    tint = in_COLOR0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
in highp vec2 uv;
in lowp vec4 tint;
out lowp vec4 tolva_FragColor;
void main()
{
    vec4 picture = texture(_MainTex, uv);
    if (picture.a < 0.5)
        discard;
    tolva_FragColor = vec4(picture.rgb * tint.rgb, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _TreeBillboardCameraRight;
uniform vec4 _TreeBillboardCameraUp;
uniform vec4 _TreeBillboardCameraPos;
uniform vec4 _TreeBillboardDistances;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
in vec2 in_TEXCOORD1;
out vec2 uv;
out vec4 tint;
void main()
{
    vec3 pivot = in_POSITION0.xyz;
    vec2 away = pivot.xz - _TreeBillboardCameraPos.xz;
    float inside = dot(away, away) > _TreeBillboardDistances.x ? 0.0 : 1.0;
    vec3 corner = _TreeBillboardCameraRight.xyz * in_TEXCOORD1.x + _TreeBillboardCameraUp.xyz * in_TEXCOORD1.y;
    corner.y += _TreeBillboardCameraPos.w * abs(in_TEXCOORD0.y);
    gl_Position = glstate_matrix_mvp * vec4(pivot + corner * inside, 1.0);
    uv = vec2(in_TEXCOORD0.x, in_TEXCOORD0.y > 0.0 ? 1.0 : 0.0);
    tint = in_COLOR0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 uv;
in vec4 tint;
out vec4 tolva_FragColor;
void main()
{
    vec4 picture = texture(_MainTex, uv);
    if (picture.a < 0.5)
        discard;
    tolva_FragColor = vec4(picture.rgb * tint.rgb, 1.0);
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _TreeBillboardCameraRight;
uniform highp vec4 _TreeBillboardCameraUp;
uniform highp vec4 _TreeBillboardCameraPos;
uniform highp vec4 _TreeBillboardDistances;
in highp vec4 in_POSITION0;
in highp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
in highp vec2 in_TEXCOORD1;
out highp vec2 uv;
out lowp vec4 tint;
void main()
{
    vec3 pivot = in_POSITION0.xyz;
    vec2 away = pivot.xz - _TreeBillboardCameraPos.xz;
    float inside = dot(away, away) > _TreeBillboardDistances.x ? 0.0 : 1.0;
    vec3 corner = _TreeBillboardCameraRight.xyz * in_TEXCOORD1.x + _TreeBillboardCameraUp.xyz * in_TEXCOORD1.y;
    corner.y += _TreeBillboardCameraPos.w * abs(in_TEXCOORD0.y);
    gl_Position = glstate_matrix_mvp * vec4(pivot + corner * inside, 1.0);
    uv = vec2(in_TEXCOORD0.x, in_TEXCOORD0.y > 0.0 ? 1.0 : 0.0);
    tint = in_COLOR0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
in highp vec2 uv;
in lowp vec4 tint;
out lowp vec4 tolva_FragColor;
void main()
{
    vec4 picture = texture(_MainTex, uv);
    if (picture.a < 0.5)
        discard;
    tolva_FragColor = vec4(picture.rgb * tint.rgb, 1.0);
}
#endif
" }
            }
        }
    }
}
