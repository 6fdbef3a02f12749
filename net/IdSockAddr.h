#pragma once
// IPv4 socket addresses are filled and read the same way on every platform;
// only the header that declares sockaddr_in differs, so the platform stacks
// instantiate these with their own type.

#include "net/IdStack.h"

#include <cstdint>
#include <string>

namespace orlent {

// An address from dotted text (empty: any address) and a port.
template <typename SockAddrIn> SockAddrIn MakeSockAddrIn(const std::string& ip, int port, int family)
{
    SockAddrIn address{};
    address.sin_family = static_cast<decltype(address.sin_family)>(family);
    address.sin_port = TIdStack::WSHToNs(static_cast<std::uint16_t>(port));
    const std::uint32_t host = ip.empty() ? 0 : TIdStack::TranslateStringToTInAddr(ip);
    address.sin_addr.s_addr = TIdStack::WSHToNL(host);
    return address;
}

template <typename SockAddrIn> void ReadSockAddrIn(const SockAddrIn& address, std::string& ip, int& port)
{
    ip = TIdStack::TranslateTInAddrToString(TIdStack::WSNToHL(address.sin_addr.s_addr));
    port = TIdStack::WSNToHs(address.sin_port);
}

} // namespace orlent
