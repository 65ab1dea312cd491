// Shows the spherical harmonics the object is lit with, every one of the seven vectors read:
// the light they give along the fixed normal (0.48, 0.6, 0.64).
Shader "Tests/ProbeShaded" {
 SubShader {
  Pass {
   Tags { "LightMode" = "ForwardBase" }
   Cull Off
   Program "vp" { SubProgram "glcore " { Bind "vertex" Vertex "#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform vec4 tolva_SHAr;
uniform vec4 tolva_SHAg;
uniform vec4 tolva_SHAb;
uniform vec4 tolva_SHBr;
uniform vec4 tolva_SHBg;
uniform vec4 tolva_SHBb;
uniform vec4 tolva_SHC;
out vec4 tolva_FragColor;
void main()
{
    vec4 n = vec4(0.48, 0.6, 0.64, 1.0);
    vec4 quadratic = n.xyzz * n.yzzx;
    vec3 linear = vec3(dot(tolva_SHAr, n), dot(tolva_SHAg, n), dot(tolva_SHAb, n));
    vec3 square = vec3(dot(tolva_SHBr, quadratic), dot(tolva_SHBg, quadratic), dot(tolva_SHBb, quadratic));
    vec3 difference = tolva_SHC.rgb * (n.x * n.x - n.y * n.y);
    tolva_FragColor = vec4(linear + square + difference, 1.0);
}
#endif
" } }
   Program "fp" { SubProgram "glcore " { "#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform vec4 tolva_SHAr;
uniform vec4 tolva_SHAg;
uniform vec4 tolva_SHAb;
uniform vec4 tolva_SHBr;
uniform vec4 tolva_SHBg;
uniform vec4 tolva_SHBb;
uniform vec4 tolva_SHC;
out vec4 tolva_FragColor;
void main()
{
    vec4 n = vec4(0.48, 0.6, 0.64, 1.0);
    vec4 quadratic = n.xyzz * n.yzzx;
    vec3 linear = vec3(dot(tolva_SHAr, n), dot(tolva_SHAg, n), dot(tolva_SHAb, n));
    vec3 square = vec3(dot(tolva_SHBr, quadratic), dot(tolva_SHBg, quadratic), dot(tolva_SHBb, quadratic));
    vec3 difference = tolva_SHC.rgb * (n.x * n.x - n.y * n.y);
    tolva_FragColor = vec4(linear + square + difference, 1.0);
}
#endif
" } }
  }
 }
 Fallback Off
}
