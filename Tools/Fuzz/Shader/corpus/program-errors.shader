Shader "Corpus/Program" { SubShader { Pass { Program "xp" { } Program "vp" { } Program "vp" { } } } }
