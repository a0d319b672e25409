// The ambassador's link object: everything an RTI::RTIambassador needs between its
// construction and its destruction, and the one request/answer exchange every service uses.
#ifndef DUZAZA_RTIAMBPRIVATEREFS_HH_INCLUDED
#define DUZAZA_RTIAMBPRIVATEREFS_HH_INCLUDED

#include <RTI.hh>

#include <veltra/Message.hh>
#include <veltra/SocketUN.hh>

#include <rurudu/MessageBuffer.hh>

namespace veltra {
class RootObject;
}

class RTIambPrivateRefs {
public:
    RTIambPrivateRefs();
    // Closes the library's end of the link: the local RTI process then reads the end of it.
    ~RTIambPrivateRefs();
    RTIambPrivateRefs(const RTIambPrivateRefs&) = delete;
    RTIambPrivateRefs& operator=(const RTIambPrivateRefs&) = delete;

    // Sends the request, reads exactly one message into the answer (an object of the
    // request's class) and raises what the answer reports. Every failure reaches the
    // caller as an RTI:: exception:
    //   the request cannot be sent                 RTIinternalError "duzAZA: Network Write Error"
    //   the link fails while reading               RTIinternalError "duzAZA: Network Read Error waiting RTI reply"
    //   the answer does not decode (bad length,    RTIinternalError "duzAZA: Network Read Error waiting RTI
    //     short or malformed body)                   reply: " followed by what was wrong
    //   the answer is of another type              RTIinternalError "RTIambPrivateRefs::executeService:
    //                                                 rep->type != req->type"
    //   the answer carries an exception code       the translated class (processException)
    // A body that does not decode was read whole, so the link stays in frame; a bad length
    // leaves the link where nothing more can be trusted.
    void executeService(veltra::Message& request, veltra::Message& answer);

    // Returns when the message's exception code is 0; otherwise raises the RTI:: class that
    // the code names, with the message's reason, or RTIinternalError where the API has no
    // counterpart or the code is unknown.
    static void processException(const veltra::Message& message);

    // Raises RTIinternalError "RTI called leave because <text>".
    [[noreturn]] static void leave(const char* text);

    // Tells the local RTI process to stop delivering callbacks and reads its answer (not
    // looked at). raises: RTIinternalError "duzAZA: Network Write Error" or
    // "duzAZA: Network Read Error waiting RTI reply"
    void sendTickRequestStop();

    // Hands one callback message to the federate ambassador. An RTI:: exception raised by
    // the federate comes back as RTIinternalError "Error in <callback>: <name>[<reason>]";
    // other exceptions pass unchanged. A message with no callback raises the leave text; one
    // that cannot be delivered (no federate ambassador yet, handles and values not paired)
    // raises RTIinternalError saying why. REQUEST_RETRACTION is ignored.
    void callFederateAmbassador(const veltra::Message& message);

    // callFederateAmbassador, followed on failure by the stop exchange before the failure
    // goes on (replaced by the stop exchange's own when that fails too).
    void deliverOrStop(const veltra::Message& message);

private:
    // Sends the request and reads one message into the answer, nothing more; the link's
    // failures as executeService reports them.
    void sendAndReceive(veltra::Message& request, veltra::Message& answer);

public:
    long handle_RTIA;                   // process id of the local RTI process, kept for reference; never waited on
    int pidfd_RTIA;                     // the local RTI process's pidfd, held by the ambassador, which hands it to
                                        // the reaper: the process is collected once it ends, never blocked on
    RTI::FederateAmbassador* fed_amb;   // the federate's callbacks, borrowed (set by the join)
    bool is_reentrant;
    veltra::RootObject* _theRootObj;    // unused by the library
    veltra::SocketUN* socketUn;         // the library's end of the link, owned
    // This ambassador's own buffers: everything it sends, and everything it reads (answers,
    // and the messages of a tick), so ambassadors on different threads share none.
    rurudu::MessageBuffer msgBufSend;
    rurudu::MessageBuffer msgBufReceive;
};

#endif // DUZAZA_RTIAMBPRIVATEREFS_HH_INCLUDED
