using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Position, rotation and scale of a game object in the hierarchy of parents and children.
    public class Transform : Component, IEnumerable
    {
        protected Transform() {}

        public Vector3 position { get { Vector3 v; INTERNAL_get_position(out v); return v; } set { INTERNAL_set_position(ref value); } }
        public Vector3 localPosition { get { Vector3 v; INTERNAL_get_localPosition(out v); return v; } set { INTERNAL_set_localPosition(ref value); } }
        // Degrees, z applied first, then x, then y.
        public Vector3 localEulerAngles { get { Vector3 v; INTERNAL_get_localEulerAngles(out v); return v; } set { INTERNAL_set_localEulerAngles(ref value); } }

        // The local rotation as Euler angles in degrees applied in the given order.
        public Vector3 GetLocalEulerAngles(RotationOrder order)
        {
            Vector3 v;
            INTERNAL_CALL_GetLocalEulerAngles(this, CheckedOrder(order), out v);
            return v;
        }

        public void SetLocalEulerAngles(Vector3 euler, RotationOrder order)
        {
            INTERNAL_CALL_SetLocalEulerAngles(this, ref euler, CheckedOrder(order));
        }

        static int CheckedOrder(RotationOrder order)
        {
            if (order < RotationOrder.OrderXYZ || order > RotationOrder.OrderZYX)
                throw new ArgumentOutOfRangeException("order");
            return (int)order;
        }

        public Quaternion rotation { get { Quaternion q; INTERNAL_get_rotation(out q); return q; } set { INTERNAL_set_rotation(ref value); } }
        public Quaternion localRotation { get { Quaternion q; INTERNAL_get_localRotation(out q); return q; } set { INTERNAL_set_localRotation(ref value); } }
        public Vector3 localScale { get { Vector3 v; INTERNAL_get_localScale(out v); return v; } set { INTERNAL_set_localScale(ref value); } }
        public Vector3 lossyScale { get { Vector3 v; INTERNAL_get_lossyScale(out v); return v; } }
        // The world rotation as Euler angles in degrees, z applied first, then x, then y.
        public Vector3 eulerAngles { get { return rotation.eulerAngles; } set { rotation = Quaternion.Euler(value); } }

        // The transform's own axes in world space: its z, x and y axes turned by the world rotation.
        // Setting forward turns it to look along the vector with the world's up; setting right or
        // up turns it by the shortest rotation that brings that axis onto the vector.
        public Vector3 forward { get { return rotation * Vector3.forward; } set { rotation = Quaternion.LookRotation(value); } }
        public Vector3 right { get { return rotation * Vector3.right; } set { rotation = Quaternion.FromToRotation(Vector3.right, value); } }
        public Vector3 up { get { return rotation * Vector3.up; } set { rotation = Quaternion.FromToRotation(Vector3.up, value); } }

        public Matrix4x4 worldToLocalMatrix { get { Matrix4x4 m; INTERNAL_get_worldToLocalMatrix(out m); return m; } }
        public Matrix4x4 localToWorldMatrix { get { Matrix4x4 m; INTERNAL_get_localToWorldMatrix(out m); return m; } }

        public Transform parent { get { return parentInternal; } set { parentInternal = value; } }
        extern Transform parentInternal { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public void SetParent(Transform parent) { SetParent(parent, true); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetParent(Transform parent, bool worldPositionStays);

        public extern Transform root { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int childCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool hasChanged { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void DetachChildren();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetAsFirstSibling();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetAsLastSibling();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetSiblingIndex(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetSiblingIndex();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Transform Find(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsChildOf(Transform parent);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Transform GetChild(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetChildCount();

        public IEnumerator GetEnumerator()
        {
            for (int i = 0; i < childCount; ++i)
                yield return GetChild(i);
        }

        // Moves by the translation, given in the transform's own axes (Self, unscaled) or the
        // world's; or in the axes of another transform (the world's when it is null).
        public void Translate(Vector3 translation, Space relativeTo = Space.Self)
        {
            position += relativeTo == Space.World ? translation : TransformDirection(translation);
        }

        public void Translate(float x, float y, float z, Space relativeTo = Space.Self) { Translate(new Vector3(x, y, z), relativeTo); }

        public void Translate(Vector3 translation, Transform relativeTo)
        {
            position += relativeTo ? relativeTo.TransformDirection(translation) : translation;
        }

        public void Translate(float x, float y, float z, Transform relativeTo) { Translate(new Vector3(x, y, z), relativeTo); }

        // Turns by Euler angles in degrees (z, then x, then y) about the transform's own axes (Self)
        // or the world's.
        public void Rotate(Vector3 eulers, Space relativeTo = Space.Self)
        {
            Quaternion turn = Quaternion.Euler(eulers);
            if (relativeTo == Space.Self)
                localRotation = localRotation * turn;
            else
                rotation = turn * rotation;
        }

        public void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo = Space.Self) { Rotate(new Vector3(xAngle, yAngle, zAngle), relativeTo); }

        // Turns by angle degrees about the axis through the transform's position; the axis is in
        // the transform's own axes (Self) or the world's. An axis of squared length up to 1e-5 does nothing.
        public void Rotate(Vector3 axis, float angle, Space relativeTo = Space.Self)
        {
            Vector3 worldAxis = relativeTo == Space.Self ? TransformDirection(axis) : axis;
            INTERNAL_CALL_RotateAroundInternal(this, ref worldAxis, angle * Mathf.Deg2Rad);
        }

        // Turns by angle degrees about the world axis through the world point: the position
        // circles the point and the rotation turns with it. An axis of squared length up to 1e-5,
        // which the rotation ignores, moves nothing either.
        public void RotateAround(Vector3 point, Vector3 axis, float angle)
        {
            if (axis.sqrMagnitude <= 1e-5f)
                return;
            Quaternion turn = Quaternion.AngleAxis(angle, axis);
            position = point + turn * (position - point);
            INTERNAL_CALL_RotateAroundInternal(this, ref axis, angle * Mathf.Deg2Rad);
        }

        // Angles in radians about an axis through the transform's position.
        public void RotateAround(Vector3 axis, float angle) { INTERNAL_CALL_RotateAround(this, ref axis, angle); }
        public void RotateAroundLocal(Vector3 axis, float angle) { INTERNAL_CALL_RotateAroundLocal(this, ref axis, angle); }
        public void LookAt(Vector3 worldPosition, Vector3 worldUp) { INTERNAL_CALL_LookAt(this, ref worldPosition, ref worldUp); }
        public void LookAt(Vector3 worldPosition) { LookAt(worldPosition, Vector3.up); }
        public void LookAt(Transform target) { LookAt(target, Vector3.up); }
        // Nothing happens for a null or destroyed target.
        public void LookAt(Transform target, Vector3 worldUp) { if (target) LookAt(target.position, worldUp); }

        public Vector3 TransformDirection(Vector3 direction) { Vector3 v; INTERNAL_CALL_TransformDirection(this, ref direction, out v); return v; }
        public Vector3 InverseTransformDirection(Vector3 direction) { Vector3 v; INTERNAL_CALL_InverseTransformDirection(this, ref direction, out v); return v; }
        public Vector3 TransformVector(Vector3 vector) { Vector3 v; INTERNAL_CALL_TransformVector(this, ref vector, out v); return v; }
        public Vector3 InverseTransformVector(Vector3 vector) { Vector3 v; INTERNAL_CALL_InverseTransformVector(this, ref vector, out v); return v; }
        public Vector3 TransformPoint(Vector3 point) { Vector3 v; INTERNAL_CALL_TransformPoint(this, ref point, out v); return v; }
        public Vector3 InverseTransformPoint(Vector3 point) { Vector3 v; INTERNAL_CALL_InverseTransformPoint(this, ref point, out v); return v; }
        public Vector3 TransformDirection(float x, float y, float z) { return TransformDirection(new Vector3(x, y, z)); }
        public Vector3 InverseTransformDirection(float x, float y, float z) { return InverseTransformDirection(new Vector3(x, y, z)); }
        public Vector3 TransformVector(float x, float y, float z) { return TransformVector(new Vector3(x, y, z)); }
        public Vector3 InverseTransformVector(float x, float y, float z) { return InverseTransformVector(new Vector3(x, y, z)); }
        public Vector3 TransformPoint(float x, float y, float z) { return TransformPoint(new Vector3(x, y, z)); }
        public Vector3 InverseTransformPoint(float x, float y, float z) { return InverseTransformPoint(new Vector3(x, y, z)); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_position(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_position(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_localPosition(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_localPosition(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_localEulerAngles(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetLocalEulerAngles(Transform self, int order, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetLocalEulerAngles(Transform self, ref Vector3 euler, int order);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_localEulerAngles(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_rotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_rotation(ref Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_localRotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_localRotation(ref Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_localScale(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_localScale(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_lossyScale(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_worldToLocalMatrix(out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_localToWorldMatrix(out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_RotateAroundInternal(Transform self, ref Vector3 axis, float angle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_RotateAround(Transform self, ref Vector3 axis, float angle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_RotateAroundLocal(Transform self, ref Vector3 axis, float angle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_LookAt(Transform self, ref Vector3 worldPosition, ref Vector3 worldUp);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_TransformDirection(Transform self, ref Vector3 direction, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_InverseTransformDirection(Transform self, ref Vector3 direction, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_TransformVector(Transform self, ref Vector3 vector, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_InverseTransformVector(Transform self, ref Vector3 vector, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_TransformPoint(Transform self, ref Vector3 point, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_InverseTransformPoint(Transform self, ref Vector3 point, out Vector3 value);
    }

    // The order in which Euler angles are applied: OrderZXY turns about z, then x, then y.
    public enum RotationOrder
    {
        OrderXYZ = 0,
        OrderXZY = 1,
        OrderYZX = 2,
        OrderYXZ = 3,
        OrderZXY = 4,
        OrderZYX = 5
    }
}
