using TolvaEngine;

// A script component under an abstract script class, with an interface, that games find
// components by.
public interface IDamageable
{
    string TakeDamage(int amount);
}

public abstract class Mover : MonoBehaviour {}

public class Walker : Mover, IDamageable
{
    public string TakeDamage(int amount) { return "took " + amount; }
}
