#pragma once

#include "Runtime/Core/Callbacks/CallbackArray.h"

#include <mutex>

// A callback array that any thread registers into, unregisters from and invokes. Each call takes
// the array's lock; Invoke calls a copy of the entries taken under it, without the lock, so a
// callback may log or register itself again. A function unregistered while another thread's pass
// is under way may still be called once by that pass, never a slot being moved.
template <typename A, typename B, typename C, typename D>
class SharedCallbackArray4
{
public:
    typedef void (*Function)(A, B, C, D);

    void Register(Function function)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Callbacks.Register(function);
    }
    void Unregister(Function function)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Callbacks.Unregister(function);
    }
    bool IsRegistered(Function function) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Callbacks.IsRegistered(function);
    }
    void Invoke(A a, B b, C c, D d) const
    {
        CallbackArray4<A, B, C, D> callbacks;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (!m_Callbacks.AnyRegistered())
                return;
            callbacks = m_Callbacks;
        }
        callbacks.Invoke(a, b, c, d);
    }

private:
    mutable std::mutex         m_Mutex;
    CallbackArray4<A, B, C, D> m_Callbacks;
};
