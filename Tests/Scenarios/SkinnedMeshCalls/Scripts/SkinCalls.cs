using System;
using TolvaEngine;

// A script gives a skinned renderer its mesh and bones and takes them away again, and meets the
// refusal of baking into no mesh.
public class SkinCalls : MonoBehaviour
{
    void Start()
    {
        SkinnedMeshRenderer skin = GameObject.Find("Skin").GetComponent<SkinnedMeshRenderer>();
        Transform bone = GameObject.Find("Bone").transform;
        Debug.Log("mesh null " + (skin.sharedMesh == null) + " bones " + skin.bones.Length);

        Mesh mesh = new Mesh();
        mesh.name = "Strip";
        mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0) };
        mesh.triangles = new int[] { 0, 1, 2 };
        skin.sharedMesh = mesh;
        Debug.Log("mesh " + skin.sharedMesh.name + " same " + (skin.sharedMesh == mesh));

        skin.bones = new Transform[] { bone, null, transform };
        Transform[] bones = skin.bones;
        Debug.Log("bones " + bones.Length + ": " + bones[0].name + ", empty " + (bones[1] == null) + ", " + bones[2].name);
        skin.bones = null;
        Debug.Log("no bones " + skin.bones.Length);

        try
        {
            skin.BakeMesh(null);
            Debug.Log("baked into null");
        }
        catch (NullReferenceException)
        {
            Debug.Log("bake into null refused");
        }
        skin.sharedMesh = null;
        Mesh baked = new Mesh();
        skin.BakeMesh(baked);
        Debug.Log("mesh taken away null " + (skin.sharedMesh == null) + ", baked from nothing " + baked.vertexCount);
    }

    void Update() { Application.Quit(); }
}
