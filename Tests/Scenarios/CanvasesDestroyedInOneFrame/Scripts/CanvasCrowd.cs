using System.Collections.Generic;
using TolvaEngine;

// Makes 600 overlay canvases C0..C599 of sorting orders 0, 1, 2, 0, 1, 2, ... and 30 world
// canvases W0..W29, then: frame 1 destroys every canvas whose number is a multiple of 4 (C0, the
// first, among them), C599 (the last overlay) and W29 (the last of all), and switches C1 off;
// frame 2 switches C1 on again; frame 3 quits. Each frame logs the canvases by render order, as
// runs of names (a run "C3..597/6" is C3, C9, ..., C597), and whether the render orders are
// 0 .. count - 1 without a gap.
public class CanvasCrowd : MonoBehaviour
{
    const int kOverlays = 600;
    const int kWorlds = 30;
    readonly List<Canvas> canvases = new List<Canvas>();
    int frame;

    void Start()
    {
        for (int i = 0; i < kOverlays; ++i)
        {
            Canvas canvas = new GameObject("C" + i).AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            canvas.sortingOrder = i % 3;
            canvases.Add(canvas);
        }
        for (int i = 0; i < kWorlds; ++i)
        {
            Canvas canvas = new GameObject("W" + i).AddComponent<Canvas>();
            canvas.renderMode = RenderMode.WorldSpace;
            canvases.Add(canvas);
        }
        Report("start");
    }

    void Update()
    {
        frame++;
        if (frame == 1)
        {
            for (int i = 0; i < kOverlays; i += 4)
                Destroy(canvases[i].gameObject);
            for (int i = 0; i < kWorlds; i += 4)
                Destroy(canvases[kOverlays + i].gameObject);
            Destroy(canvases[kOverlays - 1].gameObject);
            Destroy(canvases[kOverlays + kWorlds - 1].gameObject);
            canvases[1].enabled = false;
        }
        else if (frame == 2)
        {
            Report("after destroying");
            canvases[1].enabled = true;
        }
        else if (frame == 3)
        {
            Report("after switching C1 on");
            Application.Quit();
        }
    }

    void Report(string when)
    {
        List<Canvas> listed = new List<Canvas>();
        foreach (Canvas canvas in canvases)
        {
            if (canvas != null && canvas.enabled)
                listed.Add(canvas);
        }
        listed.Sort((a, b) => a.renderOrder.CompareTo(b.renderOrder));
        bool contiguous = true;
        for (int i = 0; i < listed.Count; ++i)
            contiguous &= listed[i].renderOrder == i;
        Debug.Log(when + ": " + listed.Count + " canvases, orders contiguous " + contiguous);
        Debug.Log(when + ": " + Runs(listed));
    }

    // Consecutive names of one letter whose numbers step evenly, as first..last/step.
    static string Runs(List<Canvas> listed)
    {
        List<string> runs = new List<string>();
        int i = 0;
        while (i < listed.Count)
        {
            string name = listed[i].name;
            char letter = name[0];
            int first = int.Parse(name.Substring(1));
            int j = i + 1;
            int step = 0;
            while (j < listed.Count && listed[j].name[0] == letter)
            {
                int next = int.Parse(listed[j].name.Substring(1));
                int previous = int.Parse(listed[j - 1].name.Substring(1));
                if (step == 0 && next > previous)
                    step = next - previous;
                if (next - previous != step)
                    break;
                ++j;
            }
            int last = int.Parse(listed[j - 1].name.Substring(1));
            runs.Add(j - i == 1 ? name : letter + first.ToString() + ".." + last + "/" + step);
            i = j;
        }
        return string.Join(" ", runs.ToArray());
    }
}
