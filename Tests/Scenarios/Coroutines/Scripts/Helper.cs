using TolvaEngine;

public class Helper : MonoBehaviour
{
    public string word;

    void OnDestroy() { Debug.Log("Helper " + word + " destroyed"); }
}
