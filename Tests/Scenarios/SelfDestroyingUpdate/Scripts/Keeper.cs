using TolvaEngine;

// Logs its updates and quits in its fourth.
public class Keeper : MonoBehaviour
{
    int updates;

    void Update()
    {
        ++updates;
        Debug.Log("Keeper update " + updates);
        if (updates == 4)
            Application.Quit();
    }
}
