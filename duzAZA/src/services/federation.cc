// Federation management: creating, destroying, joining and resigning a federation execution,
// synchronisation points, save and restore. The other half of these protocols (announcements,
// save and restore initiation and outcome) arrives as callbacks inside tick.
#include <RTI.hh>

#include <veltra/M_Classes.hh>
#include <veltra/PrettyDebug.hh>

#include "ambassador/RTIambPrivateRefs.hh"
#include "services/ServiceHelpers.hh"

#include <string>

using namespace veltra::services;
using veltra::ambassador::narrow32;

namespace {

// Trace channel for every service in this file. It is written only through Traced.
PrettyDebug G("GENDOC", __FILE__);

// The entry and exit lines of one service, and the line naming the message it exchanges.
class Traced {
public:
    // Writes the enter line and the message line at construction. Both therefore appear before the
    // request is built or any argument is checked.
    Traced(const char* service, const char* message) : service_(service)
    {
        G.Out(pdGendoc, "enter RTIambassador::%s", service_);
        G.Out(pdGendoc, "        ====>executeService %s", message);
    }
    // The exit line is written by the destructor. It therefore also appears when a check or the
    // exchange throws and the stack unwinds.
    ~Traced() { G.Out(pdGendoc, "exit  RTIambassador::%s", service_); }
    // Copying is deleted, so each Traced writes exactly one enter line and one exit line.
    Traced(const Traced&) = delete;
    Traced& operator=(const Traced&) = delete;

private:
    // Only the pointer is kept, so the service name must outlive the object. Every caller in this
    // file passes a string literal.
    const char* service_;
};

// A request with no fields of its own, nor date, label or tag.
template <class Request>
void bare(RTIambPrivateRefs* refs, const char* service, const char* message)
{
    // The Traced object is built first, so the trace lines bracket both the request's construction
    // and the exchange.
    const Traced trace(service, message);
    Request request, answer;
    refs->executeService(request, answer);
}

// A request that carries a label only.
template <class Request>
void labelled(RTIambPrivateRefs* refs, const char* label, const char* service, const char* message)
{
    const Traced trace(service, message);
    Request request, answer;
    // The service name is passed along so that a refused label is reported under the service that
    // received it.
    request.setLabel(required(label, service, "label"));
    refs->executeService(request, answer);
}

// Both forms of synchronisation point registration: the label, then the tag (checked before
// anything is sent), then the federates to synchronise, read through the set's own interface.
void registerSynchronizationPoint(RTIambPrivateRefs* refs, const char* label, const char* tag,
                                  const RTI::FederateHandleSet* federates)
{
    const char* const service = "registerFederationSynchronizationPoint";
    const Traced trace(service, "REGISTER_FEDERATION_SYNCHRONIZATION_POINT");
    veltra::M_Register_Federation_Synchronization_Point request, answer;
    request.setLabel(required(label, service, "label"));
    request.setTag(requiredTag(tag, service));
    // A null set, as passed by the form without a set, gives a count of zero. The request then
    // carries an empty federate set.
    const RTI::ULong count = federates != nullptr ? federates->size() : 0;
    std::vector<veltra::FederateHandle> handles;
    // The count itself passes through narrow32 before any handle is read.
    handles.reserve(narrow32(count, "Number of federates"));
    for (RTI::ULong i = 0; i < count; ++i)
        handles.push_back(narrow32(federates->getHandle(i), "Federate handle"));
    // The size is set before any slot is filled. Example: a set of three federates gives size 3,
    // and slots 0, 1 and 2 hold the handles in the set's index order.
    request.setFederateSetSize(static_cast<uint32_t>(handles.size()));
    for (uint32_t i = 0; i < handles.size(); ++i)
        request.setFederateSet(handles[i], i);
    refs->executeService(request, answer);
}

} // namespace

void RTI::RTIambassador::createFederationExecution(const char* executionName, const char* FED)
{
    const char* const service = "createFederationExecution";
    const Traced trace(service, "CREATE_FEDERATION_EXECUTION");
    veltra::M_Create_Federation_Execution request, answer;
    request.setFederationName(required(executionName, service, "executionName"));
    request.setFEDid(required(FED, service, "FED"));
    privateRefs->executeService(request, answer);
}

void RTI::RTIambassador::destroyFederationExecution(const char* executionName)
{
    const char* const service = "destroyFederationExecution";
    const Traced trace(service, "DESTROY_FEDERATION_EXECUTION");
    veltra::M_Destroy_Federation_Execution request, answer;
    request.setFederationName(required(executionName, service, "executionName"));
    privateRefs->executeService(request, answer);
}

