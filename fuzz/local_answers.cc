// Arbitrary bytes from the local RTI process as the answer to one service: the first byte
// picks the service (a table of those whose answers carry handles, names, lists, times, tags or
// counts the library reads, a few that only look at the exception code, and tick), the rest is
// all the link then holds. The call runs through a real ambassador, its exchange and its reading
// of the answer. Only RTI:: exceptions may come out; nothing may be read past the answer or
// allocated by a count the answer has not paid for in bytes.
//
// The ambassador is made once, against this very program started as its local RTI process
// ("<this program> -f <fd>": it answers the opening with itself and ends with the link); then its
// link is replaced, for each input, by one end of a local socket pair whose other end holds the
// input and reads nothing.
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <RTI.hh>
#include <fedtime.hh>

#include <veltra/SocketUN.hh>

#include "duzAZA/src/ambassador/RTIambPrivateRefs.hh"
#include "fuzz/allocation_limit.hh"
#include "tests/api_dispatch/raw_frames.hh"
#include "tests/api_dispatch/recorder.hh"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

// ---- The opening's peer: answer each frame with itself until the link ends.

[[noreturn]] void servePeer(int fd)
{
    std::vector<unsigned char> frame;
    while (rawframes::readFrame(fd, frame, 5, 1u << 20))
        if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size()))
            break;
    std::_Exit(0);
}

RTI::RTIambassador* ambassador = nullptr;
dispatch::Recorder* federate = nullptr;

// ---- The federate's side of each service: fixed, ordinary arguments.

std::unique_ptr<RTI::AttributeHandleSet> attributes()
{
    std::unique_ptr<RTI::AttributeHandleSet> set(RTI::AttributeHandleSetFactory::create(3));
    set->add(1);
    set->add(2);
    set->add(3);
    return set;
}

std::unique_ptr<RTI::AttributeHandleValuePairSet> values()
{
    std::unique_ptr<RTI::AttributeHandleValuePairSet> set(RTI::AttributeSetFactory::create(2));
    set->add(1, "ab", 2);
    set->add(2, "xyz", 3);
    return set;
}

std::unique_ptr<RTI::ParameterHandleValuePairSet> parameters()
{
    std::unique_ptr<RTI::ParameterHandleValuePairSet> set(RTI::ParameterSetFactory::create(1));
    set->add(4, "p", 1);
    return set;
}

void freeName(char* name) { delete[] name; }

using Call = std::function<void(RTI::RTIambassador&)>;

