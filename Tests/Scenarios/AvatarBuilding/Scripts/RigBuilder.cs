using System;
using TolvaEngine;

// Builds a humanoid avatar at run time from a rig of the 24 body bones made in code, then broken
// descriptions of it, reads the human vocabulary and poses the rig through a HumanPoseHandler.
public class RigBuilder : MonoBehaviour
{
    public Avatar figure;                   // built by the data builder from Assets/Figure.avatar
    HumanoidRig made;
    GameObject rig;

    Transform Find(string name) { return made.Find(name); }
    HumanDescription Description() { return made.Description(); }

    static void Show(string what, Avatar avatar)
    {
        Debug.Log(what + ": valid " + avatar.isValid + ", human " + avatar.isHuman);
    }

    void Start()
    {
        Show("Figure asset " + figure.name, figure);
        made = new HumanoidRig();
        rig = made.rig;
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
        OffTheMainThread();
        Application.Quit();
    }

    // One call of each kind of binding from another thread: each refuses with its own name.
    void OffTheMainThread()
    {
        string[] refused = new string[4];
        System.Action[] calls = {
            () => { int count = HumanTrait.MuscleCount; },
            () => { new HumanPoseHandler(null, null); },
            () => { new AnimatorOverrideController(); },
            () => { AnimatorUtility.DeoptimizeTransformHierarchy(rig); },
        };
        System.Threading.Thread worker = new System.Threading.Thread(() => {
            for (int i = 0; i < calls.Length; ++i)
            {
                try { calls[i](); refused[i] = "ran"; }
                catch (ArgumentException e) { refused[i] = e.Message.Split('\n')[0]; }
            }
        });
        worker.Start();
        worker.Join();
        foreach (string message in refused)
            Debug.Log("Off the main thread: " + message);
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
        Debug.Log("Read back: body " + got.bodyPosition.ToString("F3") + ", within half a degree of the set rotation " + (Quaternion.Angle(set.bodyRotation, got.bodyRotation) < 0.5f) +
                  ", muscle 0 " + got.muscles[0].ToString("F3") + ", every muscle within 0.005 " + (worst < 0.005f));

        handler.Dispose();
        handler.Dispose();
        handler.GetHumanPose(ref got);
        try { new HumanPoseHandler(AvatarBuilder.BuildGenericAvatar(rig, ""), rig.transform); }
        catch (ArgumentException e) { Debug.Log("Handler of a generic avatar: " + e.Message); }
    }
}
