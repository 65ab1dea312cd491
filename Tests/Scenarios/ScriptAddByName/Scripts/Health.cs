using TolvaEngine;

public class Health : MonoBehaviour
{
    public int points;

    void Awake()
    {
        points = 100;
        Debug.Log("Health awakes");
    }
}
