using System.Collections.Generic;
using TolvaEngine;

// An overlay canvas "Menu" holds, in this order, an element Head, 300 nested canvases N0..N299
// with one element E0..E299 each, and an element Tail. Once the first frame is drawn, the second
// frame logs every element by absolute depth, then in that one frame destroys each nested canvas
// whose number is a multiple of 5, makes each other one whose number is a multiple of 7 the
// Menu's last child and each other one whose number is a multiple of 11 its first child, in
// rising numbers. The third frame logs the elements left by depth again and quits. Each log says
// whether the depths run 0 .. count - 1 without a gap, then the names, 50 to a line.
public class NestedPanels : MonoBehaviour
{
    const int kPanels = 300;
    readonly List<CanvasRenderer> elements = new List<CanvasRenderer>();
    readonly List<Canvas> panels = new List<Canvas>();
    int frame;

    void Start()
    {
        GameObject menu = new GameObject("Menu");
        menu.AddComponent<Canvas>().renderMode = RenderMode.ScreenSpaceOverlay;
        AddElement("Head", menu.transform);
        for (int i = 0; i < kPanels; ++i)
        {
            GameObject panel = new GameObject("N" + i);
            panel.transform.SetParent(menu.transform, false);
            panels.Add(panel.AddComponent<Canvas>());
            AddElement("E" + i, panel.transform);
        }
        AddElement("Tail", menu.transform);
    }

    void AddElement(string name, Transform parent)
    {
        GameObject element = new GameObject(name);
        element.transform.SetParent(parent, false);
        elements.Add(element.AddComponent<CanvasRenderer>());
    }

    void Update()
    {
        frame++;
        if (frame == 2)
        {
            Report("start");
            for (int i = 0; i < kPanels; ++i)
            {
                if (i % 5 == 0)
                    Destroy(panels[i].gameObject);
                else if (i % 7 == 0)
                    panels[i].transform.SetAsLastSibling();
                else if (i % 11 == 0)
                    panels[i].transform.SetAsFirstSibling();
            }
        }
        else if (frame == 3)
        {
            Report("after");
            Application.Quit();
        }
    }

    void Report(string when)
    {
        List<CanvasRenderer> drawn = new List<CanvasRenderer>();
        foreach (CanvasRenderer element in elements)
        {
            if (element != null)
                drawn.Add(element);
        }
        drawn.Sort((a, b) => a.absoluteDepth.CompareTo(b.absoluteDepth));
        bool contiguous = true;
        for (int i = 0; i < drawn.Count; ++i)
            contiguous &= drawn[i].absoluteDepth == i;
        Debug.Log(when + ": " + drawn.Count + " elements, depths contiguous " + contiguous);
        for (int line = 0; line * 50 < drawn.Count; ++line)
        {
            List<string> names = new List<string>();
            for (int i = line * 50; i < drawn.Count && i < line * 50 + 50; ++i)
                names.Add(drawn[i].name);
            Debug.Log(when + " " + line + ": " + string.Join(" ", names.ToArray()));
        }
    }
}
