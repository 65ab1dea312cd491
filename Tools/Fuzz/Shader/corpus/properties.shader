Shader "Corpus/Properties" {
    Properties {
        _Color ("Main Color", Color) = (1, 0.5, 0.5, 1)
        _Offset ("Offset", Vector) = (0, 0, 0, 0)
        _Amount ("Amount", Float) = 0.5
        _Count ("Count", Int) = 3
        _Gloss ("Gloss", Range(0.01, 1)) = 0.078125
        [HideInInspector][NoScaleOffset] _MainTex ("Base (RGB)", 2D) = "white" {}
        [Normal] _BumpMap ("Normal", 2D) = "bump" { TexGen EyeLinear }
        [HDR] _Cube ("Reflection", Cube) = "" {}
        _Volume ("Volume", 3D) = "gray" {}
        [Header(Something)] _Any ("Any", Any) = "black" { Matrix [_Mat] }
    }
    SubShader { Pass { } }
}
