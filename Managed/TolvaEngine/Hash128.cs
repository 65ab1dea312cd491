using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A 128-bit hash, such as an asset bundle's version.
    public struct Hash128
    {
        uint m_u32_0;
        uint m_u32_1;
        uint m_u32_2;
        uint m_u32_3;

        public Hash128(uint u32_0, uint u32_1, uint u32_2, uint u32_3)
        {
            m_u32_0 = u32_0;
            m_u32_1 = u32_1;
            m_u32_2 = u32_2;
            m_u32_3 = u32_3;
        }

        public bool isValid { get { return m_u32_0 != 0 || m_u32_1 != 0 || m_u32_2 != 0 || m_u32_3 != 0; } }

        // 32 lower-case hexadecimal digits, two a byte.
        public override string ToString() { return Internal_Hash128ToString(this); }

        // Two hexadecimal digits a byte, from the first; other characters count 0 and an odd last
        // digit is ignored.
        public static Hash128 Parse(string hashString)
        {
            Hash128 hash;
            INTERNAL_CALL_Parse(hashString, out hash);
            return hash;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Parse(string hashString, out Hash128 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_Hash128ToString(Hash128 hash);
    }
}
