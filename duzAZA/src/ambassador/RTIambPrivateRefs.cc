/*
 * Carries an ambassador's request to the local RTI process and turns the answer into RTI
 * exceptions. executeService sends and reads through sendAndReceive, checks that the answer has
 * the request's type, then hands it to processException. processException maps each exception
 * code, by the translation table, to an RTI class or to RTIinternalError. Read failures are split
 * by linkBroke: a broken link gives a fixed message, and an answer that does not decode adds its
 * reason.
 */
#include "ambassador/RTIambPrivateRefs.hh"

#include <veltra/Exception.hh>
#include <veltra/PrettyDebug.hh>

#include <cstring>
#include <iostream>
#include <string>

namespace {

PrettyDebug D("DUZAZA", __FILE__);
PrettyDebug G("GENDOC", __FILE__);

// The local link's own failure texts: the link broke, as opposed to a peer that sent bytes
// which do not form the answer.
bool linkBroke(const veltra::NetworkError& e)
{
    // This rests on the exact reason texts; any other text is treated as a malformed answer and
    // its reason is appended.
    return e._reason == "Connection closed by client." || e._reason == "Error while receiving UN message.";
}

[[noreturn]] void raiseUnknown(const veltra::Message& message)
{
    D.Out(pdExcept, "Throwing unknown exception !");
    std::cout << "DuzAZA: Receiving unknown RTI exception." << std::endl;
    throw RTI::RTIinternalError(message.getExceptionReason());
}

} // namespace

// -1 marks no process or pidfd yet, and socketUn stays null until a link is assigned.
RTIambPrivateRefs::RTIambPrivateRefs()
    : handle_RTIA(-1), pidfd_RTIA(-1), fed_amb(nullptr), is_reentrant(false), _theRootObj(nullptr), socketUn(nullptr)
{
}

RTIambPrivateRefs::~RTIambPrivateRefs()
{
    // Deleting a null pointer does nothing, so an ambassador that never connected is destroyed
    // without error.
    delete socketUn;
}

void RTIambPrivateRefs::sendAndReceive(veltra::Message& request, veltra::Message& answer)
{
    D.Out(pdDebug, "sending request to RTIA.");
    try {
        request.send(socketUn, msgBufSend);
    } catch (const veltra::NetworkError&) {
        std::cerr << "duzAZA: exception: NetworkError (write)" << std::endl;
        throw RTI::RTIinternalError("duzAZA: Network Write Error");
    }

    D.Out(pdDebug, "waiting RTIA reply.");
    try {
        answer.receive(socketUn, msgBufReceive);
    } catch (const veltra::NetworkError& e) {
        std::cerr << "duzAZA: exception: NetworkError (read)" << std::endl;
        if (linkBroke(e))
            throw RTI::RTIinternalError("duzAZA: Network Read Error waiting RTI reply");
        throw RTI::RTIinternalError(("duzAZA: Network Read Error waiting RTI reply: " + e._reason).c_str());
    }
    D.Out(pdDebug, "RTIA reply received.");
}

void RTIambPrivateRefs::executeService(veltra::Message& request, veltra::Message& answer)
{
    G.Out(pdGendoc, "enter RTIambPrivateRefs::executeService(%s,%s)", request.getMessageName(),
          answer.getMessageName());
    sendAndReceive(request, answer);

    // The answer's own fields mean nothing when it is of another class: they were not read.
    if (answer.getMessageType() != request.getMessageType()) {
        std::cout << "DuzAZA: Assertion failed: rep->type != req->type" << std::endl;
        throw RTI::RTIinternalError("RTIambPrivateRefs::executeService: rep->type != req->type");
    }

    D.Out(pdDebug, "processing returned exception (from reply).");
    processException(answer);
    D.Out(pdDebug, "exception processed.");
    G.Out(pdGendoc, "exit RTIambPrivateRefs::executeService");
}

void RTIambPrivateRefs::processException(const veltra::Message& message)
{
    const veltra::TypeException code = message.getExceptionType();
    D.Out(pdExcept, "num de l'exception : %d .", static_cast<int>(code));
    // The reason is read once and passed to whichever class a case throws.
    const char* reason = message.getExceptionReason();
    switch (code) {
    case veltra::e_NO_EXCEPTION:
        return;
// The table file expands one of these two macros per code: RTI_TRANSLATED throws the RTI class of
// the same name, and RTI_INTERNAL_ONLY throws RTIinternalError; both carry the message's reason.
#define RTI_TRANSLATED(Name)                                                                                  \
    case veltra::e_##Name:                                                                                     \
        D.Out(pdExcept, "Throwing e_" #Name " exception.");                                                   \
        throw RTI::Name(reason);
#define RTI_INTERNAL_ONLY(Name)                                                                               \
    case veltra::e_##Name:                                                                                     \
        D.Out(pdExcept, "Throwing e_" #Name " exception.");                                                   \
        throw RTI::RTIinternalError(reason);
#include "ambassador/ExceptionTranslation.def"
    // Codes the table does not list go to raiseUnknown.
    default:
        raiseUnknown(message);
    }
}

void RTIambPrivateRefs::leave(const char* text)
{
    throw RTI::RTIinternalError((std::string("RTI called leave because <") + text + ">").c_str());
}
