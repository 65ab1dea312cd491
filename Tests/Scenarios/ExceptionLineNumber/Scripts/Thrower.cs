using System;
using TolvaEngine;

// Throws an exception whose message holds a line number too long for one, then goes on.
public class Thrower : MonoBehaviour
{
    void Start()
    {
        throw new Exception("lookup failed (at cache.cs:99999999999)", new Exception("inner"));
    }

    void Update()
    {
        Debug.Log("Thrower goes on after the exception");
        Application.Quit();
    }
}
