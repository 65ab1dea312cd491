Shader "Corpus/Passes" {
    SubShader {
        UsePass "Corpus/States/BASE"
        GrabPass { Name "Grab" "_GrabTexture" Tags { "LightMode" = "Always" } }
        Pass {
            Program "vp" {
                SubProgram "opengl " { Keywords { "SHADOWS_NATIVE" } Bind "vertex" Vertex Vector 0 [_Color]
                    Matrix 4 [_World] 3 ConstBuffer "$Globals" 64 Float 8 [_Amount] BindCB "$Globals" 0
                    SetTexture 0 [_MainTex] 2D 0 SetBuffer 1 [_Buffer] "!!GLSL void main() {}" }
                SubProgram "d3d11 " { GpuProgramIndex 3 }
            }
            Program "fp" { SubProgram { "!!GLSL void main() {}" } }
            SetTexture [_A] { Combine previous lerp(texture) constant Quad Matrix [tolva_LightmapMatrix] }
            SetTexture [_B] { Combine one - texture * previous + constant }
        }
    }
    Fallback Off
}
