// The TCP stream with a principal name for its peer. It carries exactly the bytes a plain
// SocketTCP carries and adds trace lines; nothing gives the principal name a value.
#ifndef VELTRA_SECURETCPSOCKET_HH_INCLUDED
#define VELTRA_SECURETCPSOCKET_HH_INCLUDED

#include <veltra/SocketTCP.hh>

namespace veltra {

class SecureTCPSocket : public SocketTCP {
public:
    SecureTCPSocket();
    ~SecureTCPSocket() override;
    SecureTCPSocket(const SecureTCPSocket&) = delete;
    SecureTCPSocket& operator=(const SecureTCPSocket&) = delete;

    void send(const unsigned char* buffer, size_t size) override;
    void receive(void* buffer, unsigned long size) override;
    bool isDataReady() const override;

    // The peer's principal name; raises RTIinternalError when there is none.
    const char* getPeerName();

private:
    char* PeerName;  // owned, released with free()
};

} // namespace veltra

#endif // VELTRA_SECURETCPSOCKET_HH_INCLUDED
