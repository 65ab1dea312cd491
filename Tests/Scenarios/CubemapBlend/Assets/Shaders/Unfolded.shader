// A blit pass that unfolds a cube source: its six faces in face order, three a row from the bottom left.
Shader "Scenario/Unfolded" {
    Properties { _MainTex ("Cube", Cube) = "white" {} }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform samplerCube _MainTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    vec2 cell = floor(uv * vec2(3.0, 2.0));
    vec2 st = (fract(uv * vec2(3.0, 2.0)) * 2.0 - 1.0) * 0.9;
    int face = int(cell.x + 3.0 * cell.y);
    vec3 direction;
    if (face == 0) direction = vec3(1.0, -st.y, -st.x);
    else if (face == 1) direction = vec3(-1.0, -st.y, st.x);
    else if (face == 2) direction = vec3(st.x, 1.0, st.y);
    else if (face == 3) direction = vec3(st.x, -1.0, -st.y);
    else if (face == 4) direction = vec3(st.x, -st.y, 1.0);
    else direction = vec3(-st.x, -st.y, -1.0);
    tolva_FragColor = texture(_MainTex, direction);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " { SetTexture 0 [_MainTex] Cube 0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform samplerCube _MainTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    vec2 cell = floor(uv * vec2(3.0, 2.0));
    vec2 st = (fract(uv * vec2(3.0, 2.0)) * 2.0 - 1.0) * 0.9;
    int face = int(cell.x + 3.0 * cell.y);
    vec3 direction;
    if (face == 0) direction = vec3(1.0, -st.y, -st.x);
    else if (face == 1) direction = vec3(-1.0, -st.y, st.x);
    else if (face == 2) direction = vec3(st.x, 1.0, st.y);
    else if (face == 3) direction = vec3(st.x, -1.0, -st.y);
    else if (face == 4) direction = vec3(st.x, -st.y, 1.0);
    else direction = vec3(-st.x, -st.y, -1.0);
    tolva_FragColor = texture(_MainTex, direction);
}
#endif
" }
            }
        }
    }
}
