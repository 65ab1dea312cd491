using System;
using TolvaEngine;

// Sets a LOD group's levels from LOD arrays and reads them back. The group stands at x = 1; its
// renderers draw the unit square (0..1 in x and y) at x = 2 (Near) and x = -3 (Far), so in the
// group's space they span x 1..2 and -4..-3, y 0..1: fitted bounds centred on (-1, 0.5, 0) with
// size 6 (the longest edge, x). A group whose renderers are all null gets the origin and size 1.
public class LevelSetter : MonoBehaviour
{
    public LODGroup group;
    public Renderer near;
    public Renderer far;
    int m_Frame;

    static string Names(Renderer[] renderers)
    {
        if (renderers == null)
            return "none";
        string text = "[";
        for (int i = 0; i < renderers.Length; ++i)
            text += (i > 0 ? ", " : "") + (renderers[i] == null ? "null" : renderers[i].name);
        return text + "]";
    }

    void Say(string what)
    {
        LOD[] lods = group.GetLODs();
        string text = what + ": " + lods.Length + " levels";
        foreach (LOD lod in lods)
            text += ", " + lod.screenRelativeHeight.ToString("0.###") + "/" + lod.fadeTransitionWidth.ToString("0.###") + " " + Names(lod.renderers);
        Debug.Log(text);
    }

    void SayBounds(string what)
    {
        Vector3 p = group.localReferencePoint;
        Debug.Log(what + ": point (" + p.x.ToString("0.##") + ", " + p.y.ToString("0.##") + ", " + p.z.ToString("0.##") + ") size " + group.size.ToString("0.##"));
    }

    static LOD Level(float height, float width, Renderer[] renderers)
    {
        LOD lod = new LOD(height, renderers);
        lod.fadeTransitionWidth = width;
        return lod;
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 1)
        {
            Say("loaded");
            group.SetLODs(new LOD[] { Level(0.6f, 0.2f, new Renderer[] { near }), Level(0.3f, -1f, null), Level(0.1f, 1.5f, new Renderer[] { far, null }) });
            Say("three");
            Debug.Log("renderer array " + group.GetLODs()[0].renderers.GetType().FullName + ", level array " + group.GetLODs().GetType().FullName);
            SayBounds("three");

            group.SetLODs(new LOD[] { Level(0.6f, 0, new Renderer[] { far }), Level(0.6f, 0, new Renderer[] { near }) });
            Say("after equal heights");
            group.SetLODs(new LOD[] { Level(0.2f, 0, null), Level(0.5f, 0, null) });
            Say("after rising heights");
            SayBounds("kept");

            group.SetLODs(new LOD[] { Level(1.5f, 0, new Renderer[] { far }), Level(1f, 0, null) });
            Say("after 1.5 then 1");
            group.SetLODs(new LOD[] { Level(1.5f, 0, new Renderer[] { far }), Level(0.9f, 0, null) });
            Say("above one");

            LOD[] ten = new LOD[10];
            for (int i = 0; i < ten.Length; ++i)
                ten[i] = Level(1f - 0.1f * i, 0, new Renderer[] { i == 9 ? far : near });    // 1, 0.9 .. 0.1
            group.SetLODs(ten);
            Say("ten");
            SayBounds("ten, Near only");

            group.SetLODs(new LOD[] { Level(0.5f, 0, new Renderer[] { null, null }) });
            Say("null renderers");
            SayBounds("null renderers");

            try
            {
                group.SetLODs(null);
            }
            catch (ArgumentNullException e)
            {
                Debug.Log("no levels: " + e.GetType().Name + " for " + e.ParamName);
            }
            Say("after no levels");

            group.SetLODs(new LOD[] { Level(0.5f, 0, new Renderer[] { near, far }) });
            Destroy(far);
        }
        else if (m_Frame == 2)
        {
            Say("Far destroyed");
            group.SetLODs(new LOD[] { Level(0.4f, 0, new Renderer[] { far, near }) });
            Say("set with Far destroyed");
            SayBounds("Near alone");
            group.SetLODs(new LOD[0]);
            Say("empty");
            Application.Quit();
        }
    }
}
