// Blurs a level of a cube texture into a face of the next, smaller level: a tent of taps up to
// _Radius texels of the destination (_Texel, scaled by _Scale) each way across the face,
// sampled at _Level.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/CubeBlur" {
    Properties {
        _MainTex ("Cube", Cube) = "white" {}
        _Texel ("Texel", Float) = 1
        _Level ("Level", Float) = 0
        _Scale ("Scale", Float) = 1
        _Radius ("Radius", Float) = 3
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec3 in_TEXCOORD0;
out vec3 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform samplerCube _MainTex;
uniform float _Texel;
uniform float _Level;
uniform float _Scale;
uniform float _Radius;
in vec3 uv;
out vec4 tolva_FragColor;
void main()
{
    vec3 direction = normalize(uv);
    vec3 up = abs(direction.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 across = normalize(cross(up, direction));
    vec3 along = cross(direction, across);
    // a texel of the destination spans 2 / size of the face's -1..1 extent
    float spacing = 2.0 * _Texel * _Scale;
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int i = -3; i <= 3; ++i)
    {
        for (int j = -3; j <= 3; ++j)
        {
            float fi = abs(float(i));
            float fj = abs(float(j));
            if (fi > _Radius || fj > _Radius)
                continue;
            float weight = (_Radius + 1.0 - fi) * (_Radius + 1.0 - fj);
            vec3 tap = direction + (across * float(i) + along * float(j)) * spacing;
            sum += textureLod(_MainTex, tap, _Level) * weight;
            weights += weight;
        }
    }
    tolva_FragColor = sum / weights;
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp samplerCube _MainTex;
uniform float _Texel;
uniform float _Level;
uniform float _Scale;
uniform float _Radius;
in vec3 uv;
out vec4 tolva_FragColor;
void main()
{
    vec3 direction = normalize(uv);
    vec3 up = abs(direction.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 across = normalize(cross(up, direction));
    vec3 along = cross(direction, across);
    // a texel of the destination spans 2 / size of the face's -1..1 extent
    float spacing = 2.0 * _Texel * _Scale;
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int i = -3; i <= 3; ++i)
    {
        for (int j = -3; j <= 3; ++j)
        {
            float fi = abs(float(i));
            float fj = abs(float(j));
            if (fi > _Radius || fj > _Radius)
                continue;
            float weight = (_Radius + 1.0 - fi) * (_Radius + 1.0 - fj);
            vec3 tap = direction + (across * float(i) + along * float(j)) * spacing;
            sum += textureLod(_MainTex, tap, _Level) * weight;
            weights += weight;
        }
    }
    tolva_FragColor = sum / weights;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec3 in_TEXCOORD0;
out vec3 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform samplerCube _MainTex;
uniform float _Texel;
uniform float _Level;
uniform float _Scale;
uniform float _Radius;
in vec3 uv;
out vec4 tolva_FragColor;
void main()
{
    vec3 direction = normalize(uv);
    vec3 up = abs(direction.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 across = normalize(cross(up, direction));
    vec3 along = cross(direction, across);
    // a texel of the destination spans 2 / size of the face's -1..1 extent
    float spacing = 2.0 * _Texel * _Scale;
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int i = -3; i <= 3; ++i)
    {
        for (int j = -3; j <= 3; ++j)
        {
            float fi = abs(float(i));
            float fj = abs(float(j));
            if (fi > _Radius || fj > _Radius)
                continue;
            float weight = (_Radius + 1.0 - fi) * (_Radius + 1.0 - fj);
            vec3 tap = direction + (across * float(i) + along * float(j)) * spacing;
            sum += textureLod(_MainTex, tap, _Level) * weight;
            weights += weight;
        }
    }
    tolva_FragColor = sum / weights;
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp samplerCube _MainTex;
uniform float _Texel;
uniform float _Level;
uniform float _Scale;
uniform float _Radius;
in vec3 uv;
out vec4 tolva_FragColor;
void main()
{
    vec3 direction = normalize(uv);
    vec3 up = abs(direction.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 across = normalize(cross(up, direction));
    vec3 along = cross(direction, across);
    // a texel of the destination spans 2 / size of the face's -1..1 extent
    float spacing = 2.0 * _Texel * _Scale;
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int i = -3; i <= 3; ++i)
    {
        for (int j = -3; j <= 3; ++j)
        {
            float fi = abs(float(i));
            float fj = abs(float(j));
            if (fi > _Radius || fj > _Radius)
                continue;
            float weight = (_Radius + 1.0 - fi) * (_Radius + 1.0 - fj);
            vec3 tap = direction + (across * float(i) + along * float(j)) * spacing;
            sum += textureLod(_MainTex, tap, _Level) * weight;
            weights += weight;
        }
    }
    tolva_FragColor = sum / weights;
}
#endif
" }
            }
        }
    }
    Fallback Off
}
