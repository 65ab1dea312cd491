using TolvaEngine;

// A legacy clip drives the blend shapes of a skinned mesh below the animated object by their
// names: "blendShape." and the channel's name. The face's mesh has the channels Smile and Blink;
// the clip also names a channel Frown the mesh lacks, which animates nothing.
public class FaceAnimator : MonoBehaviour
{
    SkinnedMeshRenderer face;

    static AnimationCurve Line(float from, float to)
    {
        AnimationCurve curve = new AnimationCurve();
        curve.AddKey(new Keyframe(0, from, to - from, to - from));
        curve.AddKey(new Keyframe(1, to, to - from, to - from));
        return curve;
    }

    void Log(string when)
    {
        Debug.Log(when + ": Smile " + face.GetBlendShapeWeight(0).ToString("F2") + ", Blink " + face.GetBlendShapeWeight(1).ToString("F2") +
                  ", past the channels " + face.GetBlendShapeWeight(2).ToString("F2"));
    }

    void Start()
    {
        GameObject faceObject = new GameObject("Face");
        faceObject.transform.parent = transform;
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0) };
        mesh.triangles = new int[] { 0, 1, 2 };
        Vector3[] up = { new Vector3(0, 1, 0), Vector3.zero, Vector3.zero };
        mesh.AddBlendShapeFrame("Smile", 100, up, null, null);
        mesh.AddBlendShapeFrame("Blink", 100, up, null, null);
        face = faceObject.AddComponent<SkinnedMeshRenderer>();
        face.sharedMesh = mesh;

        AnimationClip clip = new AnimationClip();
        clip.legacy = true;
        clip.SetCurve("Face", typeof(SkinnedMeshRenderer), "blendShape.Smile", Line(40, 40));
        clip.SetCurve("Face", typeof(SkinnedMeshRenderer), "blendShape.Blink", Line(0, 100));
        clip.SetCurve("Face", typeof(SkinnedMeshRenderer), "blendShape.Frown", Line(10, 20));
        Animation anim = GetComponent<Animation>();
        anim.AddClip(clip, "Face");
        AnimationState state = anim["Face"];
        state.enabled = true;
        state.weight = 1;
        state.time = 0.25f;
        anim.Sample();
        Log("sampled at 0.25 s");
        state.time = 0.5f;
        anim.Sample();
        Log("sampled at 0.50 s");
        state.enabled = false;
        clip.SampleAnimation(gameObject, 0.75f);
        Log("clip sampled at 0.75 s");
        Application.Quit();
    }
}
