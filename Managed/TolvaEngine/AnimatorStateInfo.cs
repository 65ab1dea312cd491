using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // Where an animator layer is in one of its states.
    [StructLayout(LayoutKind.Sequential)]
    public struct AnimatorStateInfo
    {
        int m_Name;
        int m_Path;
        int m_FullPath;
        float m_NormalizedTime;
        float m_Length;
        float m_Speed;
        float m_SpeedMultiplier;
        int m_Tag;
        int m_Loop;

        // Whether the state has that name or full path ("Layer.State").
        public bool IsName(string name) { int hash = Animator.StringToHash(name); return hash == m_FullPath || hash == m_Name || hash == m_Path; }
        public bool IsTag(string tag) { return Animator.StringToHash(tag) == m_Tag; }
        public int fullPathHash     { get { return m_FullPath; } }
        public int shortNameHash    { get { return m_Name; } }
        public int nameHash         { get { return m_Path; } }
        // Whole loops played before the fraction of the current one.
        public float normalizedTime { get { return m_NormalizedTime; } }
        public float length         { get { return m_Length; } }
        public float speed          { get { return m_Speed; } }
        public float speedMultiplier { get { return m_SpeedMultiplier; } }
        public int tagHash          { get { return m_Tag; } }
        public bool loop            { get { return m_Loop != 0; } }
    }
}
