using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // The transform of a user-interface element: a rectangle laid out against its parent's by
    // anchors, an anchored position, a size delta and a pivot.
    public sealed class RectTransform : Transform
    {
        public Rect rect { get { Rect r; INTERNAL_get_rect(out r); return r; } }
        public Vector2 anchorMin { get { Vector2 v; INTERNAL_get_anchorMin(out v); return v; } set { INTERNAL_set_anchorMin(ref value); } }
        public Vector2 anchorMax { get { Vector2 v; INTERNAL_get_anchorMax(out v); return v; } set { INTERNAL_set_anchorMax(ref value); } }
        public Vector2 anchoredPosition { get { Vector2 v; INTERNAL_get_anchoredPosition(out v); return v; } set { INTERNAL_set_anchoredPosition(ref value); } }
        public Vector2 sizeDelta { get { Vector2 v; INTERNAL_get_sizeDelta(out v); return v; } set { INTERNAL_set_sizeDelta(ref value); } }
        public Vector2 pivot { get { Vector2 v; INTERNAL_get_pivot(out v); return v; } set { INTERNAL_set_pivot(ref value); } }

        // The rectangle's corners in its own space, clockwise from the bottom left: (xMin, yMin),
        // (xMin, yMax), (xMax, yMax), (xMax, yMin). The array needs room for four.
        public void GetLocalCorners(Vector3[] fourCornersArray)
        {
            if (fourCornersArray == null || fourCornersArray.Length < 4)
            {
                Debug.LogError("Calling GetLocalCorners with an array that is null or has less than 4 elements.");
                return;
            }
            Rect r = rect;
            fourCornersArray[0] = new Vector3(r.xMin, r.yMin, 0f);
            fourCornersArray[1] = new Vector3(r.xMin, r.yMax, 0f);
            fourCornersArray[2] = new Vector3(r.xMax, r.yMax, 0f);
            fourCornersArray[3] = new Vector3(r.xMax, r.yMin, 0f);
        }

        // The same corners in world space.
        public void GetWorldCorners(Vector3[] fourCornersArray)
        {
            if (fourCornersArray == null || fourCornersArray.Length < 4)
            {
                Debug.LogError("Calling GetWorldCorners with an array that is null or has less than 4 elements.");
                return;
            }
            GetLocalCorners(fourCornersArray);
            for (int i = 0; i < 4; i++)
                fourCornersArray[i] = TransformPoint(fourCornersArray[i]);
        }

        internal extern Object drivenByObject { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        internal extern int drivenProperties { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_rect(out Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_anchorMin(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_anchorMin(ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_anchorMax(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_anchorMax(ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_anchoredPosition(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_anchoredPosition(ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_sizeDelta(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_sizeDelta(ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_pivot(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_pivot(ref Vector2 value);
    }
}
