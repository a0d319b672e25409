// The stream socket with a principal name for its peer: same bytes as SocketTCP, plus traces.
#include <veltra/SecureTCPSocket.hh>

#include <veltra/Exception.hh>
#include <veltra/PrettyDebug.hh>

#include <cstdlib>

namespace veltra {

namespace {

PrettyDebug D("STCPSOCK", __FILE__);

} // namespace

// PeerName starts null, so getPeerName throws until a name has been stored; the destructor
// releases it with std::free, so any stored name must come from the malloc family.
SecureTCPSocket::SecureTCPSocket() : SocketTCP(), PeerName(nullptr) {}

SecureTCPSocket::~SecureTCPSocket()
{
    if (PeerName != nullptr) {
        std::free(PeerName);
        PeerName = nullptr;
    }
}

// Adds only a trace: the bytes, byte counts and exceptions are exactly those of SocketTCP::send.
void SecureTCPSocket::send(const unsigned char* buffer, size_t size)
{
    D.Out(pdTrace, "SSocket: Sending.");
    SocketTCP::send(buffer, size);
}

void SecureTCPSocket::receive(void* buffer, unsigned long size)
{
    D.Out(pdTrace, "SSocket: Receiving.");
    SocketTCP::receive(buffer, size);
}

bool SecureTCPSocket::isDataReady() const { return SocketTCP::isDataReady(); }

const char* SecureTCPSocket::getPeerName()
{
    if (PeerName != nullptr)
        return PeerName;
    // A missing name is reported as RTIinternalError, never returned as null.
    throw RTIinternalError("Could not retrieve Peer's principal name.");
}

} // namespace veltra
