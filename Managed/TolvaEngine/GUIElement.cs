using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A flat screen-space image placed by its transform: x and y of its position are fractions of
    // the camera's pixel rectangle, its scale a fractional size, its local z the drawing order.
    public class GUIElement : Behaviour
    {
        // Whether the screen point lies in the element's rectangle for the camera (the screen
        // without one); the right and top edges are outside.
        public bool HitTest(Vector3 screenPosition, Camera camera) { return INTERNAL_CALL_HitTest(this, ref screenPosition, camera); }
        public bool HitTest(Vector3 screenPosition) { return INTERNAL_CALL_HitTest(this, ref screenPosition, null); }

        // The element's rectangle in pixels of the camera (the screen without one).
        public Rect GetScreenRect(Camera camera) { Rect v; INTERNAL_CALL_GetScreenRect(this, camera, out v); return v; }
        public Rect GetScreenRect() { return GetScreenRect(null); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool INTERNAL_CALL_HitTest(GUIElement self, ref Vector3 screenPosition, Camera camera);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetScreenRect(GUIElement self, Camera camera, out Rect value);
    }

    // The GUI element that draws a texture, optionally as a nine-slice with pixel borders.
    public sealed class GUITexture : GUIElement
    {
        // (0.5, 0.5, 0.5, 0.5) draws the texture as it is.
        public Color color { get { Color v; INTERNAL_get_color(out v); return v; } set { INTERNAL_set_color(ref value); } }
        public extern Texture texture { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Pixels of the texture's edges that keep their size while the middle stretches; a copy:
        // changing it changes the element only when it is set back.
        public extern RectOffset border { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Pixels added to the rectangle the transform gives.
        public Rect pixelInset { get { Rect v; INTERNAL_get_pixelInset(out v); return v; } set { INTERNAL_set_pixelInset(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_color(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_color(ref Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_pixelInset(out Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_pixelInset(ref Rect value);
    }

    // The camera component that draws the GUI elements after the scene and hit-tests them.
    public sealed class GUILayer : Behaviour
    {
        // The front-most element under the screen point, or null.
        public GUIElement HitTest(Vector3 screenPosition) { return INTERNAL_CALL_HitTest(this, ref screenPosition); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern GUIElement INTERNAL_CALL_HitTest(GUILayer self, ref Vector3 screenPosition);
    }

    // Offsets of a rectangle's four edges, in pixels: a GUI texture's border, a style's margins.
    public sealed partial class RectOffset
    {
        public RectOffset(int left, int right, int top, int bottom) : this()
        {
            this.left = left;
            this.right = right;
            this.top = top;
            this.bottom = bottom;
        }

        public extern int left { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int right { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int top { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int bottom { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // left + right and top + bottom.
        public extern int horizontal { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int vertical { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The rectangle grown by the offsets (y runs down: top moves y up by top).
        public Rect Add(Rect rect) { Rect result; INTERNAL_CALL_Add(this, ref rect, out result); return result; }
        // The rectangle shrunk by the offsets.
        public Rect Remove(Rect rect) { Rect result; INTERNAL_CALL_Remove(this, ref rect, out result); return result; }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Add(RectOffset self, ref Rect rect, out Rect result);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Remove(RectOffset self, ref Rect rect, out Rect result);
    }
}
