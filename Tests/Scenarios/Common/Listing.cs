using System;
using System.Collections.Generic;

namespace ScenarioKit
{
// Lists of found components as "<count> [<name> ...]", and what an action raised.
public static class Listing
{
    public static string All<T>(IEnumerable<T> items, Func<object, string> name)
    {
        List<string> names = new List<string>();
        foreach (T item in items)
            names.Add(name(item));
        return names.Count + " [" + string.Join(" ", names.ToArray()) + "]";
    }

    public static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (ArgumentNullException e) { return e.GetType().Name + " " + e.ParamName; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }
}
}
