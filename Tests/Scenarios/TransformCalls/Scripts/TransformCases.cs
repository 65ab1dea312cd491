using System;
using System.Globalization;
using TolvaEngine;

// Placement, hierarchy, sibling order, space conversions and rotations of transforms as a script
// reaches them.
public class TransformCases : MonoBehaviour
{
    static string F(float v) { return v.ToString("F3", CultureInfo.InvariantCulture); }
    static string V(Vector3 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")"; }
    static string Q(Quaternion q) { return "(" + F(q.x) + ", " + F(q.y) + ", " + F(q.z) + ", " + F(q.w) + ")"; }
    static string N(Transform t) { return (object)t == null ? "none" : t.name; }

    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    void Start()
    {
        Transform root = transform;
        Transform first = root.Find("First");
        Transform second = root.Find("First/../Second");
        Transform leaf = root.Find("First/Leaf");
        Debug.Log("found " + N(first) + " " + N(second) + " " + N(leaf) + " itself " + N(root.Find("")) + " missing " + N(root.Find("Nope")));
        Debug.Log("positions " + V(root.position) + " " + V(first.position) + " " + V(leaf.position) + " local " + V(first.localPosition));
        Debug.Log("children " + root.childCount + " " + root.GetChildCount() + " first child " + N(root.GetChild(0)));
        Debug.Log("child 5: " + Raised(() => root.GetChild(5)));
        Debug.Log("child -1: " + Raised(() => root.GetChild(-1)));
        Debug.Log("root of leaf " + N(leaf.root) + " parent " + N(leaf.parent) + " root's parent " + N(root.parent));
        Debug.Log("IsChildOf " + leaf.IsChildOf(root) + " " + root.IsChildOf(leaf) + " " + leaf.IsChildOf(leaf));
        Debug.Log("IsChildOf null: " + Raised(() => leaf.IsChildOf(null)));
        Debug.Log("lossy scale " + V(second.lossyScale) + " local " + V(second.localScale));
        Debug.Log("points " + V(root.TransformPoint(new Vector3(1f, 0f, 0f))) + " " + V(root.InverseTransformPoint(new Vector3(2f, 2f, 3f))) +
                  " vector " + V(second.TransformVector(new Vector3(1f, 0f, 0f))) + " direction " + V(second.TransformDirection(new Vector3(1f, 0f, 0f))));

        Debug.Log("sibling " + second.GetSiblingIndex() + " root " + root.GetSiblingIndex());
        second.SetAsFirstSibling();
        Debug.Log("after first " + second.GetSiblingIndex() + " child 0 " + N(root.GetChild(0)));
        second.SetSiblingIndex(-1);
        Debug.Log("after -1 " + second.GetSiblingIndex() + " child 0 " + N(root.GetChild(0)));

        first.localEulerAngles = new Vector3(0f, 90f, 0f);
        Debug.Log("euler " + V(first.localEulerAngles) + " rotation " + Q(first.localRotation) + " leaf " + Q(leaf.rotation));
        Vector3 at = first.position;
        first.LookAt(new Vector3(at.x, at.y, at.z + 5f));
        Debug.Log("look along z " + Q(first.rotation));
        first.LookAt(first.position);
        Debug.Log("look at itself " + Q(first.rotation));
        first.RotateAround(new Vector3(0f, 1f, 0f), Mathf.PI / 2f);
        Debug.Log("rotated around y " + Q(first.rotation));

        leaf.SetParent(null);
        Debug.Log("leaf freed " + N(leaf.parent) + " " + V(leaf.position));
        leaf.SetParent(second, false);
        Debug.Log("leaf under second, local kept " + V(leaf.localPosition) + " world " + V(leaf.position));
        leaf.parent = first;
        Debug.Log("leaf under first, world kept " + V(leaf.position));

        root.hasChanged = false;
        Debug.Log("has changed " + root.hasChanged + " " + leaf.hasChanged);
        root.position = new Vector3(0f, 0f, 0f);
        Debug.Log("after a move " + root.hasChanged + " leaf " + V(leaf.position));

        root.DetachChildren();
        Debug.Log("detached " + root.childCount + " " + N(first.parent) + " " + V(first.position));

        TolvaEngine.Object.DestroyImmediate(leaf.gameObject);
        Debug.Log("destroyed transform: " + Raised(() => { Vector3 p = leaf.position; }));
        Application.Quit();
    }
}