RTI::FederateHandle RTI::RTIambassador::joinFederationExecution(const char* yourName, const char* executionName,
                                                               FederateAmbassadorPtr federateAmbassadorReference)
{
    const Traced trace("joinFederationExecution", "JOIN_FEDERATION_EXECUTION");
    // Null and empty names are refused before the ambassador is stored. A join that fails these
    // checks leaves fed_amb as it was.
    if (yourName == nullptr || yourName[0] == '\0')
        throw RTIinternalError("Incorrect or empty federate name");
    if (executionName == nullptr || executionName[0] == '\0')
        throw RTIinternalError("Incorrect or empty federation name");

    // Stored before the exchange: a refused join leaves it in place for later ticks.
    privateRefs->fed_amb = federateAmbassadorReference;
    veltra::M_Join_Federation_Execution request, answer;
    request.setFederateName(yourName);
    request.setFederationName(executionName);
    privateRefs->executeService(request, answer);

    // Reached only when executeService returns without throwing. From then on, debug output
    // carries the federate's name after the DuzAZA:: prefix.
    PrettyDebug::setFederateName(std::string("DuzAZA::") + yourName);
    // The federate handle is read from the answer, an object of the same message type as the
    // request.
    return answer.getFederate();
}

void RTI::RTIambassador::resignFederationExecution(ResignAction theAction)
{
    const Traced trace("resignFederationExecution", "RESIGN_FEDERATION_EXECUTION");
    veltra::M_Resign_Federation_Execution request, answer;
    // Same numbering on both sides; a number outside the four travels unchanged.
    request.setResignAction(static_cast<veltra::ResignAction>(theAction));
    privateRefs->executeService(request, answer);
}

void RTI::RTIambassador::registerFederationSynchronizationPoint(const char* label, const char* theTag)
{
    // This form sends an empty federate set.
    registerSynchronizationPoint(privateRefs, label, theTag, nullptr);
}

void RTI::RTIambassador::registerFederationSynchronizationPoint(const char* label, const char* theTag,
                                                                const FederateHandleSet& syncSet)
{
    registerSynchronizationPoint(privateRefs, label, theTag, &syncSet);
}

void RTI::RTIambassador::synchronizationPointAchieved(const char* label)
{
    // Only the label travels in this request, and its answer is not read.
    labelled<veltra::M_Synchronization_Point_Achieved>(privateRefs, label, "synchronizationPointAchieved",
                                                       "SYNCHRONIZATION_POINT_ACHIEVED");
}

void RTI::RTIambassador::requestFederationSave(const char* label, const FedTime& theTime)
{
    const char* const service = "requestFederationSave";
    const Traced trace(service, "REQUEST_FEDERATION_SAVE");
    veltra::M_Request_Federation_Save request, answer;
    // The time is converted before the label is checked. So whatever toFedTime reports about the
    // time reaches the federate before a null label is refused.
    request.setDate(toFedTime(theTime));
    request.setLabel(required(label, service, "label"));
    privateRefs->executeService(request, answer);
}

void RTI::RTIambassador::requestFederationSave(const char* label)
{
    // The same message type as the timed form, sent through the label-only helper, so no date is
    // set.
    labelled<veltra::M_Request_Federation_Save>(privateRefs, label, "requestFederationSave",
                                                "REQUEST_FEDERATION_SAVE");
}

void RTI::RTIambassador::federateSaveBegun()
{
    // The save and restore progress reports below carry nothing but their message type.
    bare<veltra::M_Federate_Save_Begun>(privateRefs, "federateSaveBegun", "FEDERATE_SAVE_BEGUN");
}

void RTI::RTIambassador::federateSaveComplete()
{
    bare<veltra::M_Federate_Save_Complete>(privateRefs, "federateSaveComplete", "FEDERATE_SAVE_COMPLETE");
}

void RTI::RTIambassador::federateSaveNotComplete()
{
    bare<veltra::M_Federate_Save_Not_Complete>(privateRefs, "federateSaveNotComplete",
                                               "FEDERATE_SAVE_NOT_COMPLETE");
}

void RTI::RTIambassador::requestFederationRestore(const char* label)
{
    labelled<veltra::M_Request_Federation_Restore>(privateRefs, label, "requestFederationRestore",
                                                   "REQUEST_FEDERATION_RESTORE");
}

void RTI::RTIambassador::federateRestoreComplete()
{
    bare<veltra::M_Federate_Restore_Complete>(privateRefs, "federateRestoreComplete", "FEDERATE_RESTORE_COMPLETE");
}

void RTI::RTIambassador::federateRestoreNotComplete()
{
    bare<veltra::M_Federate_Restore_Not_Complete>(privateRefs, "federateRestoreNotComplete",
                                                  "FEDERATE_RESTORE_NOT_COMPLETE");
}
