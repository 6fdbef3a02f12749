/*
 * Turns connection events into handler calls. DoStatus fills one argument into a status text and
 * passes it to OnStatus. BeginWork, DoWork and EndWork keep a separate nesting level and running
 * total for reading and for writing.
 */
#include "net/IdComponent.h"

namespace orlent {

const char* StatusText(TIdStatus status)
{
    switch (status) {
    case hsResolving: return "Resolving hostname %s.";
    case hsConnecting: return "Connecting to %s.";
    case hsConnected: return "Connected.";
    case hsDisconnecting: return "Disconnecting.";
    case hsDisconnected: return "Disconnected.";
    default: return "%s";
    }
}

void TIdComponent::DoStatus(TIdStatus status, const std::string& arg)
{
    if (OnStatus)
        OnStatus(*this, status, FormatMessageText(StatusText(status), arg));
}

void TIdComponent::BeginWork(TWorkMode mode, std::int64_t size)
{
    WorkInfo& work = mWork[mode];
    // Example: Begin, Begin, DoWork(10), End, End fires OnWorkBegin once, OnWork with 10, and
    // OnWorkEnd only at the second End.
    if (++work.level == 1) {
        work.count = 0;
        if (OnWorkBegin)
            OnWorkBegin(*this, mode, size);
    }
}

void TIdComponent::DoWork(TWorkMode mode, std::int64_t count)
{
    WorkInfo& work = mWork[mode];
    if (work.level > 0) {
        work.count += count;
        if (OnWork)
            OnWork(*this, mode, work.count);
    }
}

void TIdComponent::EndWork(TWorkMode mode)
{
    WorkInfo& work = mWork[mode];
    // An End without an open Begin is ignored, so the level never drops below zero.
    if (work.level == 0)
        return;
    if (--work.level == 0 && OnWorkEnd)
        OnWorkEnd(*this, mode);
}

} // namespace orlent
