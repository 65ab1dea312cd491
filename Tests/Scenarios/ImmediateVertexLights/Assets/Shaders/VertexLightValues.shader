// Shows the vertex-light values set for immediate drawing, one 8-pixel-wide cell each along x:
// for slots 0..3, five cells (colour; position, spot direction and the attenuation's x as
// 0.4 v + 0.45, its y / 12 and z / 4; then the w of position and direction as 0.4 w + 0.45 and
// the attenuation's w / 64); then the light count / 8 with the parameters' y and z as 0.4 v +
// 0.45, the ambient colour, the first three colours' alpha, and which light keyword is on (red
// SPOT, green POINT, blue none).
Shader "Tests/VertexLightValues" {
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Cull Off ZWrite Off ZTest Always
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
#define KEYWORD vec3(0.0, 0.0, 1.0)
uniform vec4 tolva_LightColor0;
uniform vec4 tolva_LightColor1;
uniform vec4 tolva_LightColor2;
uniform vec4 tolva_LightColor3;
uniform vec4 tolva_LightPosition0;
uniform vec4 tolva_LightPosition1;
uniform vec4 tolva_LightPosition2;
uniform vec4 tolva_LightPosition3;
uniform vec4 tolva_SpotDirection0;
uniform vec4 tolva_SpotDirection1;
uniform vec4 tolva_SpotDirection2;
uniform vec4 tolva_SpotDirection3;
uniform vec4 tolva_LightAtten0;
uniform vec4 tolva_LightAtten1;
uniform vec4 tolva_LightAtten2;
uniform vec4 tolva_LightAtten3;
uniform vec4 tolva_VertexLightParams;
uniform vec4 glstate_lightmodel_ambient;
out vec4 tolva_FragColor;
vec3 U(vec3 v) { return v * 0.4 + 0.45; }
vec3 Cell(int k, vec4 c, vec4 p, vec4 d, vec4 a)
{
    if (k == 0) return c.rgb;
    if (k == 1) return U(p.xyz);
    if (k == 2) return U(d.xyz);
    if (k == 3) return vec3(a.x * 0.4 + 0.45, a.y / 12.0, a.z / 4.0);
    return vec3(p.w * 0.4 + 0.45, d.w * 0.4 + 0.45, a.w / 64.0);
}
void main()
{
    int cell = int(gl_FragCoord.x) / 8;
    int k = cell - cell / 5 * 5;
    vec3 colour;
    if (cell < 5) colour = Cell(k, tolva_LightColor0, tolva_LightPosition0, tolva_SpotDirection0, tolva_LightAtten0);
    else if (cell < 10) colour = Cell(k, tolva_LightColor1, tolva_LightPosition1, tolva_SpotDirection1, tolva_LightAtten1);
    else if (cell < 15) colour = Cell(k, tolva_LightColor2, tolva_LightPosition2, tolva_SpotDirection2, tolva_LightAtten2);
    else if (cell < 20) colour = Cell(k, tolva_LightColor3, tolva_LightPosition3, tolva_SpotDirection3, tolva_LightAtten3);
    else if (cell == 20) colour = vec3(tolva_VertexLightParams.x / 8.0, U(tolva_VertexLightParams.yzw).xy);
    else if (cell == 21) colour = vec3(glstate_lightmodel_ambient.rgb);
    else if (cell == 22) colour = vec3(tolva_LightColor0.a, tolva_LightColor1.a, tolva_LightColor2.a);
    else colour = KEYWORD;
    tolva_FragColor = vec4(colour, 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SPOT" } Bind "vertex" Vertex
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
#define KEYWORD vec3(1.0, 0.0, 0.0)
uniform vec4 tolva_LightColor0;
uniform vec4 tolva_LightColor1;
uniform vec4 tolva_LightColor2;
uniform vec4 tolva_LightColor3;
uniform vec4 tolva_LightPosition0;
uniform vec4 tolva_LightPosition1;
uniform vec4 tolva_LightPosition2;
uniform vec4 tolva_LightPosition3;
uniform vec4 tolva_SpotDirection0;
uniform vec4 tolva_SpotDirection1;
uniform vec4 tolva_SpotDirection2;
uniform vec4 tolva_SpotDirection3;
uniform vec4 tolva_LightAtten0;
uniform vec4 tolva_LightAtten1;
uniform vec4 tolva_LightAtten2;
uniform vec4 tolva_LightAtten3;
uniform vec4 tolva_VertexLightParams;
uniform vec4 glstate_lightmodel_ambient;
out vec4 tolva_FragColor;
vec3 U(vec3 v) { return v * 0.4 + 0.45; }
vec3 Cell(int k, vec4 c, vec4 p, vec4 d, vec4 a)
{
    if (k == 0) return c.rgb;
    if (k == 1) return U(p.xyz);
    if (k == 2) return U(d.xyz);
    if (k == 3) return vec3(a.x * 0.4 + 0.45, a.y / 12.0, a.z / 4.0);
    return vec3(p.w * 0.4 + 0.45, d.w * 0.4 + 0.45, a.w / 64.0);
}
void main()
{
    int cell = int(gl_FragCoord.x) / 8;
    int k = cell - cell / 5 * 5;
    vec3 colour;
    if (cell < 5) colour = Cell(k, tolva_LightColor0, tolva_LightPosition0, tolva_SpotDirection0, tolva_LightAtten0);
    else if (cell < 10) colour = Cell(k, tolva_LightColor1, tolva_LightPosition1, tolva_SpotDirection1, tolva_LightAtten1);
    else if (cell < 15) colour = Cell(k, tolva_LightColor2, tolva_LightPosition2, tolva_SpotDirection2, tolva_LightAtten2);
    else if (cell < 20) colour = Cell(k, tolva_LightColor3, tolva_LightPosition3, tolva_SpotDirection3, tolva_LightAtten3);
    else if (cell == 20) colour = vec3(tolva_VertexLightParams.x / 8.0, U(tolva_VertexLightParams.yzw).xy);
    else if (cell == 21) colour = vec3(glstate_lightmodel_ambient.rgb);
    else if (cell == 22) colour = vec3(tolva_LightColor0.a, tolva_LightColor1.a, tolva_LightColor2.a);
    else colour = KEYWORD;
    tolva_FragColor = vec4(colour, 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "POINT" } Bind "vertex" Vertex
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
#define KEYWORD vec3(0.0, 1.0, 0.0)
uniform vec4 tolva_LightColor0;
uniform vec4 tolva_LightColor1;
uniform vec4 tolva_LightColor2;
uniform vec4 tolva_LightColor3;
uniform vec4 tolva_LightPosition0;
uniform vec4 tolva_LightPosition1;
uniform vec4 tolva_LightPosition2;
uniform vec4 tolva_LightPosition3;
uniform vec4 tolva_SpotDirection0;
uniform vec4 tolva_SpotDirection1;
uniform vec4 tolva_SpotDirection2;
uniform vec4 tolva_SpotDirection3;
uniform vec4 tolva_LightAtten0;
uniform vec4 tolva_LightAtten1;
uniform vec4 tolva_LightAtten2;
uniform vec4 tolva_LightAtten3;
uniform vec4 tolva_VertexLightParams;
uniform vec4 glstate_lightmodel_ambient;
out vec4 tolva_FragColor;
vec3 U(vec3 v) { return v * 0.4 + 0.45; }
vec3 Cell(int k, vec4 c, vec4 p, vec4 d, vec4 a)
{
    if (k == 0) return c.rgb;
    if (k == 1) return U(p.xyz);
    if (k == 2) return U(d.xyz);
    if (k == 3) return vec3(a.x * 0.4 + 0.45, a.y / 12.0, a.z / 4.0);
    return vec3(p.w * 0.4 + 0.45, d.w * 0.4 + 0.45, a.w / 64.0);
}
void main()
{
    int cell = int(gl_FragCoord.x) / 8;
    int k = cell - cell / 5 * 5;
    vec3 colour;
    if (cell < 5) colour = Cell(k, tolva_LightColor0, tolva_LightPosition0, tolva_SpotDirection0, tolva_LightAtten0);
    else if (cell < 10) colour = Cell(k, tolva_LightColor1, tolva_LightPosition1, tolva_SpotDirection1, tolva_LightAtten1);
    else if (cell < 15) colour = Cell(k, tolva_LightColor2, tolva_LightPosition2, tolva_SpotDirection2, tolva_LightAtten2);
    else if (cell < 20) colour = Cell(k, tolva_LightColor3, tolva_LightPosition3, tolva_SpotDirection3, tolva_LightAtten3);
    else if (cell == 20) colour = vec3(tolva_VertexLightParams.x / 8.0, U(tolva_VertexLightParams.yzw).xy);
    else if (cell == 21) colour = vec3(glstate_lightmodel_ambient.rgb);
    else if (cell == 22) colour = vec3(tolva_LightColor0.a, tolva_LightColor1.a, tolva_LightColor2.a);
    else colour = KEYWORD;
    tolva_FragColor = vec4(colour, 1.0);
}
#endif
" }
            }
            Program "fp" {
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
#define KEYWORD vec3(0.0, 0.0, 1.0)
uniform vec4 tolva_LightColor0;
uniform vec4 tolva_LightColor1;
uniform vec4 tolva_LightColor2;
uniform vec4 tolva_LightColor3;
uniform vec4 tolva_LightPosition0;
uniform vec4 tolva_LightPosition1;
uniform vec4 tolva_LightPosition2;
uniform vec4 tolva_LightPosition3;
uniform vec4 tolva_SpotDirection0;
uniform vec4 tolva_SpotDirection1;
uniform vec4 tolva_SpotDirection2;
uniform vec4 tolva_SpotDirection3;
uniform vec4 tolva_LightAtten0;
uniform vec4 tolva_LightAtten1;
uniform vec4 tolva_LightAtten2;
uniform vec4 tolva_LightAtten3;
uniform vec4 tolva_VertexLightParams;
uniform vec4 glstate_lightmodel_ambient;
out vec4 tolva_FragColor;
vec3 U(vec3 v) { return v * 0.4 + 0.45; }
vec3 Cell(int k, vec4 c, vec4 p, vec4 d, vec4 a)
{
    if (k == 0) return c.rgb;
    if (k == 1) return U(p.xyz);
    if (k == 2) return U(d.xyz);
    if (k == 3) return vec3(a.x * 0.4 + 0.45, a.y / 12.0, a.z / 4.0);
    return vec3(p.w * 0.4 + 0.45, d.w * 0.4 + 0.45, a.w / 64.0);
}
void main()
{
    int cell = int(gl_FragCoord.x) / 8;
    int k = cell - cell / 5 * 5;
    vec3 colour;
    if (cell < 5) colour = Cell(k, tolva_LightColor0, tolva_LightPosition0, tolva_SpotDirection0, tolva_LightAtten0);
    else if (cell < 10) colour = Cell(k, tolva_LightColor1, tolva_LightPosition1, tolva_SpotDirection1, tolva_LightAtten1);
    else if (cell < 15) colour = Cell(k, tolva_LightColor2, tolva_LightPosition2, tolva_SpotDirection2, tolva_LightAtten2);
    else if (cell < 20) colour = Cell(k, tolva_LightColor3, tolva_LightPosition3, tolva_SpotDirection3, tolva_LightAtten3);
    else if (cell == 20) colour = vec3(tolva_VertexLightParams.x / 8.0, U(tolva_VertexLightParams.yzw).xy);
    else if (cell == 21) colour = vec3(glstate_lightmodel_ambient.rgb);
    else if (cell == 22) colour = vec3(tolva_LightColor0.a, tolva_LightColor1.a, tolva_LightColor2.a);
    else colour = KEYWORD;
    tolva_FragColor = vec4(colour, 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SPOT" } Bind "vertex" Vertex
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
#define KEYWORD vec3(1.0, 0.0, 0.0)
uniform vec4 tolva_LightColor0;
uniform vec4 tolva_LightColor1;
uniform vec4 tolva_LightColor2;
uniform vec4 tolva_LightColor3;
uniform vec4 tolva_LightPosition0;
uniform vec4 tolva_LightPosition1;
uniform vec4 tolva_LightPosition2;
uniform vec4 tolva_LightPosition3;
uniform vec4 tolva_SpotDirection0;
uniform vec4 tolva_SpotDirection1;
uniform vec4 tolva_SpotDirection2;
uniform vec4 tolva_SpotDirection3;
uniform vec4 tolva_LightAtten0;
uniform vec4 tolva_LightAtten1;
uniform vec4 tolva_LightAtten2;
uniform vec4 tolva_LightAtten3;
uniform vec4 tolva_VertexLightParams;
uniform vec4 glstate_lightmodel_ambient;
out vec4 tolva_FragColor;
vec3 U(vec3 v) { return v * 0.4 + 0.45; }
vec3 Cell(int k, vec4 c, vec4 p, vec4 d, vec4 a)
{
    if (k == 0) return c.rgb;
    if (k == 1) return U(p.xyz);
    if (k == 2) return U(d.xyz);
    if (k == 3) return vec3(a.x * 0.4 + 0.45, a.y / 12.0, a.z / 4.0);
    return vec3(p.w * 0.4 + 0.45, d.w * 0.4 + 0.45, a.w / 64.0);
}
void main()
{
    int cell = int(gl_FragCoord.x) / 8;
    int k = cell - cell / 5 * 5;
    vec3 colour;
    if (cell < 5) colour = Cell(k, tolva_LightColor0, tolva_LightPosition0, tolva_SpotDirection0, tolva_LightAtten0);
    else if (cell < 10) colour = Cell(k, tolva_LightColor1, tolva_LightPosition1, tolva_SpotDirection1, tolva_LightAtten1);
    else if (cell < 15) colour = Cell(k, tolva_LightColor2, tolva_LightPosition2, tolva_SpotDirection2, tolva_LightAtten2);
    else if (cell < 20) colour = Cell(k, tolva_LightColor3, tolva_LightPosition3, tolva_SpotDirection3, tolva_LightAtten3);
    else if (cell == 20) colour = vec3(tolva_VertexLightParams.x / 8.0, U(tolva_VertexLightParams.yzw).xy);
    else if (cell == 21) colour = vec3(glstate_lightmodel_ambient.rgb);
    else if (cell == 22) colour = vec3(tolva_LightColor0.a, tolva_LightColor1.a, tolva_LightColor2.a);
    else colour = KEYWORD;
    tolva_FragColor = vec4(colour, 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "POINT" } Bind "vertex" Vertex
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
#define KEYWORD vec3(0.0, 1.0, 0.0)
uniform vec4 tolva_LightColor0;
uniform vec4 tolva_LightColor1;
uniform vec4 tolva_LightColor2;
uniform vec4 tolva_LightColor3;
uniform vec4 tolva_LightPosition0;
uniform vec4 tolva_LightPosition1;
uniform vec4 tolva_LightPosition2;
uniform vec4 tolva_LightPosition3;
uniform vec4 tolva_SpotDirection0;
uniform vec4 tolva_SpotDirection1;
uniform vec4 tolva_SpotDirection2;
uniform vec4 tolva_SpotDirection3;
uniform vec4 tolva_LightAtten0;
uniform vec4 tolva_LightAtten1;
uniform vec4 tolva_LightAtten2;
uniform vec4 tolva_LightAtten3;
uniform vec4 tolva_VertexLightParams;
uniform vec4 glstate_lightmodel_ambient;
out vec4 tolva_FragColor;
vec3 U(vec3 v) { return v * 0.4 + 0.45; }
vec3 Cell(int k, vec4 c, vec4 p, vec4 d, vec4 a)
{
    if (k == 0) return c.rgb;
    if (k == 1) return U(p.xyz);
    if (k == 2) return U(d.xyz);
    if (k == 3) return vec3(a.x * 0.4 + 0.45, a.y / 12.0, a.z / 4.0);
    return vec3(p.w * 0.4 + 0.45, d.w * 0.4 + 0.45, a.w / 64.0);
}
void main()
{
    int cell = int(gl_FragCoord.x) / 8;
    int k = cell - cell / 5 * 5;
    vec3 colour;
    if (cell < 5) colour = Cell(k, tolva_LightColor0, tolva_LightPosition0, tolva_SpotDirection0, tolva_LightAtten0);
    else if (cell < 10) colour = Cell(k, tolva_LightColor1, tolva_LightPosition1, tolva_SpotDirection1, tolva_LightAtten1);
    else if (cell < 15) colour = Cell(k, tolva_LightColor2, tolva_LightPosition2, tolva_SpotDirection2, tolva_LightAtten2);
    else if (cell < 20) colour = Cell(k, tolva_LightColor3, tolva_LightPosition3, tolva_SpotDirection3, tolva_LightAtten3);
    else if (cell == 20) colour = vec3(tolva_VertexLightParams.x / 8.0, U(tolva_VertexLightParams.yzw).xy);
    else if (cell == 21) colour = vec3(glstate_lightmodel_ambient.rgb);
    else if (cell == 22) colour = vec3(tolva_LightColor0.a, tolva_LightColor1.a, tolva_LightColor2.a);
    else colour = KEYWORD;
    tolva_FragColor = vec4(colour, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
