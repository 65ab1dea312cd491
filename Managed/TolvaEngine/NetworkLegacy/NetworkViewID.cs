using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // A network view's identity across the session: one handed out at run time, or a scene view's
    // with the level prefix of the level that holds it.
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkViewID
    {
        uint m_LevelPrefix;
        uint m_ID;
        uint m_Type;

        public static NetworkViewID unassigned
        {
            get { NetworkViewID id; INTERNAL_get_unassigned(out id); return id; }
        }

        // Whether this peer handed the ID out, and the player who did.
        public bool isMine { get { return INTERNAL_CALL_Internal_IsMine(ref this); } }
        public NetworkPlayer owner
        {
            get { int player; INTERNAL_CALL_Internal_GetOwner(ref this, out player); return new NetworkPlayer(player); }
        }

        public static bool operator ==(NetworkViewID a, NetworkViewID b) { return INTERNAL_CALL_Internal_Compare(ref a, ref b); }
        public static bool operator !=(NetworkViewID a, NetworkViewID b) { return !INTERNAL_CALL_Internal_Compare(ref a, ref b); }
        public override bool Equals(object other) { return other is NetworkViewID && this == (NetworkViewID)other; }
        public override int GetHashCode() { return (int)(m_ID ^ (m_LevelPrefix << 16) ^ (m_Type << 31)); }
        public override string ToString() { return INTERNAL_CALL_Internal_GetString(ref this); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_get_unassigned(out NetworkViewID value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool INTERNAL_CALL_Internal_IsMine(ref NetworkViewID value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_GetOwner(ref NetworkViewID value, out int player);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool INTERNAL_CALL_Internal_Compare(ref NetworkViewID a, ref NetworkViewID b);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string INTERNAL_CALL_Internal_GetString(ref NetworkViewID value);
    }
}
