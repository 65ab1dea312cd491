// Shows the constant term of the spherical harmonics the object is lit with.
Shader "Tests/ProbeLit" {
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
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(tolva_SHAr.w, tolva_SHAg.w, tolva_SHAb.w, 1.0);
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
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(tolva_SHAr.w, tolva_SHAg.w, tolva_SHAb.w, 1.0);
}
#endif
" } }
  }
 }
 Fallback Off
}
