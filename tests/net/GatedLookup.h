#pragma once
// A name lookup that answers only once the test opens its gate: the
// resolver of a broken or captive network. Installed as the process-wide
// stack's lookup for the life of a TGatedLookupScope; the gate is opened and
// every lookup let out before the scope ends, so no thread outlives the test.

#include "net/IdStack.h"
#ifdef _WIN32
#include "net/IdStackWindows.h"
#else
#include "net/IdStackPosix.h"
#endif

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace orlent::test {

#ifdef _WIN32
using PlatformStack = TIdStackWindows;
#else
using PlatformStack = TIdStackPosix;
#endif

class LookupGate {
public:
    // The address every lookup answers with once let out; empty: "host not found".
    explicit LookupGate(std::string answer) : mAnswer(std::move(answer)) {}

    // Called by the stack: waits for the gate, then answers.
    std::string Pass(int& errorNumber)
    {
        std::unique_lock<std::mutex> guard(mLock);
        ++mEntered;
        mChanged.notify_all();
        mChanged.wait(guard, [&] { return mOpen; });
        ++mAnswered;
        mChanged.notify_all();
        if (mAnswer.empty())
            errorNumber = Id_WSAHOST_NOT_FOUND;
        return mAnswer;
    }
    void Open()
    {
        std::lock_guard<std::mutex> guard(mLock);
        mOpen = true;
        mChanged.notify_all();
    }
    int Entered()
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mEntered;
    }
    int Answered()
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mAnswered;
    }
    // Waits (at most a generous limit) until every lookup begun has answered.
    bool WaitAllAnswered()
    {
        std::unique_lock<std::mutex> guard(mLock);
        return mChanged.wait_for(guard, std::chrono::seconds(10), [&] { return mAnswered == mEntered; });
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    std::string mAnswer;
    bool mOpen = false;
    int mEntered = 0;
    int mAnswered = 0;
};

class GatedStack : public PlatformStack {
public:
    explicit GatedStack(std::shared_ptr<LookupGate> gate) : mGate(std::move(gate)) {}

protected:
    std::string WSGetHostByName(const std::string&, int& errorNumber) override { return mGate->Pass(errorNumber); }

private:
    // Shared: an abandoned lookup may still be inside the gate when the test
    // lets go of its own reference.
    std::shared_ptr<LookupGate> mGate;
};

// The process-wide stack made with a gated lookup while the scope lives.
class TGatedLookupScope {
public:
    explicit TGatedLookupScope(std::string answer = {}) : mGate(std::make_shared<LookupGate>(std::move(answer)))
    {
        SetStackFactory([gate = mGate] { return std::make_unique<GatedStack>(gate); });
    }
    ~TGatedLookupScope()
    {
        mGate->Open();
        mGate->WaitAllAnswered();
        SetStackFactory(nullptr);
    }
    TGatedLookupScope(const TGatedLookupScope&) = delete;
    TGatedLookupScope& operator=(const TGatedLookupScope&) = delete;
    LookupGate& Gate() { return *mGate; }

private:
    std::shared_ptr<LookupGate> mGate;
};

} // namespace orlent::test
