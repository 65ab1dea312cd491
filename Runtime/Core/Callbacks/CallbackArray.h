#pragma once

// Fixed arrays of plain function pointers that other code registers into and one owner invokes,
// in registration order. Registering the same function twice stores (and calls) it twice.

// Logs that an array is full.
void ReportCallbackArrayFull();

template <typename Function>
class CallbackArrayBase
{
public:
    enum { kMaxCallback = 64 };

    CallbackArrayBase() { Clear(); }

    // Appends the function; when full, logs an error and ignores it.
    void Register(Function function);
    // Removes the first entry equal to the function, moving later ones down; nothing when absent.
    void Unregister(Function function);
    // True when a live entry equals the function.
    bool IsRegistered(Function function) const;
    // True when the count is not zero.
    bool AnyRegistered() const { return m_Count != 0; }
    // Clears every entry and the count.
    void Clear();
    // The number of live entries.
    unsigned GetCount() const { return m_Count; }

protected:
    // Calls every live entry; the count is read again after each call, so a function registered
    // meanwhile runs in the same pass, and one that unregisters itself makes the next one skipped.
    template <typename... Args>
    void InvokeAll(Args&&... args) const
    {
        for (unsigned i = 0; i < m_Count; ++i)
            m_Callbacks[i](args...);
    }

private:
    Function m_Callbacks[kMaxCallback];
    unsigned m_Count;
};

template <typename Function>
void CallbackArrayBase<Function>::Register(Function function)
{
    if (m_Count >= kMaxCallback)
    {
        ReportCallbackArrayFull();
        return;
    }
    m_Callbacks[m_Count++] = function;
}

template <typename Function>
void CallbackArrayBase<Function>::Unregister(Function function)
{
    for (unsigned i = 0; i < m_Count; ++i)
    {
        if (m_Callbacks[i] != function)
            continue;
        for (unsigned j = i + 1; j < m_Count; ++j)
            m_Callbacks[j - 1] = m_Callbacks[j];
        m_Callbacks[--m_Count] = nullptr;
        return;
    }
}

template <typename Function>
bool CallbackArrayBase<Function>::IsRegistered(Function function) const
{
    for (unsigned i = 0; i < m_Count; ++i)
    {
        if (m_Callbacks[i] == function)
            return true;
    }
    return false;
}

template <typename Function>
void CallbackArrayBase<Function>::Clear()
{
    for (Function& callback : m_Callbacks)
        callback = nullptr;
    m_Count = 0;
}

// Functions without arguments.
class CallbackArray : public CallbackArrayBase<void (*)()>
{
public:
    void Invoke() const { InvokeAll(); }
};

template <typename A>
class CallbackArray1 : public CallbackArrayBase<void (*)(A)>
{
public:
    void Invoke(A a) const { this->InvokeAll(a); }
};

template <typename A, typename B>
class CallbackArray2 : public CallbackArrayBase<void (*)(A, B)>
{
public:
    void Invoke(A a, B b) const { this->InvokeAll(a, b); }
};

template <typename A, typename B, typename C>
class CallbackArray3 : public CallbackArrayBase<void (*)(A, B, C)>
{
public:
    void Invoke(A a, B b, C c) const { this->InvokeAll(a, b, c); }
};

template <typename A, typename B, typename C, typename D>
class CallbackArray4 : public CallbackArrayBase<void (*)(A, B, C, D)>
{
public:
    void Invoke(A a, B b, C c, D d) const { this->InvokeAll(a, b, c, d); }
};
