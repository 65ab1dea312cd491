using TolvaEngine;

// Says whether the game object whose Transform was lost is in the scene, and quits.
public class Survivor : MonoBehaviour
{
    void Start()
    {
        Debug.Log("Lost found " + (GameObject.Find("Lost") != null) + ", rigid bodies " + FindObjectsOfType<Rigidbody>().Length);
        Application.Quit();
    }
}
