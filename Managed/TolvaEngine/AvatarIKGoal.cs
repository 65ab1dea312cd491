namespace TolvaEngine
{
    // The four limb ends a humanoid's IK moves.
    public enum AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 }

    // The knees and elbows an IK hint bends towards.
    public enum AvatarIKHint { LeftKnee = 0, RightKnee = 1, LeftElbow = 2, RightElbow = 3 }

    // The body parts a humanoid can match to a target or report the target of.
    public enum AvatarTarget { Root = 0, Body = 1, LeftFoot = 2, RightFoot = 3, LeftHand = 4, RightHand = 5 }
}
