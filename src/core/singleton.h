// The template behind every process-wide service: one instance per class,
// created on first use by Instance().
#pragma once

#include <wx/debug.h>

template <class T> class CSingleton
{
public:
    static T* Instance()
    {
        if (m_SingletonInstance == nullptr)
            m_SingletonInstance = new T;
        wxASSERT_MSG(nullptr != m_SingletonInstance, "nullptr!=m_SingletonInstance");
        return m_SingletonInstance;
    }

    // Whether the service exists now, without creating it.
    static bool HasInstance() { return m_SingletonInstance != nullptr; }

protected:
    CSingleton() = default;

    // Deleting the service resets the pointer, so that a later Instance() call
    // creates a fresh object instead of handing out a dangling one.
    virtual ~CSingleton()
    {
        if (static_cast<CSingleton<T>*>(m_SingletonInstance) == this)
            m_SingletonInstance = nullptr;
    }

    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

    static inline T* m_SingletonInstance = nullptr;
};
