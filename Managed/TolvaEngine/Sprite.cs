using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // How a sprite's mesh covers its rectangle: the whole rectangle, or a tight outline of the
    // texture's opaque pixels (for rectangles of 32 pixels and more of a readable texture).
    public enum SpriteMeshType { FullRect = 0, Tight = 1 }
    // How a packed sprite lies in its atlas.
    public enum SpritePackingMode { Tight = 0, Rectangle = 1 }
    public enum SpritePackingRotation { None = 0, FlipHorizontal = 1, FlipVertical = 2, Rotate180 = 3, Any = 15 }

    // A 2D image cut from a texture, drawn by sprite renderers.
    public sealed class Sprite : Object
    {
        Sprite() {}

        // A sprite of the rectangle (in texture pixels) of the texture, its pivot given as a
        // fraction of the rectangle. A rectangle that is empty, has a negative corner or reaches
        // past the texture raises an ArgumentException; a null texture gives null.
        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100.0f, uint extrude = 0,
                                    SpriteMeshType meshType = SpriteMeshType.Tight, Vector4 border = default(Vector4))
        {
            return INTERNAL_CALL_Create(texture, ref rect, ref pivot, pixelsPerUnit, extrude, meshType, ref border);
        }

        // Around the pivot, in units.
        public Bounds bounds { get { Bounds v; INTERNAL_get_bounds(out v); return v; } }
        // In pixels of the texture.
        public Rect rect { get { Rect v; INTERNAL_get_rect(out v); return v; } }
        public extern float pixelsPerUnit { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Texture2D texture { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Texture2D associatedAlphaSplitTexture { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Where the pixels lie in the texture after packing; a sprite packed tightly raises.
        public Rect textureRect { get { Rect v; INTERNAL_get_textureRect(out v); return v; } }
        public Vector2 textureRectOffset { get { Vector2 v; Internal_GetTextureRectOffset(out v); return v; } }
        public extern bool packed { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // A sprite that is not packed raises.
        public extern SpritePackingMode packingMode { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern SpritePackingRotation packingRotation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // In pixels from the rectangle's lower-left corner.
        public Vector2 pivot { get { Vector2 v; Internal_GetPivot(out v); return v; } }
        // Left, bottom, right and top, in pixels.
        public Vector4 border { get { Vector4 v; INTERNAL_get_border(out v); return v; } }
        // The mesh: positions in units around the pivot, three indices a triangle, and each
        // vertex's texture coordinates. Each read is a new array.
        public extern Vector2[] vertices { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern ushort[] triangles { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Vector2[] uv { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // New geometry for a tight sprite, vertices in pixels inside the rectangle; what does not
        // fit is refused with an error.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void OverrideGeometry(Vector2[] vertices, ushort[] triangles);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Sprite INTERNAL_CALL_Create(Texture2D texture, ref Rect rect, ref Vector2 pivot, float pixelsPerUnit, uint extrude,
                                                  SpriteMeshType meshType, ref Vector4 border);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_bounds(out Bounds value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_rect(out Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_textureRect(out Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_GetTextureRectOffset(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_GetPivot(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_border(out Vector4 value);
    }
}

namespace TolvaEngine.Sprites
{
    // What user-interface drawing derives from a sprite.
    public sealed class DataUtility
    {
        // The area inside the borders, in texture coordinates (0, 0, 1, 1 without a texture).
        public static Vector4 GetInnerUV(Sprite sprite) { Vector4 v; INTERNAL_CALL_GetInnerUV(sprite, out v); return v; }
        // The texture rectangle in texture coordinates (0, 0, 1, 1 without a texture).
        public static Vector4 GetOuterUV(Sprite sprite) { Vector4 v; INTERNAL_CALL_GetOuterUV(sprite, out v); return v; }
        // Pixels between the rectangle and the texture rectangle: left, bottom, right, top.
        public static Vector4 GetPadding(Sprite sprite) { Vector4 v; INTERNAL_CALL_GetPadding(sprite, out v); return v; }
        // The borders' width and height together.
        public static Vector2 GetMinSize(Sprite sprite) { Vector2 v; Internal_GetMinSize(sprite, out v); return v; }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetInnerUV(Sprite sprite, out Vector4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetOuterUV(Sprite sprite, out Vector4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetPadding(Sprite sprite, out Vector4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_GetMinSize(Sprite sprite, out Vector2 value);
    }
}
