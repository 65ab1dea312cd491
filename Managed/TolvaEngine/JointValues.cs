namespace TolvaEngine
{
    // A spring towards a target angle (degrees).
    public struct JointSpring
    {
        public float spring;
        public float damper;
        public float targetPosition;
    }

    // Drives a hinge at a target speed (degrees a second) with at most a force; with free spin it
    // only ever speeds the hinge up.
    public struct JointMotor
    {
        public float targetVelocity;
        public float force;
        int m_FreeSpin;
        public bool freeSpin { get { return m_FreeSpin != 0; } set { m_FreeSpin = value ? 1 : 0; } }
    }

    // The angles (degrees) a hinge turns between, and how it bounces off them.
    public struct JointLimits
    {
        public float min;
        public float max;
        public float bounciness;
        public float bounceMinVelocity;
        public float contactDistance;
    }

    // A limit that may bounce (an angle in degrees, or a distance for a linear limit).
    public struct SoftJointLimit
    {
        public float limit;
        public float bounciness;
        public float contactDistance;
    }

    // The spring and damper that soften a limit; zero for a hard limit.
    public struct SoftJointLimitSpring
    {
        public float spring;
        public float damper;
    }

    // A drive towards a target position and velocity, with at most a force.
    public struct JointDrive
    {
        public float positionSpring;
        public float positionDamper;
        public float maximumForce;
    }
}
