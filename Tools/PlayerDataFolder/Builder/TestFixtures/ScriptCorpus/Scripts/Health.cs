using TolvaEngine;

// Hit points that damage takes and healing gives back, never below zero nor above the maximum;
// at zero the object is told it died and goes away.
public class Health : MonoBehaviour
{
    public int maximum = 100;
    public int current;

    public bool IsDead { get { return current <= 0; } }
    public float Fraction { get { return (float)current / maximum; } }

    void Awake()
    {
        current = maximum;
    }

    public void TakeDamage(int amount)
    {
        if (IsDead)
            return;
        current = Mathf.Clamp(current - amount, 0, maximum);
        if (IsDead)
        {
            SendMessage("OnDied", SendMessageOptions.DontRequireReceiver);
            Destroy(gameObject, 0.5f);
        }
    }

    public void Heal(int amount)
    {
        current = Mathf.Min(current + Mathf.Abs(amount), maximum);
    }
}
