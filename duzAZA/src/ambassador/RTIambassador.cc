// The ambassador's life cycle: start of the local RTI process, opening and closing of the
// local protocol.
#include <RTI.hh>

#include <veltra/M_Classes.hh>
#include <veltra/PrettyDebug.hh>

#include "ambassador/LocalRTI.hh"
#include "ambassador/RTIambPrivateRefs.hh"
#include "platform/net.hh"
#include "platform/process.hh"

#include <iostream>
#include <memory>

namespace {

PrettyDebug D("DUZAZA", __FILE__);
PrettyDebug G("GENDOC", __FILE__);

// Closes the child's end of the link in this process on every path out of the start.
class ChildEnd {
public:
    explicit ChildEnd(int fd) : fd_(fd) {}
    ~ChildEnd() { platform::netClose(fd_); }
    ChildEnd(const ChildEnd&) = delete;
    ChildEnd& operator=(const ChildEnd&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

} // namespace

RTI::RTIambassador::RTIambassador() : privateData(nullptr), privateRefs(nullptr)
{
    G.Out(pdGendoc, "enter RTIambassador::RTIambassador");
    PrettyDebug::setFederateName("DuzAZA::UnjoinedFederate");

    // Owned here until the constructor succeeds: a failure releases the link and its end.
    std::unique_ptr<RTIambPrivateRefs> refs(new RTIambPrivateRefs);
    refs->socketUn = new veltra::SocketUN(veltra::stIgnoreSignal);
    refs->is_reentrant = false;

    const int childFd = refs->socketUn->socketpair();
    if (childFd < 0) {
        D.Out(pdError, "Cannot get socketpair to RTIA connection. Abort.");
        throw RTI::RTIinternalError("Cannot get socketpair to RTIA connection");
    }
    {
        const ChildEnd childEnd(childFd);
        const platform::ChildProcess child = veltra::ambassador::startLocalRTI(childEnd.fd());
        refs->handle_RTIA = child.pid;
        refs->pidfd_RTIA = child.pidfd;
    }

    veltra::M_Open_Connexion request, answer;
    request.setVersionMajor(veltra::VELTRA_Message::versionMajor);
    request.setVersionMinor(veltra::VELTRA_Message::versionMinor);
    G.Out(pdGendoc, "        ====>executeService OPEN_CONNEXION");
    try {
        refs->executeService(request, answer);
    } catch (...) {
        // The link closes with the link object; the process then ends by itself and its end
        // is collected, as after a destruction.
        const int pidfd = refs->pidfd_RTIA;
        refs.reset();
        platform::reapChild(pidfd);
        throw;
    }

    privateRefs = refs.release();
    G.Out(pdGendoc, "exit  RTIambassador::RTIambassador");
}

RTI::RTIambassador::~RTIambassador()
{
    // A destructor that throws ends the program: a failed closing exchange is reported and
    // the link is released all the same, so the local RTI process reads the end of it.
    try {
        veltra::M_Close_Connexion request, answer;
        G.Out(pdGendoc, "        ====>executeService CLOSE_CONNEXION");
        privateRefs->executeService(request, answer);
    } catch (const RTI::Exception& e) {
        const char* reason = e._reason != nullptr ? e._reason : "<noreason>";
        D.Out(pdError, "Closing the link to the RTIA failed: %s (%s)", e._name, reason);
        std::cerr << "duzAZA: closing the link to the RTIA failed: " << e._name << " (" << reason << ")" << std::endl;
    } catch (...) {
        D.Out(pdError, "Closing the link to the RTIA failed.");
        std::cerr << "duzAZA: closing the link to the RTIA failed." << std::endl;
    }
    // Closing the link lets the local RTI process end by itself; its end is then collected
    // without waiting here, so no zombie is left behind.
    const int pidfd = privateRefs->pidfd_RTIA;
    delete privateRefs;
    platform::reapChild(pidfd);
}
