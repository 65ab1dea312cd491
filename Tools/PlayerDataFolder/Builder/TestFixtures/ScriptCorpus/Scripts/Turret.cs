using TolvaEngine;

// Turns towards its target at a limited speed and fires once it points at it.
public class Turret : MonoBehaviour
{
    public Transform target;
    public Projectile projectile;
    public float turnSpeed = 120f;      // degrees a second
    public float range = 15f;
    public float fireAngle = 5f;
    public float reload = 0.8f;

    float nextShot;

    void Update()
    {
        if (target == null)
            return;
        Vector3 toTarget = target.position - transform.position;
        if (toTarget.magnitude > range)
            return;
        Quaternion aim = Quaternion.LookRotation(toTarget, Vector3.up);
        transform.rotation = Quaternion.RotateTowards(transform.rotation, aim, turnSpeed * Time.deltaTime);
        if (Vector3.Angle(transform.forward, toTarget) < fireAngle && Time.time >= nextShot)
        {
            nextShot = Time.time + reload;
            Fire();
        }
    }

    void Fire()
    {
        if (projectile == null)
            return;
        Vector3 muzzle = transform.position + transform.forward * 1.2f;
        Projectile shot = Instantiate(projectile, muzzle, transform.rotation);
        shot.velocity = transform.forward * shot.speed;
    }
}
