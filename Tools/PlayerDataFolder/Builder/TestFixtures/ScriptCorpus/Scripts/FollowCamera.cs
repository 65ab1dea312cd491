using TolvaEngine;

// Keeps the camera behind and above its target, easing towards the place it should be.
public class FollowCamera : MonoBehaviour
{
    public Transform target;
    public Vector3 offset = new Vector3(0f, 3f, -6f);
    public float smoothTime = 0.3f;

    Vector3 velocity = Vector3.zero;

    void LateUpdate()
    {
        if (target == null)
            return;
        Vector3 wanted = target.position + target.rotation * offset;
        transform.position = Vector3.SmoothDamp(transform.position, wanted, ref velocity, smoothTime);
        transform.LookAt(target);
    }
}
