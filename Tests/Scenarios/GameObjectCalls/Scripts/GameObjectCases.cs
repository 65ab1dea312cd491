using System;
using TolvaEngine;

// Game objects made, tagged, layered, switched and given components by a script.
public class GameObjectCases : MonoBehaviour
{
    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    void Start()
    {
        GameObject made = new GameObject("Made");
        GameObject unnamed = new GameObject();
        Debug.Log("made " + made.name + " " + unnamed.name + " transform " + made.transform.name + " active " + made.activeSelf + " " + made.activeInHierarchy);
        Debug.Log("same wrapper " + ((object)GameObject.Find("Made") == (object)made));

        made.layer = 8;
        made.layer = 40;
        Debug.Log("layer " + made.layer);

        Debug.Log("tag " + made.tag + " compare " + made.CompareTag("Untagged"));
        made.tag = "Player";
        Debug.Log("tag " + made.tag + " compare " + made.CompareTag("Player") + " found " + (GameObject.FindWithTag("Player") == made));
        Debug.Log("undefined tag: " + Raised(() => made.tag = "Nope"));
        Debug.Log("odd tag: " + Raised(() => { string t = GameObject.Find("Odd").tag; }));

        GameObject child = new GameObject("Child");
        child.transform.SetParent(made.transform);
        made.SetActive(false);
        Debug.Log("inactive parent " + made.activeSelf + " " + made.activeInHierarchy + " child " + child.activeSelf + " " + child.activeInHierarchy);
        made.SetActive(true);

        Debug.Log("add unknown " + ((object)made.AddComponent("NoSuchClass") == null));
        Helper helper = made.AddComponent<Helper>();
        Debug.Log("helper on " + helper.gameObject.name + " " + (made.GetComponent(typeof(Helper)) == helper));
        Component byName = made.AddComponent("Helper");
        Debug.Log("by name " + (byName is Helper) + " " + made.GetComponents(typeof(Helper)).Length);
        Debug.Log("helper enabled " + helper.enabled + " " + helper.isActiveAndEnabled);
        helper.enabled = false;
        Debug.Log("helper disabled " + helper.enabled + " " + helper.isActiveAndEnabled);
        helper.enabled = true;
        made.SetActive(false);
        Debug.Log("helper on an inactive game object " + helper.enabled + " " + helper.isActiveAndEnabled);
        made.SetActive(true);
        GameObject withComponents = new GameObject("WithHelper", typeof(Helper));
        Debug.Log("constructed with " + withComponents.GetComponents(typeof(Helper)).Length);

        GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
        GameObject none = GameObject.CreatePrimitive((PrimitiveType)6);
        Debug.Log("primitive " + cube.name + " " + cube.activeSelf + " none " + ((object)none == null));

        foreach (string text in new string[] { "#FF000080", "red", "nonsense" })
        {
            Color32 c;
            bool parsed = ColorUtility.TryParseHtmlString(text, out c);
            Debug.Log("colour " + text + " " + parsed + " " + c.r + " " + c.g + " " + c.b + " " + c.a);
        }
        TolvaEngine.Object.DestroyImmediate(unnamed);
        Debug.Log("destroyed: " + Raised(() => { int l = unnamed.layer; }));
        Application.Quit();
    }
}
