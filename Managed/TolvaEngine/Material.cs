using System;
using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // How a material's emission takes part in global illumination.
    [Flags]
    public enum MaterialGlobalIlluminationFlags
    {
        None = 0,
        RealtimeEmissive = 1,
        BakedEmissive = 2,
        EmissiveIsBlack = 4,
    }

    // A shader with the values of its properties, its keywords and its render queue.
    public class Material : Object
    {
        // A material of a shader made from shader source text.
        public Material(string contents) { Internal_CreateWithString(this, contents); }
        public Material(Shader shader) { Internal_CreateWithShader(this, shader); }
        // A copy of source's shader, values, keywords, queue and tags.
        public Material(Material source) { Internal_CreateWithMaterial(this, source); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateWithString(Material self, string contents);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateWithShader(Material self, Shader shader);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateWithMaterial(Material self, Material source);

        public extern Shader shader
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Color color { get { return GetColor("_Color"); } set { SetColor("_Color", value); } }
        public Texture mainTexture { get { return GetTexture("_MainTex"); } set { SetTexture("_MainTex", value); } }
        public Vector2 mainTextureOffset { get { return GetTextureOffset("_MainTex"); } set { SetTextureOffset("_MainTex", value); } }
        public Vector2 mainTextureScale { get { return GetTextureScale("_MainTex"); } set { SetTextureScale("_MainTex", value); } }

        public void SetColor(string propertyName, Color color) { SetColor(Shader.PropertyToID(propertyName), color); }
        public void SetColor(int nameID, Color color) { INTERNAL_CALL_SetColor(nameID, ref color); }
        public Color GetColor(string propertyName) { return GetColor(Shader.PropertyToID(propertyName)); }
        public Color GetColor(int nameID) { Color color; INTERNAL_CALL_GetColor(nameID, out color); return color; }
        public void SetVector(string propertyName, Vector4 vector) { SetVector(Shader.PropertyToID(propertyName), vector); }
        public void SetVector(int nameID, Vector4 vector)
        {
            SetColor(nameID, new Color { r = vector.x, g = vector.y, b = vector.z, a = vector.w });
        }
        public Vector4 GetVector(string propertyName) { return GetVector(Shader.PropertyToID(propertyName)); }
        public Vector4 GetVector(int nameID)
        {
            Color color = GetColor(nameID);
            return new Vector4 { x = color.r, y = color.g, z = color.b, w = color.a };
        }

        public void SetFloat(string propertyName, float value) { SetFloat(Shader.PropertyToID(propertyName), value); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetFloat(int nameID, float value);
        public float GetFloat(string propertyName) { return GetFloat(Shader.PropertyToID(propertyName)); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetFloat(int nameID);
        public void SetInt(string propertyName, int value) { SetFloat(propertyName, value); }
        public int GetInt(string propertyName) { return (int)GetFloat(propertyName); }

        public void SetMatrix(string propertyName, Matrix4x4 matrix) { SetMatrix(Shader.PropertyToID(propertyName), matrix); }
        public void SetMatrix(int nameID, Matrix4x4 matrix) { INTERNAL_CALL_SetMatrix(nameID, ref matrix); }
        public Matrix4x4 GetMatrix(string propertyName) { return GetMatrix(Shader.PropertyToID(propertyName)); }
        public Matrix4x4 GetMatrix(int nameID) { Matrix4x4 matrix; INTERNAL_CALL_GetMatrix(nameID, out matrix); return matrix; }

        public void SetTexture(string propertyName, Texture texture) { SetTexture(Shader.PropertyToID(propertyName), texture); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTexture(int nameID, Texture texture);
        public Texture GetTexture(string propertyName) { return GetTexture(Shader.PropertyToID(propertyName)); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Texture GetTexture(int nameID);

        // The buffer's device identifier under the name; a null or released buffer sets none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetBuffer(string propertyName, ComputeBuffer buffer);

        public bool HasProperty(string propertyName) { return HasProperty(Shader.PropertyToID(propertyName)); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool HasProperty(int nameID);

        public void SetTextureOffset(string propertyName, Vector2 offset) { INTERNAL_CALL_SetTextureOffset(propertyName, ref offset); }
        public Vector2 GetTextureOffset(string propertyName)
        {
            Vector4 st;
            Internal_GetTextureScaleAndOffset(propertyName, out st);
            return new Vector2 { x = st.z, y = st.w };
        }
        public void SetTextureScale(string propertyName, Vector2 scale) { INTERNAL_CALL_SetTextureScale(propertyName, ref scale); }
        public Vector2 GetTextureScale(string propertyName)
        {
            Vector4 st;
            Internal_GetTextureScaleAndOffset(propertyName, out st);
            return new Vector2 { x = st.x, y = st.y };
        }

        // The material's override of the tag, else the shader's; searchFallbacks looks in every
        // sub-shader, not only the active one.
        public string GetTag(string tag, bool searchFallbacks) { return GetTag(tag, searchFallbacks, ""); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string GetTag(string tag, bool searchFallbacks, string defaultValue);
        // An empty value removes the override.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetOverrideTag(string tag, string value);

        // The blend of start's and end's floats and colours at t (clamped to 0..1).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Lerp(Material start, Material end, float t);

        public extern int passCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Sets the pass on the device for the drawing calls that follow; false for a pass the
        // material does not have.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool SetPass(int pass);

        // The custom queue when set (0 or more), else the shader's.
        public extern int renderQueue
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Takes source's values, keywords, queue and tags, keeping this material's shader.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CopyPropertiesFromMaterial(Material source);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void EnableKeyword(string keyword);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DisableKeyword(string keyword);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsKeywordEnabled(string keyword);

        // The enabled keywords in ascending order.
        public extern string[] shaderKeywords
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern MaterialGlobalIlluminationFlags globalIlluminationFlags
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_CALL_SetColor(int nameID, ref Color color);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_CALL_GetColor(int nameID, out Color color);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_CALL_SetMatrix(int nameID, ref Matrix4x4 matrix);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_CALL_GetMatrix(int nameID, out Matrix4x4 matrix);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_GetTextureScaleAndOffset(string propertyName, out Vector4 output);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_CALL_SetTextureOffset(string propertyName, ref Vector2 offset);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_CALL_SetTextureScale(string propertyName, ref Vector2 scale);
    }
}
