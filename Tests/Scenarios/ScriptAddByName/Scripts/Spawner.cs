using TolvaEngine;

// Adds components of scripts that no scene places, by their class names, before any of them was
// ever added by type; and makes a scriptable object by its class name.
public class Spawner : MonoBehaviour
{
    void Start()
    {
        GameObject enemy = new GameObject("Enemy");
        Component health = enemy.AddComponent("Health");
        Debug.Log("added by name: " + health.GetType().FullName + " with " + ((Health)health).points + " points");
        Component patrol = enemy.AddComponent("Patrol");
        Debug.Log("added by name: " + patrol.GetType().FullName + " on " + patrol.gameObject.name);
        Debug.Log("nothing for an unknown name: " + (enemy.AddComponent("Nowhere") == null));
        ScriptableObject settings = ScriptableObject.CreateInstance("GameSettings");
        Debug.Log("made by name: " + settings.GetType().FullName + " level " + ((GameSettings)settings).level);
    }

    void Update()
    {
        Application.Quit();
    }
}
