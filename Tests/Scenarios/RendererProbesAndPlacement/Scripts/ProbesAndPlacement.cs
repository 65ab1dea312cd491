using System.Collections.Generic;
using TolvaEngine;
using TolvaEngine.Rendering;

// What a script reads and sets of a renderer's placement and lighting: the real-time lightmap,
// probe anchor and usage, the reflection probes that light it, static-batch settings, sub-set
// indices and its matrices.
public class ProbesAndPlacement : MonoBehaviour
{
    static string Probes(List<ReflectionProbeBlendInfo> list)
    {
        string text = "count " + list.Count + " capacity " + list.Capacity;
        foreach (ReflectionProbeBlendInfo info in list)
            text += " " + info.probe.name + ":" + info.weight.ToString("F2");
        return text;
    }

    void Start()
    {
        Renderer block = GameObject.Find("Block").GetComponent<Renderer>();

        block.realtimeLightmapIndex = 3;
        Debug.Log("realtime lightmap " + block.realtimeLightmapIndex + " static " + block.lightmapIndex);
        block.realtimeLightmapScaleOffset = new Vector4(2, 3, 0.5f, 0.25f);
        Vector4 st = block.realtimeLightmapScaleOffset;
        Vector4 staticST = block.lightmapScaleOffset;
        Debug.Log("realtime scale offset " + st.x + " " + st.y + " " + st.z + " " + st.w + " static " + staticST.x + " " + staticST.y + " " + staticST.z + " " + staticST.w);

        Debug.Log("usage " + block.reflectionProbeUsage + " anchor null " + (block.probeAnchor == null));
        List<ReflectionProbeBlendInfo> found = new List<ReflectionProbeBlendInfo>(4);
        block.GetClosestReflectionProbes(found);
        Debug.Log("blended " + found.Count + " best " + found[0].probe.name + " then " + found[1].probe.name);
        block.reflectionProbeUsage = ReflectionProbeUsage.Simple;
        block.GetClosestReflectionProbes(found);
        Debug.Log("simple " + block.reflectionProbeUsage + " " + Probes(found));
        block.probeAnchor = GameObject.Find("Far").transform;
        block.GetClosestReflectionProbes(found);
        Debug.Log("anchored at " + block.probeAnchor.name + " " + Probes(found));
        block.probeAnchor = null;
        block.reflectionProbeUsage = ReflectionProbeUsage.Off;
        block.GetClosestReflectionProbes(found);
        Debug.Log("off " + Probes(found));
        List<ReflectionProbeBlendInfo> small = new List<ReflectionProbeBlendInfo>();
        block.reflectionProbeUsage = ReflectionProbeUsage.BlendProbes;
        block.GetClosestReflectionProbes(small);
        Debug.Log("grown list count " + small.Count + " capacity at least two " + (small.Capacity >= 2));
        try
        {
            block.GetClosestReflectionProbes(null);
        }
        catch (System.ArgumentNullException e)
        {
            Debug.Log("null list refused: " + e.ParamName);
        }

        Matrix4x4 toWorld = block.localToWorldMatrix;
        Matrix4x4 toLocal = block.worldToLocalMatrix;
        Debug.Log("to world " + toWorld.m00 + " " + toWorld.m11 + " " + toWorld.m22 + " " + toWorld.m03 + " " + toWorld.m13);
        Debug.Log("to local " + toLocal.m00 + " " + toLocal.m11 + " " + toLocal.m22 + " " + toLocal.m03 + " " + toLocal.m13);

        Debug.Log("batch root null " + (block.staticBatchRootTransform == null) + " index " + block.staticBatchIndex + " batched " + block.isPartOfStaticBatch);
        block.staticBatchRootTransform = transform;
        Debug.Log("batch root " + block.staticBatchRootTransform.name);
        block.staticBatchRootTransform = null;
        block.SetSubsetIndex(2, 0);
        Debug.Log("subset slots " + block.GetMaterialCount() + " batched " + block.isPartOfStaticBatch);

        toWorld = block.localToWorldMatrix;
        Debug.Log("batched to world " + toWorld.m00 + " " + toWorld.m11 + " " + toWorld.m22 + " " + toWorld.m03 + " " + toWorld.m13);
    }

    void Update() { Application.Quit(); }
}
