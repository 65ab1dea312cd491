using TolvaEngine;

// Destroys a component of its game object at its first update, and quits at its third.
public class Destroyer : MonoBehaviour
{
    public Victim victim;
    int frames;

    void Update()
    {
        ++frames;
        if (frames == 1)
        {
            Debug.Log("Destroyer destroys the victim");
            Destroy(victim);
        }
        else if (frames == 3)
        {
            Debug.Log("Destroyer quits");
            Application.Quit();
        }
    }
}
