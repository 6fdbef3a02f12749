#include "GatedLookup.h"

#include "net/IdComponent.h"
#include "net/IdSocketHandle.h"
#include "net/IdStack.h"
#ifdef _WIN32
#include "net/IdStackWindows.h"
#else
#include "net/IdStackPosix.h"
#endif

#include <gtest/gtest.h>

#include <chrono>

namespace orlent {
namespace {

#ifdef _WIN32
using PlatformStack = TIdStackWindows;
#else
using PlatformStack = TIdStackPosix;
#endif

// The platform stack with its name lookup and select counted.
class CountingStack : public PlatformStack {
public:
    int lookups = 0;
    int selects = 0;

protected:
    std::string WSGetHostByName(const std::string&, int& errorNumber) override
    {
        ++lookups;
        errorNumber = Id_WSAHOST_NOT_FOUND;
        return {};
    }
    int PlatformSelect(TIdSocketList* r, TIdSocketList* w, TIdSocketList* e, int timeoutMs) override
    {
        ++selects;
        return PlatformStack::PlatformSelect(r, w, e, timeoutMs);
    }
};

TEST(IdStack, SocketErrorMessagesHaveTwoLines)
{
    EXPECT_EQ(SocketErrorMessage(10061), "Socket Error # 10061\r\nConnection refused.");
    EXPECT_EQ(SocketErrorMessage(10035), "Socket Error # 10035\r\nOperation would block. ");
    EXPECT_EQ(SocketErrorMessage(10066), "Socket Error # 10066\r\nDirectory not empty");
    EXPECT_EQ(SocketErrorMessage(11001), "Socket Error # 11001\r\nHost not found.");
    EXPECT_EQ(SocketErrorMessage(11002), "Socket Error # 11002\r\nNonauthoritative host not found.");
    EXPECT_EQ(SocketErrorMessage(11003), "Socket Error # 11003\r\nThis is a nonrecoverable error.");
    EXPECT_EQ(SocketErrorMessage(12345), "Socket Error # 12345\r\n");
}

TEST(IdStack, RaisedSocketErrorCarriesTheNumber)
{
    CountingStack stack;
    try {
        stack.RaiseSocketError(Id_WSAECONNRESET);
        FAIL() << "no exception";
    } catch (const EIdSocketError& e) {
        EXPECT_EQ(e.LastError(), Id_WSAECONNRESET);
        EXPECT_STREQ(e.what(), "Socket Error # 10054\r\nConnection reset by peer.");
        EXPECT_STREQ(e.ClassName(), "EIdSocketError");
    }
}

TEST(IdStack, CheckForSocketErrorIgnoresListedNumbers)
{
    CountingStack stack;
    EXPECT_FALSE(stack.CheckForSocketError(0));
    // A bind to an address that is not local fails with a known number.
    TIdStackSocketHandle s = stack.CreateSocketHandle(Id_SOCK_STREAM, Id_IPPROTO_IP);
    int result = stack.WSBind(s, Id_PF_INET, "192.0.2.1", 0);
    EXPECT_TRUE(stack.CheckForSocketError(result, {Id_WSAEADDRNOTAVAIL}));
    EXPECT_EQ(stack.LastError(), Id_WSAEADDRNOTAVAIL);
    result = stack.WSBind(s, Id_PF_INET, "192.0.2.1", 0);
    EXPECT_THROW(stack.CheckForSocketError(result), EIdSocketError);
    stack.WSCloseSocket(s);
}

struct IPCase {
    const char* text;
    bool isIP;
};

TEST(IdStack, IsIPNeedsFourPartsFrom0To255)
{
    const IPCase cases[] = {
        {"10.0.0.1", true},     {"0.0.0.0", true},     {"255.255.255.255", true}, {"127.0.0.1", true},
        {"256.1.1.1", false},   {"1.2.3", false},      {"1.2.3.4.5", false},      {"a.b.c.d", false},
        {"", false},            {"-1.0.0.0", false},   {"1..2.3", false},         {"localhost", false},
        {"1.2.3.4 ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TIdStack::IsIP(c.text), c.isIP) << c.text;
}

TEST(IdStack, ResolveHostLooksUpOnlyNames)
{
    CountingStack stack;
    EXPECT_EQ(stack.ResolveHost("localhost"), "127.0.0.1");
    EXPECT_EQ(stack.ResolveHost("LocalHost"), "127.0.0.1");
    EXPECT_EQ(stack.ResolveHost("10.0.0.1"), "10.0.0.1");
    EXPECT_EQ(stack.lookups, 0);
    try {
        stack.ResolveHost("256.1.1.1");
        FAIL() << "no exception";
    } catch (const EIdSocketError& e) {
        EXPECT_EQ(e.LastError(), Id_WSAHOST_NOT_FOUND);
        EXPECT_STREQ(e.what(), "Socket Error # 11001\r\nHost not found.");
    }
    EXPECT_EQ(stack.lookups, 1);
}

// A lookup given a limit answers through its own thread as an unlimited one
// does; one that does not answer in time is abandoned while the resolver is
// still stuck in it, and the caller gets a time-out.
TEST(IdStack, LookupWithALimitIsAbandonedWhenTheResolverHangs)
{
    {
        test::TGatedLookupScope lookups("10.1.2.3");
        TIdStackClient client;
        lookups.Gate().Open();
        EXPECT_EQ(GStack().ResolveHost("maker.test", 10000), "10.1.2.3");
    }
    {
        test::TGatedLookupScope lookups;
        TIdStackClient client;
        lookups.Gate().Open();
        try {
            GStack().ResolveHost("gone.test", 10000);
            FAIL() << "no exception";
        } catch (const EIdSocketError& e) {
            EXPECT_EQ(e.LastError(), Id_WSAHOST_NOT_FOUND);
        }
    }
    test::TGatedLookupScope lookups("10.1.2.3");
    {
        TIdStackClient client;
        try {
            GStack().ResolveHost("hang.test", 50);
            FAIL() << "no exception";
        } catch (const EIdSocketError& e) {
            EXPECT_EQ(e.LastError(), Id_WSAETIMEDOUT);
            EXPECT_STREQ(e.what(), "Socket Error # 10060\r\nConnection timed out.");
        }
        EXPECT_EQ(GStack().LastError(), Id_WSAETIMEDOUT);
        EXPECT_EQ(lookups.Gate().Entered(), 1);
        EXPECT_EQ(lookups.Gate().Answered(), 0);
    }
    // The last client is gone while the lookup still waits: its stack stays
    // for it, and the late answer is dropped without harm.
    EXPECT_EQ(StackClientCount(), 0);
    lookups.Gate().Open();
    EXPECT_TRUE(lookups.Gate().WaitAllAnswered());
}

// A resolver that never answers keeps each abandoned lookup's thread: past
// kMaxPendingLookups waiting at once, a lookup fails at once with a socket
// error instead of adding a thread; once the resolver lets them go there is
// room again.
TEST(IdStack, OutstandingLookupsAreBounded)
{
    test::TGatedLookupScope lookups("10.1.2.3");
    TIdStackClient client;
    const auto errorOf = [](const char* name, int timeoutMs) {
        try {
            GStack().ResolveHost(name, timeoutMs);
            return 0;
        } catch (const EIdSocketError& e) {
            return e.LastError();
        }
    };
    for (int i = 0; i < kMaxPendingLookups; ++i)
        EXPECT_EQ(errorOf("hang.test", 20), Id_WSAETIMEDOUT) << i;
    try {
        GStack().ResolveHost("one-more.test", 10000);
        FAIL() << "no exception";
    } catch (const EIdSocketError& e) {
        EXPECT_EQ(e.LastError(), Id_WSATRY_AGAIN);
        EXPECT_STREQ(e.what(), "Socket Error # 11002\r\nNonauthoritative host not found.");
    }
    EXPECT_EQ(lookups.Gate().Entered(), kMaxPendingLookups) << "the refused lookup started no thread";
    lookups.Gate().Open();
    ASSERT_TRUE(lookups.Gate().WaitAllAnswered());
    // The answered threads give their places back as they end.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int error = Id_WSATRY_AGAIN;
    while (error == Id_WSATRY_AGAIN && std::chrono::steady_clock::now() < limit)
        error = errorOf("again.test", 10000);
    EXPECT_EQ(error, 0);
}

TEST(IdStack, DottedTextAndAddressConvert)
{
    EXPECT_EQ(TIdStack::TranslateStringToTInAddr("1.2.3.4"), 0x01020304u);
    EXPECT_EQ(TIdStack::TranslateTInAddrToString(0x7F000001u), "127.0.0.1");
    EXPECT_THROW(TIdStack::TranslateStringToTInAddr("1.2.x.4"), EConvertError);
    EXPECT_EQ(TIdStack::WSNToHs(TIdStack::WSHToNs(0x1234)), 0x1234);
    const unsigned char* bytes = nullptr;
    std::uint32_t n = TIdStack::WSHToNL(0x01020304u);
    bytes = reinterpret_cast<const unsigned char*>(&n);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[3], 4);
}

TEST(IdStack, SelectRefusesMoreThan64SocketsBeforeAnyCall)
{
    CountingStack stack;
    TIdSocketList tooMany(65, Id_INVALID_SOCKET);
    try {
        stack.WSSelect(&tooMany, nullptr, nullptr, 0);
        FAIL() << "no exception";
    } catch (const EIdStackSetSizeExceeded& e) {
        EXPECT_STREQ(e.what(), "Set Size Exceeded.");
    }
    EXPECT_EQ(stack.selects, 0);
}

TEST(IdStack, OneStackWhileClientsLive)
{
    ASSERT_EQ(StackClientCount(), 0);
    EXPECT_THROW(GStack(), EIdException);
    {
        TIdComponent first;
        TIdStack* stack = &GStack();
        {
            TIdComponent second;
            EXPECT_EQ(StackClientCount(), 2);
            EXPECT_EQ(&GStack(), stack);
        }
        EXPECT_EQ(StackClientCount(), 1);
    }
    EXPECT_EQ(StackClientCount(), 0);
    EXPECT_THROW(GStack(), EIdException);
}

TEST(IdSocketHandle, ClosingTwiceDoesNothingTheSecondTime)
{
    TIdSocketHandle socket;
    socket.AllocateSocket();
    EXPECT_TRUE(socket.HandleAllocated());
    socket.CloseSocket();
    EXPECT_FALSE(socket.HandleAllocated());
    EXPECT_EQ(socket.Handle(), Id_INVALID_SOCKET);
    socket.CloseSocket();
    EXPECT_FALSE(socket.HandleAllocated());
    try {
        socket.Readable(0);
        FAIL() << "no exception";
    } catch (const EIdConnClosedGracefully& e) {
        EXPECT_STREQ(e.what(), "Connection Closed Gracefully.");
    }
}

TEST(IdSocketHandle, BindChecksThePortRange)
{
    TIdSocketHandle socket;
    socket.AllocateSocket();
    socket.IP = "127.0.0.1";
    socket.ClientPortMin = 5000;
    socket.ClientPortMax = 4000;
    try {
        socket.Bind();
        FAIL() << "no exception";
    } catch (const EIdInvalidPortRange& e) {
        EXPECT_STREQ(e.what(), "Invalid Port Range (5000 - 4000)");
    }
}

TEST(IdSocketHandle, BindToAPortInUseFails)
{
    TIdSocketHandle taken;
    taken.AllocateSocket();
    taken.IP = "127.0.0.1";
    taken.Bind();
    taken.Listen(1);
    ASSERT_NE(taken.Port, 0);

    TIdSocketHandle socket;
    socket.AllocateSocket();
    socket.IP = "127.0.0.1";
    socket.Port = taken.Port;
    try {
        socket.Bind();
        FAIL() << "no exception";
    } catch (const EIdCouldNotBindSocket& e) {
        EXPECT_STREQ(e.what(), "Could not bind socket. Address and port are already in use.");
    }
    // A range holding only the taken port has nowhere to bind.
    socket.Port = 0;
    socket.ClientPortMin = socket.ClientPortMax = taken.Port;
    try {
        socket.Bind();
        FAIL() << "no exception";
    } catch (const EIdCanNotBindPortInRange& e) {
        EXPECT_EQ(e.Message(), "Can not bind in port range (" + std::to_string(taken.Port) + " - " +
                                   std::to_string(taken.Port) + ")");
    }
}

} // namespace
} // namespace orlent
