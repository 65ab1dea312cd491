using System;
using TolvaEngine;

// Builds a humanoid avatar at run time from a rig of the 24 body bones made in code, then broken
// descriptions of it, reads the human vocabulary and poses the rig through a HumanPoseHandler.
public class RigBuilder : MonoBehaviour
{
    // name, parent, local position (metres): a standing figure facing +z, its left towards +x.
    static readonly object[][] Bones = {
        new object[] {"Hips", "Rig", 0f, 1f, 0f},
        new object[] {"LeftUpperLeg", "Hips", 0.1f, -0.05f, 0f}, new object[] {"RightUpperLeg", "Hips", -0.1f, -0.05f, 0f},
        new object[] {"LeftLowerLeg", "LeftUpperLeg", 0f, -0.45f, 0f}, new object[] {"RightLowerLeg", "RightUpperLeg", 0f, -0.45f, 0f},
        new object[] {"LeftFoot", "LeftLowerLeg", 0f, -0.4f, 0f}, new object[] {"RightFoot", "RightLowerLeg", 0f, -0.4f, 0f},
        new object[] {"Spine", "Hips", 0f, 0.1f, 0f}, new object[] {"Chest", "Spine", 0f, 0.15f, 0f},
        new object[] {"Neck", "Chest", 0f, 0.2f, 0f}, new object[] {"Head", "Neck", 0f, 0.1f, 0f},
        new object[] {"LeftShoulder", "Chest", 0.05f, 0.15f, 0f}, new object[] {"RightShoulder", "Chest", -0.05f, 0.15f, 0f},
        new object[] {"LeftUpperArm", "LeftShoulder", 0.1f, 0f, 0f}, new object[] {"RightUpperArm", "RightShoulder", -0.1f, 0f, 0f},
        new object[] {"LeftLowerArm", "LeftUpperArm", 0.3f, 0f, 0f}, new object[] {"RightLowerArm", "RightUpperArm", -0.3f, 0f, 0f},
        new object[] {"LeftHand", "LeftLowerArm", 0.25f, 0f, 0f}, new object[] {"RightHand", "RightLowerArm", -0.25f, 0f, 0f},
        new object[] {"LeftToes", "LeftFoot", 0f, -0.05f, 0.1f}, new object[] {"RightToes", "RightFoot", 0f, -0.05f, 0.1f},
        new object[] {"LeftEye", "Head", 0.03f, 0.05f, 0.08f}, new object[] {"RightEye", "Head", -0.03f, 0.05f, 0.08f},
        new object[] {"Jaw", "Head", 0f, -0.02f, 0.05f},
    };

    public Avatar figure;                   // built by the data builder from Assets/Figure.avatar
    GameObject rig;

    Transform Find(string name)
    {
        foreach (Transform t in rig.GetComponentsInChildren<Transform>())
            if (t.name == name)
                return t;
        return null;
    }

    void MakeRig()
    {
        rig = new GameObject("Rig");
        foreach (object[] bone in Bones)
        {
            Transform parent = (string)bone[1] == "Rig" ? rig.transform : Find((string)bone[1]);
            GameObject made = new GameObject((string)bone[0]);
            made.transform.SetParent(parent, false);
            made.transform.localPosition = new Vector3((float)bone[2], (float)bone[3], (float)bone[4]);
        }
    }

    // Every body bone on its namesake; the skeleton lists the rig and every bone at its place.
    HumanDescription Description()
    {
        HumanDescription description = HumanDescription.Create();
        description.human = new HumanBone[24];
        for (int i = 0; i < 24; ++i)
        {
            description.human[i].humanName = HumanTrait.BoneName[i];
            description.human[i].boneName = HumanTrait.BoneName[i];
            description.human[i].limit.useDefaultValues = true;
        }
        description.skeleton = new SkeletonBone[Bones.Length + 1];
        description.skeleton[0] = Pose(rig.transform);
        for (int i = 0; i < Bones.Length; ++i)
            description.skeleton[i + 1] = Pose(Find((string)Bones[i][0]));
        return description;
    }

    static SkeletonBone Pose(Transform t)
    {
        SkeletonBone pose = new SkeletonBone();
        pose.name = t.name;
        pose.position = t.localPosition;
        pose.rotation = Quaternion.identity;
        pose.scale = Vector3.one;
        return pose;
    }

    static void Show(string what, Avatar avatar)
    {
        Debug.Log(what + ": valid " + avatar.isValid + ", human " + avatar.isHuman);
    }

