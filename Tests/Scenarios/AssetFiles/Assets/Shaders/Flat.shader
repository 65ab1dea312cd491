// A shader with one texture property and nothing to draw, for a material to name.
Shader "Scenario/Flat" {
    Properties { _MainTex ("Albedo", 2D) = "white" {} }
    SubShader { Pass { } }
}
