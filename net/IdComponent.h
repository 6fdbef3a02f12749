#pragma once
// Base of the client family: keeps the socket stack alive while it exists
// and carries the status and work events.

#include "net/IdStack.h"

#include <cstdint>
#include <functional>
#include <string>

namespace orlent {

enum TIdStatus {
    hsResolving,
    hsConnecting,
    hsConnected,
    hsDisconnecting,
    hsDisconnected,
    hsStatusText,
    ftpTransfer,
    ftpReady,
    ftpAborted
};

enum TWorkMode { wmRead, wmWrite };

class TIdComponent;

using TIdStatusEvent = std::function<void(TIdComponent& sender, TIdStatus status, const std::string& text)>;
using TWorkBeginEvent = std::function<void(TIdComponent& sender, TWorkMode mode, std::int64_t countMax)>;
using TWorkEvent = std::function<void(TIdComponent& sender, TWorkMode mode, std::int64_t count)>;
using TWorkEndEvent = std::function<void(TIdComponent& sender, TWorkMode mode)>;

// The status texts, each with one "%s" for the argument.
const char* StatusText(TIdStatus status);

class TIdComponent {
public:
    TIdComponent() = default;
    virtual ~TIdComponent() = default;
    TIdComponent(const TIdComponent&) = delete;
    TIdComponent& operator=(const TIdComponent&) = delete;

    // Formats the status text (only when a handler is assigned) and fires OnStatus.
    void DoStatus(TIdStatus status, const std::string& arg = {});

    // Begin and end nest per mode: only the outermost begin resets the
    // running total and fires OnWorkBegin, only the outermost end fires
    // OnWorkEnd; DoWork adds to the total and fires OnWork while a begin is open.
    void BeginWork(TWorkMode mode, std::int64_t size = 0);
    void DoWork(TWorkMode mode, std::int64_t count);
    void EndWork(TWorkMode mode);

    TIdStatusEvent OnStatus;
    TWorkBeginEvent OnWorkBegin;
    TWorkEvent OnWork;
    TWorkEndEvent OnWorkEnd;

private:
    struct WorkInfo {
        int level = 0;
        std::int64_t count = 0;
    };

    TIdStackClient mStackClient;
    WorkInfo mWork[2];
};

} // namespace orlent
