using System.Collections.Generic;
using TolvaEngine;

// An overlay canvas "Menu" holds, in this order, an element Head, 300 nested canvases N0..N299
// with one element E0..E299 each, and an element Tail. Once the first frame is drawn, the second
// frame logs every element by absolute depth, then in that one frame destroys each nested canvas
// whose number is a multiple of 5, makes each other one whose number is a multiple of 7 the
// Menu's last child and each other one whose number is a multiple of 11 its first child, in
// rising numbers. The third frame logs the elements left by depth again, then in that one frame
// goes through the nested canvases left in rising numbers: a multiple of 6 is disabled and
// enabled again at once, any other multiple of 4 is disabled, any other multiple of 9 becomes
// N1's last child and any other multiple of 13 N2's last child; then N2 is destroyed with what it
// holds. The fourth frame logs the elements by depth once more and quits. Each log says how many
// elements are drawn, whether their depths run 0 .. count - 1 without a gap and how many left are
// not drawn (depth -1), then the names of those drawn, 50 to a line.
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
            for (int i = 0; i < kPanels; ++i)
            {
                if (panels[i] == null)
                    continue;
                if (i % 6 == 0)
                {
                    panels[i].enabled = false;
                    panels[i].enabled = true;
                }
                else if (i % 4 == 0)
                    panels[i].enabled = false;
                else if (i % 9 == 0)
                    panels[i].transform.SetParent(panels[1].transform, false);
                else if (i % 13 == 0)
                    panels[i].transform.SetParent(panels[2].transform, false);
            }
            Destroy(panels[2].gameObject);
        }
        else if (frame == 4)
        {
            Report("rejoined");
            Application.Quit();
        }
    }

    void Report(string when)
    {
        List<CanvasRenderer> drawn = new List<CanvasRenderer>();
        int hidden = 0;
        foreach (CanvasRenderer element in elements)
        {
            if (element == null)
                continue;
            if (element.absoluteDepth < 0)
                hidden++;
            else
                drawn.Add(element);
        }
        drawn.Sort((a, b) => a.absoluteDepth.CompareTo(b.absoluteDepth));
        bool contiguous = true;
        for (int i = 0; i < drawn.Count; ++i)
            contiguous &= drawn[i].absoluteDepth == i;
        Debug.Log(when + ": " + drawn.Count + " elements, depths contiguous " + contiguous + ", not drawn " + hidden);
        for (int line = 0; line * 50 < drawn.Count; ++line)
        {
            List<string> names = new List<string>();
            for (int i = line * 50; i < drawn.Count && i < line * 50 + 50; ++i)
                names.Add(drawn[i].name);
            Debug.Log(when + " " + line + ": " + string.Join(" ", names.ToArray()));
        }
    }
}
