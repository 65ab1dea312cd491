using TolvaEngine;

// Counts the clip events that reach its game object.
public class EventCounter : MonoBehaviour
{
    public int middles;
    public int ends;

    void OnMiddle() { middles++; }
    void OnEnd() { ends++; }
}
