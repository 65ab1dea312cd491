using System;
using System.Threading;
using TolvaEngine;

// The constant force's and the effectors' properties set and read back from a script: the
// engine's clamps, the 8-bit selections kept as set, the kinds' fixed answers, and the refusals
// of a destroyed component and of another thread.
public class EffectorCalls : MonoBehaviour
{
    static string F(float value) { return value.ToString("F4"); }

    static string Raised(Action call)
    {
        try { call(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message.Split('\n')[0] + "]"; }
    }

    static T Add<T>(string name) where T : Component { return new GameObject(name).AddComponent<T>(); }

    void Start()
    {
        PointEffector2D point = Add<PointEffector2D>("Point");
        point.forceMode = (EffectorForceMode2D)7;
        point.forceTarget = EffectorSelection2D.Collider;
        point.distanceScale = 0;
        Debug.Log("Point force mode " + (int)point.forceMode + " target " + point.forceTarget + " distance scale " + F(point.distanceScale) + " magnitude " + F(point.forceMagnitude));

        AreaEffector2D area = Add<AreaEffector2D>("Area");
        area.forceTarget = (EffectorSelection2D)257;
        area.forceAngle = 400;
        area.drag = -1;
        area.useGlobalAngle = true;
        Debug.Log("Area target " + (int)area.forceTarget + " angle " + F(area.forceAngle) + " drag " + F(area.drag) + " global " + area.useGlobalAngle);

        PlatformEffector2D platform = Add<PlatformEffector2D>("Platform");
        platform.surfaceArc = 400;
        platform.sideArc = -5;
        platform.useOneWayGrouping = true;
        Debug.Log("Platform arcs " + F(platform.surfaceArc) + " " + F(platform.sideArc) + " one way " + platform.useOneWay + " grouping " + platform.useOneWayGrouping);

        BuoyancyEffector2D fluid = Add<BuoyancyEffector2D>("Fluid");
        fluid.density = -3;
        fluid.flowAngle = -400;
        fluid.surfaceLevel = 2;
        Debug.Log("Fluid density " + F(fluid.density) + " flow angle " + F(fluid.flowAngle) + " surface " + F(fluid.surfaceLevel) + " drags " + F(fluid.linearDrag) + " " + F(fluid.angularDrag));

        SurfaceEffector2D belt = Add<SurfaceEffector2D>("Belt");
        belt.forceScale = 2;
        belt.speed = 2000000;
        belt.useBounce = false;
        Debug.Log("Belt force scale " + F(belt.forceScale) + " speed " + F(belt.speed) + " friction " + belt.useFriction + " bounce " + belt.useBounce);

        Debug.Log("Designed for triggers: area " + area.designedForTrigger + " fluid " + fluid.designedForTrigger + " point " + point.designedForTrigger +
                  " platform " + platform.designedForTrigger + " belt " + belt.designedForTrigger);
        Debug.Log("Designed for solids: platform " + platform.designedForNonTrigger + " belt " + belt.designedForNonTrigger + " area " + area.designedForNonTrigger +
                  " requires collider " + belt.requiresCollider);

        area.colliderMask = -1;
        point.colliderMask = 1 << 8;
        point.useColliderMask = false;
        Debug.Log("Masks " + area.colliderMask + " " + point.colliderMask + " in use " + area.useColliderMask + " " + point.useColliderMask);

        ConstantForce2D force = Add<ConstantForce2D>("Force");
        force.force = new Vector2(1, float.NaN);
        force.relativeForce = new Vector2(-2, 3);
        force.torque = 90;
        Debug.Log("Constant force x " + F(force.force.x) + " y is NaN " + float.IsNaN(force.force.y) + " relative " + force.relativeForce + " torque " + F(force.torque));

        PhysicsMaterial2D material = new PhysicsMaterial2D("Bouncy");
        material.bounciness = -1;
        material.friction = 200000;
        Debug.Log("Material bounciness " + F(material.bounciness) + " friction " + F(material.friction));

        string worker = null;
        Thread thread = new Thread(() => { worker = Raised(() => area.forceMagnitude = 3); });
        thread.Start();
        thread.Join();
        Debug.Log("thread set_forceMagnitude: " + worker + " magnitude " + F(area.forceMagnitude));

        DestroyImmediate(point);
        Debug.Log("Destroyed get_forceMode: " + Raised(() => { EffectorForceMode2D mode = point.forceMode; }));
        Debug.Log("Destroyed set_colliderMask: " + Raised(() => point.colliderMask = 0));
        Application.Quit();
    }
}
