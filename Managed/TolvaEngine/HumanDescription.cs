using System;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // The range of a human bone, in degrees per axis; with useDefaultValues the bone keeps the
    // human body's default range.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public struct HumanLimit
    {
        Vector3 m_Min;
        Vector3 m_Max;
        Vector3 m_Center;
        float m_AxisLength;
        int m_UseDefaultValues;

        public bool useDefaultValues { get { return m_UseDefaultValues != 0; } set { m_UseDefaultValues = value ? 1 : 0; } }
        public Vector3 min { get { return m_Min; } set { m_Min = value; } }
        public Vector3 max { get { return m_Max; } set { m_Max = value; } }
        public Vector3 center { get { return m_Center; } set { m_Center = value; } }
        public float axisLength { get { return m_AxisLength; } set { m_AxisLength = value; } }
    }

    // One human bone (a name of HumanTrait.BoneName) placed on the transform of boneName.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public struct HumanBone
    {
        string m_BoneName;
        string m_HumanName;
        public HumanLimit limit;

        public string boneName { get { return m_BoneName; } set { m_BoneName = value; } }
        public string humanName { get { return m_HumanName; } set { m_HumanName = value; } }
    }

    // The reference (T-)pose of one transform, by name, in its parent's space.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public struct SkeletonBone
    {
        public string name;
        public Vector3 position;
        public Quaternion rotation;
        public Vector3 scale;
        int transformModified;
    }

    // What AvatarBuilder.BuildHumanAvatar maps: the human bones onto transforms, the reference
    // pose of the transforms that make up the skeleton, and the human's tuning values.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public struct HumanDescription
    {
        public HumanBone[] human;
        public SkeletonBone[] skeleton;
        internal float m_ArmTwist;
        internal float m_ForeArmTwist;
        internal float m_UpperLegTwist;
        internal float m_LegTwist;
        internal float m_ArmStretch;
        internal float m_LegStretch;
        internal float m_FeetSpacing;
        private int m_HasTranslationDoF;

        // A description with the human's default tuning values and no bones.
        public static HumanDescription Create()
        {
            HumanDescription description = new HumanDescription();
            description.human = new HumanBone[0];
            description.skeleton = new SkeletonBone[0];
            description.m_ArmTwist = 0.5f;
            description.m_ForeArmTwist = 0.5f;
            description.m_UpperLegTwist = 0.5f;
            description.m_LegTwist = 0.5f;
            description.m_ArmStretch = 0.05f;
            description.m_LegStretch = 0.05f;
            return description;
        }

        public float upperArmTwist { get { return m_ArmTwist; } set { m_ArmTwist = value; } }
        public float lowerArmTwist { get { return m_ForeArmTwist; } set { m_ForeArmTwist = value; } }
        public float upperLegTwist { get { return m_UpperLegTwist; } set { m_UpperLegTwist = value; } }
        public float lowerLegTwist { get { return m_LegTwist; } set { m_LegTwist = value; } }
        public float armStretch { get { return m_ArmStretch; } set { m_ArmStretch = value; } }
        public float legStretch { get { return m_LegStretch; } set { m_LegStretch = value; } }
        public float feetSpacing { get { return m_FeetSpacing; } set { m_FeetSpacing = value; } }
        public bool hasTranslationDoF { get { return m_HasTranslationDoF != 0; } set { m_HasTranslationDoF = value ? 1 : 0; } }
    }
}
