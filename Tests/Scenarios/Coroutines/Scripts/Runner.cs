using System.Collections;
using TolvaEngine;

// A coroutine that waits a frame and a time, finds a component by its type, destroys a game
// object's component and throws, and the game goes on.
public class Runner : MonoBehaviour
{
    public Helper doomed;
    bool thrown;

    IEnumerator Start()
    {
        Debug.Log("Runner starts its coroutine");
        yield return null;
        yield return new WaitForSeconds(0.1f);
        Helper helper = GetComponent<Helper>();
        Debug.Log("Runner waited and found " + (helper != null ? helper.word : "nothing"));
        Destroy(doomed);
        yield return null;
        thrown = true;
        throw new System.InvalidOperationException("thrown on purpose");
    }

    void Update()
    {
        if (thrown)
        {
            Debug.Log("Runner goes on after the exception");
            Application.Quit();
        }
    }
}
