using TolvaEngine;

public interface IDamageable
{
    string TakeDamage(int amount);
}

public abstract class Mover : MonoBehaviour {}

public class Walker : Mover, IDamageable
{
    public string TakeDamage(int amount) { return "took " + amount; }
}
