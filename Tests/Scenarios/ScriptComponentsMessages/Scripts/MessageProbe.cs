using TolvaEngine;

// SendMessage, SendMessageUpwards and BroadcastMessage of a component and of a game object, with
// and without a value and a receiver option.
public class MessageProbe : MonoBehaviour
{
    public GameObject kid;

    void Start()
    {
        SendMessage("Hear", "the component");
        SendMessageUpwards("Hear", "below", SendMessageOptions.DontRequireReceiver);
        BroadcastMessage("Ping", SendMessageOptions.DontRequireReceiver);
        gameObject.SendMessage("Ping");
        gameObject.SendMessageUpwards("Ping", SendMessageOptions.RequireReceiver);
        gameObject.BroadcastMessage("Hear", "the game object", SendMessageOptions.RequireReceiver);
        SendMessage("NoSuchMethod", SendMessageOptions.RequireReceiver);
        gameObject.BroadcastMessage("NoSuchMethod", 3, SendMessageOptions.DontRequireReceiver);
        Debug.Log("no receiver reported nothing");
        kid.SetActive(false);
        BroadcastMessage("Hear", "with the kid off");
        kid.SendMessage("Hear", "while off");
        Debug.Log("done");
        Application.Quit();
    }
}
