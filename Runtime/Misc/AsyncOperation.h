#pragma once

// The reference-counted base of the operations handed to scripts. Created with one reference
// (the creator's); Release at zero destroys it through the virtual destructor. Main thread only.
// Operations are allocated with TOLVA_NEW under kMemDefault.

class AsyncOperation
{
public:
    // The script-side continuation: run once when the operation completes.
    typedef void (*CompletionCallback)(AsyncOperation* operation, void* userData);

    AsyncOperation() : m_References(1), m_Callback(nullptr), m_CallbackData(nullptr) {}
    virtual ~AsyncOperation() {}
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool IsDone() = 0;        // whether the operation has completed
    virtual float GetProgress() = 0;  // 0 to 1

    void Retain() { ++m_References; } // adds a reference
    void Release();                   // drops a reference; destroys the operation at zero
    int GetReferenceCount() const { return m_References; } // references held

    // Sets the continuation (replacing one not yet run).
    void SetCompletionCallback(CompletionCallback callback, void* userData) { m_Callback = callback, m_CallbackData = userData; }
    // Runs the continuation once and clears it; nothing when none is set.
    void InvokeCompletionCallbacks();

private:
    int m_References;
    CompletionCallback m_Callback;
    void* m_CallbackData;
};
