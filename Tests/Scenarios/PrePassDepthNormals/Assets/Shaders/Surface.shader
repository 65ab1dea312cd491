// A diffuse surface of one colour. Deferred: its G-buffer pass writes the colour as albedo, the
// world normal, and the ambient light it receives (encoded as 2^-light) as emission; the
// deferred loop adds the lights. Light pre-pass: its base pass writes the world normal, its final
// pass lights the colour with the ambient and the light buffer (2^-light). Forward: its base pass
// shows the colour unlit.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Scenario/Surface" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Tags { "LightMode" = "Deferred" }
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
}
#endif
#ifdef FRAGMENT
#extension GL_ARB_explicit_attrib_location : require
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
in vec3 worldNormal;
layout(location = 0) out vec4 albedoOut;
layout(location = 1) out vec4 specularOut;
layout(location = 2) out vec4 normalOut;
layout(location = 3) out vec4 emissionOut;
void main()
{
    albedoOut = vec4(_Color.rgb, 1.0);
    specularOut = vec4(0.0);
    normalOut = vec4(normalize(worldNormal) * 0.5 + 0.5, 1.0);
    emissionOut = vec4(exp2(-_Color.rgb * glstate_lightmodel_ambient.rgb), 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
}
#endif
#ifdef FRAGMENT
#extension GL_ARB_explicit_attrib_location : require
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
in vec3 worldNormal;
layout(location = 0) out vec4 albedoOut;
layout(location = 1) out vec4 specularOut;
layout(location = 2) out vec4 normalOut;
layout(location = 3) out vec4 emissionOut;
void main()
{
    albedoOut = vec4(_Color.rgb, 1.0);
    specularOut = vec4(0.0);
    normalOut = vec4(normalize(worldNormal) * 0.5 + 0.5, 1.0);
    emissionOut = vec4(exp2(-_Color.rgb * glstate_lightmodel_ambient.rgb), 1.0);
}
#endif
" }
            }
        }
        Pass {
            Tags { "LightMode" = "PrePassBase" }
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
}
#endif
#ifdef FRAGMENT
in vec3 worldNormal;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(normalize(worldNormal) * 0.5 + 0.5, 0.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
}
#endif
#ifdef FRAGMENT
in vec3 worldNormal;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(normalize(worldNormal) * 0.5 + 0.5, 0.0);
}
#endif
" }
            }
        }
        Pass {
            Tags { "LightMode" = "PrePassFinal" }
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
out vec4 tolva_FragColor;
void main()
{
    vec3 light = -log2(max(texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb, vec3(0.00001)));
    tolva_FragColor = vec4(_Color.rgb * (glstate_lightmodel_ambient.rgb + light), 1.0);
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
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
out vec4 tolva_FragColor;
void main()
{
    vec3 light = -log2(max(texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb, vec3(0.00001)));
    tolva_FragColor = vec4(_Color.rgb * (glstate_lightmodel_ambient.rgb + light), 1.0);
}
#endif
" }
            }
        }
        Pass {
            Tags { "LightMode" = "ForwardBase" }
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(_Color.rgb, 1.0);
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
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(_Color.rgb, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
