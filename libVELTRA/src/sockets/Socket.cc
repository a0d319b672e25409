// Common part of the network socket interface.
#include <veltra/Socket.hh>

#include "platform/net.hh"

namespace veltra {

Socket::~Socket() {}

const std::string Socket::addr2string(in_addr_t addr)
{
    const uint32_t host = platform::netNetToHost32(addr);
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (shift != 24)
            text += '.';
        text += std::to_string((host >> shift) & 0xFFu);
    }
    return text;
}

} // namespace veltra
