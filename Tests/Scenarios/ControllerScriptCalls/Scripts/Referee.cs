using System;
using TolvaEngine;

// Reads and writes the script calls of a character controller that does not move (Settings), a
// constant force and a cloth on the built-in quad (4 vertices, the last two fixed by a
// maxDistance of 0); the walkers walk meanwhile, and the climber ends the game.
public class Referee : MonoBehaviour
{
    static string F(float value) { return value.ToString("F2"); }
    static string V(Vector3 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")"; }

    Cloth sheet;

    // Faded out at once as the game starts: off by its next late update.
    void Awake()
    {
        sheet = GameObject.Find("Sheet").GetComponent<Cloth>();
        sheet.SetEnabledFading(false, 0.0f);
    }

    void Start()
    {
        ReadController(GameObject.Find("Settings").GetComponent<CharacterController>());
        ReadForce(GameObject.Find("Pushed").GetComponent<ConstantForce>());
        ReadCloth(sheet);
    }

    void OnApplicationQuit()
    {
        Debug.Log("Faded out cloth enabled " + sheet.enabled);
    }

    void ReadController(CharacterController c)
    {
        Debug.Log("Loaded radius " + F(c.radius) + " height " + F(c.height) + " center " + V(c.center) + " slope " + F(c.slopeLimit) +
                  " step " + F(c.stepOffset) + " skin " + F(c.skinWidth) + " detects " + c.detectCollisions);
        Debug.Log("Unmoved grounded " + c.isGrounded + " flags " + (c.collisionFlags == CollisionFlags.None) + " velocity " + V(c.velocity));
        c.radius = 0.4f;
        c.height = 3.0f;
        c.center = new Vector3(0.0f, 1.5f, 0.0f);
        c.slopeLimit = 30.0f;
        c.skinWidth = 0.1f;
        c.stepOffset = 0.5f;
        c.detectCollisions = false;
        Debug.Log("Set radius " + F(c.radius) + " height " + F(c.height) + " center " + V(c.center) + " slope " + F(c.slopeLimit) +
                  " step " + F(c.stepOffset) + " skin " + F(c.skinWidth) + " detects " + c.detectCollisions);
        c.stepOffset = -1.0f;
        Debug.Log("Negative step became " + F(c.stepOffset));
    }

    void ReadForce(ConstantForce f)
    {
        f.relativeForce = new Vector3(1, 2, 3);
        f.torque = new Vector3(4, 5, 6);
        f.relativeTorque = new Vector3(7, 8, 9);
        Debug.Log("Force " + V(f.force) + " relative " + V(f.relativeForce) + " torque " + V(f.torque) + " relative " + V(f.relativeTorque));
    }

    void ReadCloth(Cloth cloth)
    {
        ClothSkinningCoefficient[] loaded = cloth.coefficients;
        Debug.Log("Coefficients " + loaded.Length + " first free " + (loaded[0].maxDistance > 1e30f) + " last fixed " + (loaded[3].maxDistance == 0.0f));
        try
        {
            cloth.coefficients = new ClothSkinningCoefficient[5];
            Debug.Log("Five coefficients taken");
        }
        catch (ArgumentException e)
        {
            Debug.Log("Five coefficients refused: " + e.Message);
        }
        Debug.Log("Kept " + cloth.coefficients.Length + " last fixed " + (cloth.coefficients[3].maxDistance == 0.0f));
        loaded[0].maxDistance = 0.25f;
        cloth.coefficients = loaded;
        Debug.Log("First max distance " + F(cloth.coefficients[0].maxDistance));
        Debug.Log("Vertices " + cloth.vertices.Length + " normals " + cloth.normals.Length);

        cloth.damping = 0.3f;
        cloth.friction = 0.7f;
        cloth.bendingStiffness = 0.2f;
        cloth.stretchingStiffness = 0.9f;
        cloth.sleepThreshold = 0.2f;
        cloth.collisionMassScale = 0.5f;
        cloth.worldVelocityScale = 0.4f;
        cloth.worldAccelerationScale = 0.6f;
        cloth.externalAcceleration = new Vector3(1, 2, 3);
        cloth.randomAcceleration = new Vector3(0, 0, 4);
        cloth.useGravity = false;
        cloth.useContinuousCollision = true;
        cloth.useVirtualParticles = true;
        cloth.solverFrequency = 120;
        cloth.selfCollision = true;
        Debug.Log("Cloth damping " + F(cloth.damping) + " friction " + F(cloth.friction) + " bending " + F(cloth.bendingStiffness) +
                  " stretching " + F(cloth.stretchingStiffness) + " sleep " + F(cloth.sleepThreshold) + " mass scale " +
                  F(cloth.collisionMassScale) + " world velocity " + F(cloth.worldVelocityScale) + " world acceleration " +
                  F(cloth.worldAccelerationScale));
        Debug.Log("Cloth external " + V(cloth.externalAcceleration) + " random " + V(cloth.randomAcceleration) + " gravity " +
                  cloth.useGravity + " continuous " + cloth.useContinuousCollision + " virtual " + cloth.useVirtualParticles +
                  " frequency " + cloth.solverFrequency + " self collision " + cloth.selfCollision + " enabled " + cloth.enabled);
        cloth.solverFrequency = 0;
        Debug.Log("Frequency 0 became " + cloth.solverFrequency);

        cloth.capsuleColliders = new CapsuleCollider[] { null };
        cloth.sphereColliders = new ClothSphereColliderPair[] { new ClothSphereColliderPair(null, null) };
        Debug.Log("Capsules " + cloth.capsuleColliders.Length + " null " + (cloth.capsuleColliders[0] == null) + " sphere pairs " +
                  cloth.sphereColliders.Length);
        try
        {
            cloth.capsuleColliders = null;
        }
        catch (NullReferenceException e)
        {
            Debug.Log("No capsule array: " + e.Message);
        }
        cloth.ClearTransformMotion();
        cloth.SetEnabledFading(true, 0.5f);
        cloth.enabled = false;
        Debug.Log("Sheet switched off, enabled " + cloth.enabled);
    }
}
