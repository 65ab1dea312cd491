// A terrain tree drawn unlit in one of the values the terrain sets for its trees' lighting: the
// mesh scaled by the tree's "_TreeInstanceScale", filled with the light colour or direction that
// the material's "_Pick" names (0, 1, 2: "_TerrainTreeLightColors0" to "2"; 3, 4:
// "_TerrainTreeLightDirections0" and "1").
Shader "Tests/TreeLights" {
    Properties {
        _Pick ("Value shown", Float) = 0
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _TreeInstanceScale;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * vec4(in_POSITION0.xyz * _TreeInstanceScale.xyz, 1.0);
}
#endif
#ifdef FRAGMENT
uniform float _Pick;
uniform vec4 _TerrainTreeLightColors0;
uniform vec4 _TerrainTreeLightColors1;
uniform vec4 _TerrainTreeLightColors2;
uniform vec4 _TerrainTreeLightDirections0;
uniform vec4 _TerrainTreeLightDirections1;
out vec4 tolva_FragColor;
void main()
{
    vec4 shown = _TerrainTreeLightColors0;
    if (_Pick > 0.5)
        shown = _TerrainTreeLightColors1;
    if (_Pick > 1.5)
        shown = _TerrainTreeLightColors2;
    if (_Pick > 2.5)
        shown = _TerrainTreeLightDirections0;
    if (_Pick > 3.5)
        shown = _TerrainTreeLightDirections1;
    tolva_FragColor = vec4(shown.rgb, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _TreeInstanceScale;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * vec4(in_POSITION0.xyz * _TreeInstanceScale.xyz, 1.0);
}
#endif
#ifdef FRAGMENT
uniform float _Pick;
uniform vec4 _TerrainTreeLightColors0;
uniform vec4 _TerrainTreeLightColors1;
uniform vec4 _TerrainTreeLightColors2;
uniform vec4 _TerrainTreeLightDirections0;
uniform vec4 _TerrainTreeLightDirections1;
out vec4 tolva_FragColor;
void main()
{
    vec4 shown = _TerrainTreeLightColors0;
    if (_Pick > 0.5)
        shown = _TerrainTreeLightColors1;
    if (_Pick > 1.5)
        shown = _TerrainTreeLightColors2;
    if (_Pick > 2.5)
        shown = _TerrainTreeLightDirections0;
    if (_Pick > 3.5)
        shown = _TerrainTreeLightDirections1;
    tolva_FragColor = vec4(shown.rgb, 1.0);
}
#endif
" }
            }
        }
    }
}
