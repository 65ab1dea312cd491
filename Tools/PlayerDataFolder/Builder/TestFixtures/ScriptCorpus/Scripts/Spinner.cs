using TolvaEngine;

// Turns about the world's up axis and wobbles about its own.
public class Spinner : MonoBehaviour
{
    public float degreesPerSecond = 90f;
    public float wobble = 10f;

    void Update()
    {
        transform.Rotate(Vector3.up, degreesPerSecond * Time.deltaTime, Space.World);
        float tilt = Mathf.Sin(Time.time * 2f) * wobble;
        Vector3 angles = transform.localEulerAngles;
        transform.localRotation = Quaternion.Euler(tilt, angles.y, 0f);
    }
}
