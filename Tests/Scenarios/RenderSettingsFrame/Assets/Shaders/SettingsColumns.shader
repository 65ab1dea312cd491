// Shows the fog and ambient values it is drawn with in four columns of 80 pixels: the fog colour;
// the fog parameters (density / sqrt(ln 2) times 10, -1 / (end - start) times -30,
// end / (end - start) times 0.6); the fixed-function ambient; the ambient sky colour.
Shader "Scenario/SettingsColumns" {
    SubShader {
        Tags { "RenderType" = "Opaque" }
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
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 tolva_AmbientSky;
out vec4 tolva_FragColor;
void main()
{
    vec3 shown;
    if (gl_FragCoord.x < 80.0)
        shown = tolva_FogColor.rgb;
    else if (gl_FragCoord.x < 160.0)
        shown = vec3(tolva_FogParams.x * 10.0, -tolva_FogParams.z * 30.0, tolva_FogParams.w * 0.6);
    else if (gl_FragCoord.x < 240.0)
        shown = glstate_lightmodel_ambient.rgb;
    else
        shown = tolva_AmbientSky.rgb;
    tolva_FragColor = vec4(shown, 1.0);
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
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 tolva_AmbientSky;
out vec4 tolva_FragColor;
void main()
{
    vec3 shown;
    if (gl_FragCoord.x < 80.0)
        shown = tolva_FogColor.rgb;
    else if (gl_FragCoord.x < 160.0)
        shown = vec3(tolva_FogParams.x * 10.0, -tolva_FogParams.z * 30.0, tolva_FogParams.w * 0.6);
    else if (gl_FragCoord.x < 240.0)
        shown = glstate_lightmodel_ambient.rgb;
    else
        shown = tolva_AmbientSky.rgb;
    tolva_FragColor = vec4(shown, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