const std::vector<Call>& services()
{
    static const std::vector<Call> table = {
        // Callbacks, then the end of the tick with its flag.
        [](RTI::RTIambassador& a) { a.tick(0.0, 1.0); },
        // Handles, flags and names read from the answer.
        [](RTI::RTIambassador& a) { a.joinFederationExecution("Alpha", "Traffic", federate); },
        [](RTI::RTIambassador& a) { a.registerObjectInstance(5, "Mine"); },
        [](RTI::RTIambassador& a) { a.registerObjectInstance(5); },
        [](RTI::RTIambassador& a) { a.registerObjectInstanceWithRegion(5, "Mine", nullptr, nullptr, 0); },
        [](RTI::RTIambassador& a) { a.updateAttributeValues(7, *values(), RTIfedTime(2.5), "tag"); },
        [](RTI::RTIambassador& a) { a.sendInteraction(3, *parameters(), RTIfedTime(2.5), "tag"); },
        [](RTI::RTIambassador& a) { a.deleteObjectInstance(7, RTIfedTime(2.5), "tag"); },
        [](RTI::RTIambassador& a) { delete a.attributeOwnershipReleaseResponse(7, *attributes()); },
        [](RTI::RTIambassador& a) { a.isAttributeOwnedByFederate(7, 1); },
        [](RTI::RTIambassador& a) { a.queryAttributeOwnership(7, 1); },
        [](RTI::RTIambassador& a) {
            RTIfedTime t;
            a.queryLBTS(t);
        },
        [](RTI::RTIambassador& a) {
            RTIfedTime t;
            a.queryFederateTime(t);
        },
        [](RTI::RTIambassador& a) {
            RTIfedTime t;
            a.queryMinNextEventTime(t);
        },
        [](RTI::RTIambassador& a) {
            RTIfedTime t;
            a.queryLookahead(t);
        },
        // A region sized by the federate's extents and the answer's extent count.
        [](RTI::RTIambassador& a) { delete a.createRegion(1, 3); },
        [](RTI::RTIambassador& a) { delete a.createRegion(1, 65536); },
        // Look-ups.
        [](RTI::RTIambassador& a) { a.getObjectClassHandle("Car"); },
        [](RTI::RTIambassador& a) { a.getAttributeHandle("speed", 5); },
        [](RTI::RTIambassador& a) { a.getInteractionClassHandle("Horn"); },
        [](RTI::RTIambassador& a) { a.getParameterHandle("volume", 3); },
        [](RTI::RTIambassador& a) { a.getObjectInstanceHandle("Mine"); },
        [](RTI::RTIambassador& a) { a.getRoutingSpaceHandle("Geo"); },
        [](RTI::RTIambassador& a) { a.getDimensionHandle("X", 1); },
        [](RTI::RTIambassador& a) { a.getAttributeRoutingSpaceHandle(1, 5); },
        [](RTI::RTIambassador& a) { a.getObjectClass(7); },
        [](RTI::RTIambassador& a) { a.getInteractionRoutingSpaceHandle(3); },
        [](RTI::RTIambassador& a) { a.getTransportationHandle("reliable"); },
        [](RTI::RTIambassador& a) { a.getOrderingHandle("timestamp"); },
        [](RTI::RTIambassador& a) { freeName(a.getObjectClassName(5)); },
        [](RTI::RTIambassador& a) { freeName(a.getAttributeName(1, 5)); },
        [](RTI::RTIambassador& a) { freeName(a.getInteractionClassName(3)); },
        [](RTI::RTIambassador& a) { freeName(a.getParameterName(4, 3)); },
        [](RTI::RTIambassador& a) { freeName(a.getObjectInstanceName(7)); },
        [](RTI::RTIambassador& a) { freeName(a.getRoutingSpaceName(1)); },
        [](RTI::RTIambassador& a) { freeName(a.getDimensionName(1, 1)); },
        [](RTI::RTIambassador& a) { freeName(a.getTransportationName(1)); },
        [](RTI::RTIambassador& a) { freeName(a.getOrderingName(1)); },
        // Only the exception code of the answer counts.
        [](RTI::RTIambassador& a) { a.createFederationExecution("Traffic", "traffic.fed"); },
        [](RTI::RTIambassador& a) { a.resignFederationExecution(RTI::DELETE_OBJECTS); },
        [](RTI::RTIambassador& a) { a.requestFederationSave("save", RTIfedTime(1.0)); },
        [](RTI::RTIambassador& a) { a.publishObjectClass(5, *attributes()); },
        [](RTI::RTIambassador& a) { a.subscribeObjectClassAttributes(5, *attributes()); },
        [](RTI::RTIambassador& a) { a.enableTimeRegulation(RTIfedTime(1.0), RTIfedTime(0.5)); },
        [](RTI::RTIambassador& a) { a.requestObjectAttributeValueUpdate(7, *attributes()); },
    };
    return table;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (*argc == 3 && std::strcmp((*argv)[1], "-f") == 0)
        servePeer(std::atoi((*argv)[2]));
    fuzzlimit::installAllocationLimit();

    setenv("VELTRA_RTIA", std::filesystem::read_symlink("/proc/self/exe").c_str(), 1);
    federate = new dispatch::Recorder;
    ambassador = new RTI::RTIambassador;
    // The opening is done: its link and its peer are no longer needed.
    RTIambPrivateRefs& refs = *ambassador->privateRefs;
    delete refs.socketUn;
    refs.socketUn = nullptr;
    waitpid(static_cast<pid_t>(refs.handle_RTIA), nullptr, 0);
    refs.fed_amb = federate;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Everything is written before anything is read: stay within what the local link buffers.
    if (size == 0 || size > 32 * 1024)
        return 0;
    const std::vector<Call>& table = services();
    const Call& service = table[data[0] % table.size()];

    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        __builtin_trap();
    const int far = ends[1];
    if (size > 1 && ::send(far, data + 1, size - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(size - 1))
        __builtin_trap();
    // The library then reads the end of the link; what it sends stays unread in the far end.
    ::shutdown(far, SHUT_WR);

    RTIambPrivateRefs& refs = *ambassador->privateRefs;
    refs.socketUn = new veltra::SocketUN(veltra::stIgnoreSignal);
    refs.socketUn->setSocketFD(ends[0]);
    try {
        service(*ambassador);
    } catch (const RTI::Exception&) {
        // Refused: the answer is not what the service can use.
    }
    federate->calls.clear();
    delete refs.socketUn;
    refs.socketUn = nullptr;
    ::close(far);
    return 0;
}
