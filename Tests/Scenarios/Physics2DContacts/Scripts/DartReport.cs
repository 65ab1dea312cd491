using TolvaEngine;

// A fast body crosses a trigger: it enters and leaves it.
public class DartReport : MonoBehaviour
{
    void Start() { GetComponent<Rigidbody2D>().velocity = new Vector2(10, 0); }

    void OnTriggerEnter2D(Collider2D other) { Debug.Log("Dart trigger enter " + other.name + " is trigger " + other.isTrigger); }

    void OnTriggerExit2D(Collider2D other) { Debug.Log("Dart trigger exit " + other.name); }

    void OnCollisionEnter2D(Collision2D collision) { Debug.Log("Dart collided with " + collision.collider.name); }
}
