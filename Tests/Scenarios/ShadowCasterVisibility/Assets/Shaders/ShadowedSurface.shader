// A diffuse surface lit by the main directional light and a constant ambient of 0.2. With
// SHADOWS_SCREEN its forward-base pass multiplies the light by the screen-space shadow texture
// at the pixel; without, the light is unshadowed. Its shadow-caster pass writes depth only, pushed
// back by the light's depth bias and moved in along its normal by the normal bias.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Scenario/ShadowedSurface" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Tags { "LightMode" = "ForwardBase" }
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
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
in vec3 worldNormal;
out vec4 tolva_FragColor;
void main()
{
    float shadow = 1.0;
    float diffuse = max(0.0, dot(normalize(worldNormal), _WorldSpaceLightPos0.xyz));
    tolva_FragColor = vec4(_Color.rgb * (vec3(0.2) + _LightColor0.rgb * diffuse * shadow), 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_SCREEN" } Bind "vertex" Vertex Bind "normal" Normal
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
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform sampler2D _ShadowMapTexture;
uniform vec4 _ScreenParams;
in vec3 worldNormal;
out vec4 tolva_FragColor;
void main()
{
    float shadow = texture(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r;
    float diffuse = max(0.0, dot(normalize(worldNormal), _WorldSpaceLightPos0.xyz));
    tolva_FragColor = vec4(_Color.rgb * (vec3(0.2) + _LightColor0.rgb * diffuse * shadow), 1.0);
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
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
in vec3 worldNormal;
out vec4 tolva_FragColor;
void main()
{
    float shadow = 1.0;
    float diffuse = max(0.0, dot(normalize(worldNormal), _WorldSpaceLightPos0.xyz));
    tolva_FragColor = vec4(_Color.rgb * (vec3(0.2) + _LightColor0.rgb * diffuse * shadow), 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_SCREEN" }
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
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform sampler2D _ShadowMapTexture;
uniform vec4 _ScreenParams;
in vec3 worldNormal;
out vec4 tolva_FragColor;
void main()
{
    float shadow = texture(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r;
    float diffuse = max(0.0, dot(normalize(worldNormal), _WorldSpaceLightPos0.xyz));
    tolva_FragColor = vec4(_Color.rgb * (vec3(0.2) + _LightColor0.rgb * diffuse * shadow), 1.0);
}
#endif
" }
            }
        }
        Pass {
            Tags { "LightMode" = "ShadowCaster" }
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 tolva_LightShadowBias;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
void main()
{
    gl_Position = glstate_matrix_mvp * vec4(in_POSITION0.xyz - in_NORMAL0 * tolva_LightShadowBias.z, 1.0);
    gl_Position.z += tolva_LightShadowBias.x * gl_Position.w;
}
#endif
#ifdef FRAGMENT
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 tolva_LightShadowBias;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
void main()
{
    gl_Position = glstate_matrix_mvp * vec4(in_POSITION0.xyz - in_NORMAL0 * tolva_LightShadowBias.z, 1.0);
    gl_Position.z += tolva_LightShadowBias.x * gl_Position.w;
}
#endif
#ifdef FRAGMENT
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
