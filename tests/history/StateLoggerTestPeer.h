// Reaches into StateLogger where a test must hold the writer thread back or
// look at what the logger keeps to itself.
#pragma once

#include <mutex>

#include "StateLogger.h"

class StateLoggerTestPeer
{
public:
    // While the returned lock lives the writer thread cannot take a request
    // (requests can still be queued: the lock is recursive).
    static std::unique_lock<std::recursive_mutex> HoldRequests(StateLogger& logger)
    {
        return std::unique_lock<std::recursive_mutex>(logger.m_requestMutex);
    }
    static size_t PendingRequests(StateLogger& logger)
    {
        std::lock_guard<std::recursive_mutex> lock(logger.m_requestMutex);
        return logger.m_contentRequests.size() + logger.m_pingRequests.size();
    }
    static HtmlLogRequest PendingContentRequest(StateLogger& logger)
    {
        std::lock_guard<std::recursive_mutex> lock(logger.m_requestMutex);
        return logger.m_contentRequests.empty() ? HtmlLogRequest() : logger.m_contentRequests.back();
    }
    static bool HistoryEnabled(const StateLogger& logger) { return logger.m_historyEnabled; }
    static bool HistoryReady(const StateLogger& logger) { return logger.m_historyReady; }
    static bool WorkerRunning(const StateLogger& logger) { return logger.m_workerRunning; }
    // How often the writer found nothing to do and went to sleep; read under
    // the lock it sleeps with, so a count seen means the writer sleeps now.
    static unsigned long IdleLooks(StateLogger& logger)
    {
        std::lock_guard<std::recursive_mutex> lock(logger.m_requestMutex);
        return logger.m_idleLooks;
    }
    // Sets the stop flag as the destructor does, without waiting.
    static void RequestStop(StateLogger& logger)
    {
        {
            std::lock_guard<std::recursive_mutex> lock(logger.m_requestMutex);
            logger.m_stop = true;
        }
        logger.m_wake.notify_all();
    }
    static void ClearStop(StateLogger& logger) { logger.m_stop = false; }
};
