// The shared-memory link built on this system's named segments and semaphores; the class keeps
// its historical name.
#ifndef VELTRA_SOCKETSHMWIN32_HH_INCLUDED
#define VELTRA_SOCKETSHMWIN32_HH_INCLUDED

#include <veltra/SocketSHM.hh>

#include <string>

class SocketSHMWin32 : public SocketSHM {
public:
    // Builds the six objects and creates this side's two semaphores (any of that name left by an
    // earlier run is replaced). Raises veltra::SocketSHMNotCreated.
    SocketSHMWin32(const std::string& Socket_Name, const SHM_SIDE_t& Socket_Side, const int Socket_Size);
    // Closes (and removes) this side's semaphores and frees the objects. Raises
    // veltra::SocketSHMNotDeleted, except while another exception is leaving (it is then only traced).
    ~SocketSHMWin32() noexcept(false) override;

    // Opening handshake: creates and maps the own segment, then waits until the peer has done the
    // same and maps the peer's. Raises veltra::SocketSHMNotOpen.
    void Open();

private:
    // Frees the six objects (never their system handles).
    void releaseObjects() noexcept;
};

#endif // VELTRA_SOCKETSHMWIN32_HH_INCLUDED
