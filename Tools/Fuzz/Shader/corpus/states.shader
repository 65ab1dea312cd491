// Every render-state item, /* nested /* comments */ too */
Shader "Corpus/States" {
    Category {
        Tags { "Queue" = "Transparent" RenderType = Transparent }
        LOD 300
        SubShader {
            Cull Off ZWrite [_ZWrite] ZTest LEqual Offset -1, -1 ColorMask RGB AlphaToMask On
            Blend SrcAlpha OneMinusSrcAlpha, One Zero
            BlendOp Add, Max
            Lighting On SeparateSpecular Off ColorMaterial Emission
            Material { Diffuse [_Color] Ambient (1, 1, 1) Shininess [_Shininess] }
            Fog { Mode Exp2 Color (0, 0, 0, 0) Density 0.1 Range 1, 100 }
            Stencil { Ref 2 ReadMask 255 WriteMask [_Mask] Comp Always Pass Replace Fail Keep ZFail DecrWrap
                      CompFront Less PassBack Invert }
            AlphaTest Greater 0.5
            Pass { Name "Base" Tags { LightMode = ForwardBase } Color (1, 0, 0) GpuProgramID 7
                   BindChannels { Bind "vertex", vertex Bind "normal", normal Bind "texcoord", texcoord0 } }
            Pass { Blend Off Cull Back ZTest Off AlphaTest Off }
        }
    }
    SubShader { Pass { SetTexture [_MainTex] { ConstantColor (1, 1, 1, 1) Combine texture * primary Double, texture } } }
    Fallback "Diffuse"
}
