// Shows the baked lightmap decode values: red a quarter of the multiplier, green ten times the exponent.
Shader "Tests/DecodeValues" {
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
uniform vec4 tolva_Lightmap_HDR;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(tolva_Lightmap_HDR.x * 0.25, tolva_Lightmap_HDR.y * 10.0, 0.0, 1.0);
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
uniform vec4 tolva_Lightmap_HDR;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(tolva_Lightmap_HDR.x * 0.25, tolva_Lightmap_HDR.y * 10.0, 0.0, 1.0);
}
#endif
" } }
  }
 }
 Fallback Off
}
