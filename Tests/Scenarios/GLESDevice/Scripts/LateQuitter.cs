using TolvaEngine;

// Quits from its first frame's late update, once every script of the frame has run.
public class LateQuitter : MonoBehaviour
{
    void Start() { Debug.Log("LateQuitter starts"); }

    void LateUpdate()
    {
        Debug.Log("LateQuitter quits in its first late update");
        Application.Quit();
    }
}