    void Start()
    {
        Show("Figure asset " + figure.name, figure);
        MakeRig();
        Avatar human = AvatarBuilder.BuildHumanAvatar(rig, Description());
        Show("Humanoid", human);

        // Broken descriptions: each logs its problem and gives an avatar that is not valid.
        HumanDescription noHead = Description();
        noHead.human[10].humanName = "Crown";
        Show("Without a head", AvatarBuilder.BuildHumanAvatar(rig, noHead));
        HumanDescription twoHands = Description();
        Array.Resize(ref twoHands.human, 25);
        twoHands.human[24].humanName = "LeftHand";
        twoHands.human[24].boneName = "RightLowerArm";
        Show("Two left hands", AvatarBuilder.BuildHumanAvatar(rig, twoHands));
        HumanDescription noRig = Description();
        noRig.skeleton[0].name = "Elsewhere";
        Show("Rig not described", AvatarBuilder.BuildHumanAvatar(rig, noRig));
        HumanDescription swapped = Description();
        swapped.human[17].boneName = "RightHand";
        swapped.human[18].boneName = "LeftHand";
        Show("Hands swapped", AvatarBuilder.BuildHumanAvatar(rig, swapped));

        Show("Generic", AvatarBuilder.BuildGenericAvatar(rig, "Spine"));
        Show("Generic without its root motion", AvatarBuilder.BuildGenericAvatar(rig, "Tail"));
        try { AvatarBuilder.BuildGenericAvatar(null, ""); }
        catch (NullReferenceException e) { Debug.Log("Generic of no game object: " + e.Message); }
        try { AvatarBuilder.BuildHumanAvatar(null, Description()); }
        catch (NullReferenceException e) { Debug.Log("Humanoid of no game object: " + e.Message); }

        ShowTraits();
        Pose(human);
        Application.Quit();
    }

    static void ShowTraits()
    {
        string[] muscles = HumanTrait.MuscleName;
        string[] bones = HumanTrait.BoneName;
        Debug.Log("Muscles " + HumanTrait.MuscleCount + " named " + muscles.Length + ", first " + muscles[0] + ", last " + muscles[91]);
        Debug.Log("Bones " + HumanTrait.BoneCount + " named " + bones.Length + ", required " + HumanTrait.RequiredBoneCount +
                  ", bone 39 " + bones[39]);
        Debug.Log("Muscle 0 moves " + bones[HumanTrait.BoneFromMuscle(0)] + ", the head's parent is " + bones[HumanTrait.GetParentBone(10)] +
                  ", neck required " + HumanTrait.RequiredBone(9) + ", head required " + HumanTrait.RequiredBone(10));
    }

    void Pose(Avatar avatar)
    {
        HumanPoseHandler handler = new HumanPoseHandler(avatar, rig.transform);
        HumanPose set = new HumanPose();
        set.bodyPosition = new Vector3(0.1f, 0.9f, -0.2f);
        set.bodyRotation = new Quaternion(0f, 0.258819f, 0f, 0.9659258f);    // 30 degrees about y
        set.muscles = new float[92];
        set.muscles[0] = 0.2f;      // Spine Front-Back
        set.muscles[21] = 0.3f;
        set.muscles[25] = 0.4f;
        set.muscles[40] = -0.3f;
        Vector3 handBefore = Find("LeftHand").position;
        handler.SetHumanPose(ref set);
        Debug.Log("Left hand moved " + (Vector3.Distance(handBefore, Find("LeftHand").position) > 0.01f));

        HumanPose got = new HumanPose();
        handler.GetHumanPose(ref got);
        float worst = 0f;
        for (int i = 0; i < 92; ++i)
            worst = Math.Max(worst, Math.Abs(got.muscles[i] - set.muscles[i]));
        Debug.Log("Read back: body " + got.bodyPosition.ToString("F3") + ", turned " + Quaternion.Angle(set.bodyRotation, got.bodyRotation).ToString("F1") +
                  " degrees from the set rotation, muscle 0 " + got.muscles[0].ToString("F3") + ", every muscle within 0.005 " + (worst < 0.005f));

        handler.Dispose();
        handler.Dispose();
        handler.GetHumanPose(ref got);
        try { new HumanPoseHandler(AvatarBuilder.BuildGenericAvatar(rig, ""), rig.transform); }
        catch (ArgumentException e) { Debug.Log("Handler of a generic avatar: " + e.Message); }
    }
}
