using System;
using System.Globalization;
using TolvaEngine;

// Keys by code and by name, mouse buttons, axes, touches and the input method as a script reaches
// them in a player that receives no input.
public class InputCases : MonoBehaviour
{
    static string F(float v) { return v.ToString("F1", CultureInfo.InvariantCulture); }

    static string Raised(Func<object> call)
    {
        try { return "gives " + call(); }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    void Start()
    {
        Debug.Log("key 0: " + Raised(() => Input.GetKey(KeyCode.None)));
        Debug.Log("key 569: " + Raised(() => Input.GetKey((KeyCode)569)));
        Debug.Log("key -1: " + Raised(() => Input.GetKey((KeyCode)(-1))));
        Debug.Log("key down 570: " + Raised(() => Input.GetKeyDown((KeyCode)570)));
        Debug.Log("key up space: " + Raised(() => Input.GetKeyUp(KeyCode.Space)));
        Debug.Log("key named space: " + Raised(() => Input.GetKey("space")));
        Debug.Log("key named left shift: " + Raised(() => Input.GetKeyDown("left shift")));
        Debug.Log("key named Space: " + Raised(() => Input.GetKeyUp("Space")));
        Debug.Log("key named empty: " + Raised(() => Input.GetKey("")));
        Debug.Log("mouse 0: " + Raised(() => Input.GetMouseButton(0)) + " down " + Raised(() => Input.GetMouseButtonDown(6)));
        Debug.Log("mouse 7: " + Raised(() => Input.GetMouseButtonUp(7)));
        Debug.Log("mouse -1: " + Raised(() => Input.GetMouseButton(-1)));
        Debug.Log("axis Horizontal " + F(Input.GetAxis("Horizontal")) + " raw " + F(Input.GetAxisRaw("Horizontal")) + " unknown " + F(Input.GetAxis("No Such Axis")));
        Debug.Log("button Fire1 " + Input.GetButton("Fire1") + " " + Input.GetButtonDown("Fire1") + " " + Input.GetButtonUp("Fire1") + " unknown " + Input.GetButton("No Such Button"));
        Vector3 mouse = Input.mousePosition;
        Debug.Log("mouse z " + F(mouse.z) + " any key " + Input.anyKey + " " + Input.anyKeyDown + " typed [" + Input.inputString + "]");
        Debug.Log("touches " + Input.touchCount + " touch 0: " + Raised(() => Input.GetTouch(0)) + " touch -1: " + Raised(() => Input.GetTouch(-1)));
        Debug.Log("acceleration event 0: " + Raised(() => Input.GetAccelerationEvent(0)) + " count " + Input.accelerationEventCount);
        Vector3 a = Input.acceleration;
        Debug.Log("sensors " + F(a.x) + " " + F(a.y) + " " + F(a.z) + " gyro " + Input.isGyroAvailable + " orientation " + Input.deviceOrientation);
        Gyroscope gyro = Input.gyro;
        gyro.enabled = true;
        gyro.updateInterval = 0.5f;
        Quaternion attitude = gyro.attitude;
        Debug.Log("gyroscope " + F(gyro.rotationRate.x) + " " + F(gyro.rotationRateUnbiased.y) + " " + F(gyro.gravity.z) + " " + F(gyro.userAcceleration.x) +
                  " attitude " + F(attitude.x) + " " + F(attitude.y) + " " + F(attitude.z) + " " + F(attitude.w) +
                  " enabled " + gyro.enabled + " interval " + F(gyro.updateInterval));
        LocationService location = Input.location;
        location.Start();
        LocationInfo last = location.lastData;
        Debug.Log("location by user " + location.isEnabledByUser + " status " + location.status + " last " + F(last.latitude) + " " + F(last.longitude) + " " + last.timestamp);
        location.Stop();
        Compass compass = Input.compass;
        compass.enabled = true;
        Debug.Log("compass " + F(compass.magneticHeading) + " " + F(compass.trueHeading) + " " + F(compass.headingAccuracy) + " " + F(compass.rawVector.y) +
                  " " + compass.timestamp + " enabled " + compass.enabled);
        Debug.Log("joysticks " + Input.GetJoystickNames().Length);
        Input.compensateSensors = true;
        Input.backButtonLeavesApp = true;
        Debug.Log("platform switches stay off " + Input.compensateSensors + " " + Input.backButtonLeavesApp + " pressure " + Input.touchPressureSupported + " stylus " + Input.stylusTouchSupported);

        Input.imeCompositionMode = 2;
        Vector2 cursor;
        cursor.x = 12f;
        cursor.y = 34f;
        Input.compositionCursorPos = cursor;
        Vector2 back = Input.compositionCursorPos;
        Debug.Log("ime mode " + Input.imeCompositionMode + " cursor " + F(back.x) + " " + F(back.y) + " selected " + Input.imeIsSelected + " composing [" + Input.compositionString + "]");
        bool simulated = Input.simulateMouseWithTouches;
        Input.simulateMouseWithTouches = !simulated;
        bool eat = Input.eatKeyPressOnTextFieldFocus;
        Input.eatKeyPressOnTextFieldFocus = !eat;
        Debug.Log("flags flip " + (Input.simulateMouseWithTouches != simulated) + " " + (Input.eatKeyPressOnTextFieldFocus != eat));
        Input.ResetInputAxes();
        Debug.Log("after reset " + F(Input.GetAxis("Horizontal")) + " " + Input.anyKey);
        Application.Quit();
    }
}
