using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Screen points against user-interface rectangles, and the pixel snapping a pixel-perfect
    // canvas gives its elements.
    public sealed class RectTransformUtility
    {
        RectTransformUtility() {}

        // Whether the screen point falls inside the rectangle as seen by cam (null for a screen
        // overlay canvas, whose units are pixels).
        public static bool RectangleContainsScreenPoint(RectTransform rect, Vector2 screenPoint)
        {
            return RectangleContainsScreenPoint(rect, screenPoint, null);
        }

        public static bool RectangleContainsScreenPoint(RectTransform rect, Vector2 screenPoint, Camera cam)
        {
            return INTERNAL_CALL_RectangleContainsScreenPoint(rect, ref screenPoint, cam);
        }

        // The point of elementTransform's space where the canvas would draw it, on whole pixels.
        public static Vector2 PixelAdjustPoint(Vector2 point, Transform elementTransform, Canvas canvas)
        {
            Vector2 result;
            INTERNAL_CALL_PixelAdjustPoint(ref point, elementTransform, canvas, out result);
            return result;
        }

        // The rectangle of rectTransform with its edges on whole pixels of the canvas.
        public static Rect PixelAdjustRect(RectTransform rectTransform, Canvas canvas)
        {
            Rect result;
            INTERNAL_CALL_PixelAdjustRect(rectTransform, canvas, out result);
            return result;
        }

        // Where the ray of the screen point meets the rectangle's plane, in world space; false
        // when it does not.
        public static bool ScreenPointToWorldPointInRectangle(RectTransform rect, Vector2 screenPoint, Camera cam, out Vector3 worldPoint)
        {
            worldPoint = Vector2.zero;
            if (rect == null)
                return false;
            Ray ray = ScreenPointToRay(cam, screenPoint);
            Plane plane = new Plane(rect.rotation * Vector3.back, rect.position);
            float distance;
            if (!plane.Raycast(ray, out distance))
                return false;
            worldPoint = ray.GetPoint(distance);
            return true;
        }

        // The same point in the rectangle's own space.
        public static bool ScreenPointToLocalPointInRectangle(RectTransform rect, Vector2 screenPoint, Camera cam, out Vector2 localPoint)
        {
            localPoint = Vector2.zero;
            Vector3 world;
            if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, out world))
                return false;
            localPoint = rect.InverseTransformPoint(world);
            return true;
        }

        // The ray through a screen point: the camera's, or straight into the screen for none.
        public static Ray ScreenPointToRay(Camera cam, Vector2 screenPos)
        {
            if (cam != null)
                return cam.ScreenPointToRay(screenPos);
            Vector3 origin = screenPos;
            origin.z -= 100f;
            return new Ray(origin, Vector3.forward);
        }

        // The screen point of a world position: the camera's projection, or x and y for none.
        public static Vector2 WorldToScreenPoint(Camera cam, Vector3 worldPoint)
        {
            if (cam == null)
                return new Vector2(worldPoint.x, worldPoint.y);
            return cam.WorldToScreenPoint(worldPoint);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool INTERNAL_CALL_RectangleContainsScreenPoint(RectTransform rect, ref Vector2 screenPoint, Camera cam);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_PixelAdjustPoint(ref Vector2 point, Transform elementTransform, Canvas canvas, out Vector2 output);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_PixelAdjustRect(RectTransform rectTransform, Canvas canvas, out Rect output);
    }
}
