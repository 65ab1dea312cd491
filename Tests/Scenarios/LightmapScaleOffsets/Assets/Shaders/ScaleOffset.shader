// Shows the renderer's lightmap scale and offset: red the x scale, green the x offset.
Shader "Tests/ScaleOffset" {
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
uniform vec4 tolva_LightmapST;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(tolva_LightmapST.x, tolva_LightmapST.z, 0.0, 1.0);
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
uniform vec4 tolva_LightmapST;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(tolva_LightmapST.x, tolva_LightmapST.z, 0.0, 1.0);
}
#endif
" } }
  }
 }
 Fallback Off
}
