using System.Globalization;
using TolvaEngine;

// Reads a hand's world position again and again while its arm and the arm's parents move, scale
// and change places, each read right after the change.
public class PositionReads : MonoBehaviour
{
    static string F(float v) { return v.ToString("F3", CultureInfo.InvariantCulture); }
    static string V(Vector3 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")"; }

    void Start()
    {
        Transform root = transform;
        Transform arm = root.Find("Arm");
        Transform hand = root.Find("Arm/Hand");
        Transform other = GameObject.Find("Other").transform;
        Debug.Log("hand " + V(hand.position) + " again " + V(hand.position));
        root.position = new Vector3(2f, 0f, 0f);
        Debug.Log("root moved " + V(hand.position));
        arm.localScale = new Vector3(2f, 2f, 2f);
        Debug.Log("arm scaled " + V(hand.position));
        arm.SetParent(other, false);
        Debug.Log("arm under other " + V(hand.position) + " again " + V(hand.position));
        hand.localPosition = new Vector3(0f, 0f, 3f);
        Debug.Log("hand moved " + V(hand.position));
        other.position = new Vector3(0f, 0f, 0f);
        Debug.Log("other moved " + V(hand.position) + " arm " + V(arm.position));
        Application.Quit();
    }
}
