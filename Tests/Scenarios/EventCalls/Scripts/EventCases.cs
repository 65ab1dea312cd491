using System;
using System.Globalization;
using TolvaEngine;

// GUI input events as a script makes, copies and reads them outside OnGUI, in a player that
// receives no input.
public class EventCases : MonoBehaviour
{
    static string F(float v) { return v.ToString("F1", CultureInfo.InvariantCulture); }

    static string Raised(Func<object> call)
    {
        try { return "gives " + call(); }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    void Start()
    {
        Event e = new Event();
        Debug.Log("new " + e.rawType + " " + e.type + " display " + e.displayIndex + " queued " + Event.GetEventCount() + " name [" + e.commandName + "]");

        e.type = EventType.KeyDown;
        e.character = 'a';
        e.keyCode = KeyCode.A;
        e.modifiers = EventModifiers.Shift | EventModifiers.Control;
        Debug.Log("key " + e.type + " raw " + e.rawType + " char " + (int)e.character + " code " + e.keyCode + " shift " + e.shift + " alt " + e.alt + " isKey " + e.isKey);
        e.alt = true;
        e.shift = false;
        Debug.Log("modifiers " + (int)e.modifiers);

        e.mousePosition = new Vector2(12.5f, 30f);
        e.delta = new Vector2(1f, -2f);
        e.button = 2;
        e.clickCount = 2;
        e.pressure = 0.5f;
        Debug.Log("mouse " + F(e.mousePosition.x) + " " + F(e.mousePosition.y) + " delta " + F(e.delta.x) + " " + F(e.delta.y) + " button " + e.button + " clicks " + e.clickCount + " pressure " + F(e.pressure));

        e.commandName = "Copy";
        Event copy = new Event(e);
        e.commandName = null;
        Debug.Log("copy [" + copy.commandName + "] source [" + e.commandName + "] copy type " + copy.type + " char " + (int)copy.character);
        copy.Use();
        Debug.Log("used " + copy.type + " raw " + copy.rawType + " for a control " + copy.GetTypeForControl(5) + " source " + e.type);

        // Outside OnGUI no clip holds the mouse: presses read Ignore, drags pass.
        copy.type = EventType.MouseDown;
        Debug.Log("mouse down " + copy.type + " raw " + copy.rawType);
        copy.type = EventType.MouseDrag;
        Debug.Log("mouse drag " + copy.type);

        Event popped = new Event();
        popped.type = EventType.MouseUp;
        Debug.Log("pop " + Event.PopEvent(popped) + " left " + popped.rawType);

        foreach (int display in new[] { 7, 8, -1, int.MinValue })
        {
            e.displayIndex = display;
            Debug.Log("display " + display + ": " + e.type + " raw " + e.rawType + " for a control " + e.GetTypeForControl(1));
        }

        Event.current = e;
        e.displayIndex = 3;
        Event.current = e;
        Debug.Log("current is the event " + (Event.current == e));

        Debug.Log("copy of null: " + Raised(() => new Event(null)));
        Debug.Log("pop into null: " + Raised(() => Event.PopEvent(null)));
        Application.Quit();
    }
}
