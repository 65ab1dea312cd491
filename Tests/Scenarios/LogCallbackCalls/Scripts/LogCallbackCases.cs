using System;
using System.Collections.Generic;
using System.Threading;
using TolvaEngine;

// The scripts' log handlers: main-thread messages reach logMessageReceived, every message (a
// worker thread's too) reaches logMessageReceivedThreaded on the thread that logs it, a handler's
// exception goes nowhere, and removed handlers hear nothing more.
public class LogCallbackCases : MonoBehaviour
{
    static readonly List<string> heard = new List<string>();
    static int mainThreadId;

    static void OnMain(string condition, string stackTrace, LogType type)
    {
        lock (heard) heard.Add("main [" + condition + "] " + type);
    }

    static void OnAny(string condition, string stackTrace, LogType type)
    {
        lock (heard) heard.Add("any [" + condition + "] " + type + " on main " + (Thread.CurrentThread.ManagedThreadId == mainThreadId));
    }

    static void Throwing(string condition, string stackTrace, LogType type)
    {
        throw new InvalidOperationException("a handler fails");
    }

    void Start()
    {
        mainThreadId = Thread.CurrentThread.ManagedThreadId;
        Application.logMessageReceived += OnMain;
        Application.logMessageReceivedThreaded += OnAny;
        Debug.LogWarning("first");
        Thread worker = new Thread(() => Debug.Log("from a worker"));
        worker.Start();
        worker.Join();
        Application.logMessageReceived -= OnMain;
        Application.logMessageReceivedThreaded -= OnAny;
        Debug.Log("after removal");

        Application.logMessageReceived += Throwing;
        Debug.Log("to a failing handler");
        Application.logMessageReceived -= Throwing;

        string[] copy;
        lock (heard) copy = heard.ToArray();
        foreach (string line in copy)
            Debug.Log("heard " + line);
        Debug.Log("heard " + copy.Length + " in all");
        Application.Quit();
    }
}
