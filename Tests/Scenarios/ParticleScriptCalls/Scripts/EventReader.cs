using System.Collections.Generic;
using TolvaEngine;

// On the raining system: for every "OnParticleCollision" it receives, reads the collision events
// of the game object hit and keeps what it read by that object's name.
public class EventReader : MonoBehaviour
{
    public static readonly Dictionary<string, string> read = new Dictionary<string, string>();

    void OnParticleCollision(GameObject other)
    {
        ParticleSystem system = GetComponent<ParticleSystem>();
        int safe = system.GetSafeCollisionEventSize();
        ParticleCollisionEvent[] events = new ParticleCollisionEvent[safe + 4];
        int count = system.GetCollisionEvents(other, events);
        string colliders = "";
        for (int i = 0; i < count; ++i)
            colliders += " " + events[i].colliderComponent.name + " normal " + events[i].normal.ToString("F1");
        read[other.name] = count + " of " + safe + colliders;
    }
}
