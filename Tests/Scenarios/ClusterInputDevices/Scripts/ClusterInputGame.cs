using System;
using TolvaEngine;

// A game reading a device server's joystick, button pad and tracked rig through cluster inputs
// it adds, beside a project input without a server and one the game sets itself.
public class ClusterInputGame : MonoBehaviour
{
    void Start()
    {
        string server = Environment.GetEnvironmentVariable("CLUSTER_INPUT_SERVER");
        Debug.Log("add Stick " + ClusterInput.AddInput("Stick", "Joy", server, 1, ClusterInputType.Axis));
        Debug.Log("add Far " + ClusterInput.AddInput("Far", "Joy", server, 31, ClusterInputType.Axis));
        Debug.Log("add Fire " + ClusterInput.AddInput("Fire", "Pad", server, 3, ClusterInputType.Button));
        Debug.Log("add Head " + ClusterInput.AddInput("Head", "Rig", server, 1, ClusterInputType.Tracker));
        Debug.Log("add Custom " + ClusterInput.AddInput("Custom", "", "", 0, ClusterInputType.CustomProvidedInput));
        Debug.Log("add Fire again " + ClusterInput.AddInput("Fire", "Pad", server, 3, ClusterInputType.Button));
        Debug.Log("add Project " + ClusterInput.AddInput("Project", "Joy", server, 0, ClusterInputType.Axis));
        Debug.Log("edit Project " + ClusterInput.EditInput("Project", "Joy", server, 0, ClusterInputType.Axis));
        Debug.Log("edit Nobody " + ClusterInput.EditInput("Nobody", "Joy", server, 0, ClusterInputType.Axis));
        ClusterInput.SetAxis("Stick", 5);
        ClusterInput.SetAxis("Custom", 0.5f);
        ClusterInput.SetButton("Custom", true);
        ClusterInput.SetTrackerPosition("Custom", new Vector3(4, 5, 6));
        Debug.Log("custom " + F(ClusterInput.GetAxis("Custom")) + " " + ClusterInput.GetButton("Custom") + " " + V(ClusterInput.GetTrackerPosition("Custom")));
        Debug.Log("unknown " + F(ClusterInput.GetAxis("Nobody")) + " " + ClusterInput.GetButton("Nobody") + " " + Q(ClusterInput.GetTrackerRotation("Nobody")));
    }

    void Update()
    {
        if (Time.realtimeSinceStartup > 100)
        {
            Debug.Log("gave up");
            Application.Quit();
            return;
        }
        if (!ClusterInput.CheckConnectionToServer("Fire") || !ClusterInput.GetButton("Fire") || ClusterInput.GetAxis("Far") == 0
            || ClusterInput.GetTrackerRotation("Head").w == 0)
            return;
        Debug.Log("connected " + ClusterInput.CheckConnectionToServer("Stick") + " " + ClusterInput.CheckConnectionToServer("Head")
                  + ", project " + ClusterInput.CheckConnectionToServer("Project"));
        Debug.Log("Stick " + F(ClusterInput.GetAxis("Stick")) + " Far " + F(ClusterInput.GetAxis("Far")) + " Project " + F(ClusterInput.GetAxis("Project")));
        Debug.Log("Fire " + ClusterInput.GetButton("Fire"));
        Debug.Log("Head " + V(ClusterInput.GetTrackerPosition("Head")) + " " + Q(ClusterInput.GetTrackerRotation("Head")));
        Application.Quit();
    }

    static string F(float value) { return value.ToString("F2", System.Globalization.CultureInfo.InvariantCulture); }
    static string V(Vector3 v) { return F(v.x) + " " + F(v.y) + " " + F(v.z); }
    static string Q(Quaternion q) { return F(q.x) + " " + F(q.y) + " " + F(q.z) + " " + F(q.w); }
}
