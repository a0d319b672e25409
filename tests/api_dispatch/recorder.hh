// A federate ambassador that writes down every callback as one line of text: the operation,
// then its arguments (handles in decimal, strings as given, sets as {handle:value ...} or
// {handle ...}, times as numbers, retraction handles as serial/federate). One operation may
// be told to fail, with an RTI:: exception or with anything else.
#pragma once

#include <RTI.hh>
#include <fedtime.hh>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace dispatch {

// Each override passes its operation name and arguments to note, which turns them into one line
// and appends it to calls. Only after that may the callback fail, so a failing callback still
// leaves its line behind. Handles print through show(unsigned long), times through time,
// retraction handles through retraction, and sets through values or handles.
class Recorder : public RTI::FederateAmbassador {
public:
    // Holds one entry per callback, in the order the callbacks arrived, without a trailing
    // newline; the class itself never clears it.
    std::vector<std::string> calls;
    // The operation that fails and how (the function throws).
    std::string failing;
    // Runs only when it is non-empty and failing equals the operation name exactly, as in
    // "timeAdvanceGrant". Whatever it throws leaves the callback and reaches the caller of the
    // ambassador.
    std::function<void()> failure;

    // Federation management
    void synchronizationPointRegistrationSucceeded(const char* label) override { note("synchronizationPointRegistrationSucceeded", label); }
    void synchronizationPointRegistrationFailed(const char* label) override { note("synchronizationPointRegistrationFailed", label); }
    void announceSynchronizationPoint(const char* label, const char* tag) override { note("announceSynchronizationPoint", label, tag); }
    void federationSynchronized(const char* label) override { note("federationSynchronized", label); }
    void initiateFederateSave(const char* label) override { note("initiateFederateSave", label); }
    void federationSaved() override { note("federationSaved"); }
    void federationNotSaved() override { note("federationNotSaved"); }
    void requestFederationRestoreSucceeded(const char* label) override { note("requestFederationRestoreSucceeded", label); }
    void requestFederationRestoreFailed(const char* label, const char* reason) override { note("requestFederationRestoreFailed", label, reason); }
    void federationRestoreBegun() override { note("federationRestoreBegun"); }
    void initiateFederateRestore(const char* label, RTI::FederateHandle handle) override { note("initiateFederateRestore", label, handle); }
    void federationRestored() override { note("federationRestored"); }
    void federationNotRestored() override { note("federationNotRestored"); }

    // Declaration management
    void startRegistrationForObjectClass(RTI::ObjectClassHandle c) override { note("startRegistrationForObjectClass", c); }
    void stopRegistrationForObjectClass(RTI::ObjectClassHandle c) override { note("stopRegistrationForObjectClass", c); }
    void turnInteractionsOn(RTI::InteractionClassHandle c) override { note("turnInteractionsOn", c); }
    void turnInteractionsOff(RTI::InteractionClassHandle c) override { note("turnInteractionsOff", c); }

    // Object management
    void discoverObjectInstance(RTI::ObjectHandle o, RTI::ObjectClassHandle c, const char* name) override { note("discoverObjectInstance", o, c, name); }
    // The timed form adds a time and a retraction field, so the two overloads record different
    // argument counts. For example, "reflectAttributeValues(7, {3:ab}, 2.5, tag, 4/2)" comes from
    // the timed form and "reflectAttributeValues(7, {3:ab}, tag)" from the untimed one.
    void reflectAttributeValues(RTI::ObjectHandle o, const RTI::AttributeHandleValuePairSet& s, const RTI::FedTime& t,
                                const char* tag, RTI::EventRetractionHandle h) override
    {
        note("reflectAttributeValues", o, values(s), time(t), tag, retraction(h));
    }
    void reflectAttributeValues(RTI::ObjectHandle o, const RTI::AttributeHandleValuePairSet& s, const char* tag) override
    {
        note("reflectAttributeValues", o, values(s), tag);
    }
    // Follows the same timed and untimed split as reflectAttributeValues, with the interaction
    // class handle in place of the object handle.
    void receiveInteraction(RTI::InteractionClassHandle c, const RTI::ParameterHandleValuePairSet& s, const RTI::FedTime& t,
                            const char* tag, RTI::EventRetractionHandle h) override
    {
        note("receiveInteraction", c, values(s), time(t), tag, retraction(h));
    }
    void receiveInteraction(RTI::InteractionClassHandle c, const RTI::ParameterHandleValuePairSet& s, const char* tag) override
    {
        note("receiveInteraction", c, values(s), tag);
    }
    // The timed removal records the time and retraction fields between the object handle and the
    // tag.
    void removeObjectInstance(RTI::ObjectHandle o, const RTI::FedTime& t, const char* tag, RTI::EventRetractionHandle h) override
    {
        note("removeObjectInstance", o, time(t), tag, retraction(h));
    }
    void removeObjectInstance(RTI::ObjectHandle o, const char* tag) override { note("removeObjectInstance", o, tag); }
    void attributesInScope(RTI::ObjectHandle o, const RTI::AttributeHandleSet& s) override { note("attributesInScope", o, handles(s)); }
    void attributesOutOfScope(RTI::ObjectHandle o, const RTI::AttributeHandleSet& s) override { note("attributesOutOfScope", o, handles(s)); }
    void provideAttributeValueUpdate(RTI::ObjectHandle o, const RTI::AttributeHandleSet& s) override { note("provideAttributeValueUpdate", o, handles(s)); }
    void turnUpdatesOnForObjectInstance(RTI::ObjectHandle o, const RTI::AttributeHandleSet& s) override { note("turnUpdatesOnForObjectInstance", o, handles(s)); }
    void turnUpdatesOffForObjectInstance(RTI::ObjectHandle o, const RTI::AttributeHandleSet& s) override { note("turnUpdatesOffForObjectInstance", o, handles(s)); }

    // Ownership management
    void requestAttributeOwnershipAssumption(RTI::ObjectHandle o, const RTI::AttributeHandleSet& s, const char* tag) override { note("requestAttributeOwnershipAssumption", o, handles(s), tag); }
    void attributeOwnershipDivestitureNotification(RTI::ObjectHandle o, const RTI::AttributeHandleSet& s) override { note("attributeOwnershipDivestitureNotification", o, handles(s)); }
    void attributeOwnershipAcquisitionNotification(RTI::ObjectHandle o, const RTI::AttributeHandleSet& s) override { note("attributeOwnershipAcquisitionNotification", o, handles(s)); }
    void attributeOwnershipUnavailable(RTI::ObjectHandle o, const RTI::AttributeHandleSet& s) override { note("attributeOwnershipUnavailable", o, handles(s)); }
    void requestAttributeOwnershipRelease(RTI::ObjectHandle o, const RTI::AttributeHandleSet& s, const char* tag) override { note("requestAttributeOwnershipRelease", o, handles(s), tag); }
    void confirmAttributeOwnershipAcquisitionCancellation(RTI::ObjectHandle o, const RTI::AttributeHandleSet& s) override { note("confirmAttributeOwnershipAcquisitionCancellation", o, handles(s)); }
    void informAttributeOwnership(RTI::ObjectHandle o, RTI::AttributeHandle a, RTI::FederateHandle f) override { note("informAttributeOwnership", o, a, f); }
    void attributeIsNotOwned(RTI::ObjectHandle o, RTI::AttributeHandle a) override { note("attributeIsNotOwned", o, a); }
    void attributeOwnedByRTI(RTI::ObjectHandle o, RTI::AttributeHandle a) override { note("attributeOwnedByRTI", o, a); }

    // Time management
    void timeRegulationEnabled(const RTI::FedTime& t) override { note("timeRegulationEnabled", time(t)); }
    void timeConstrainedEnabled(const RTI::FedTime& t) override { note("timeConstrainedEnabled", time(t)); }
    void timeAdvanceGrant(const RTI::FedTime& t) override { note("timeAdvanceGrant", time(t)); }
    void requestRetraction(RTI::EventRetractionHandle h) override { note("requestRetraction", retraction(h)); }

    // The callbacks as one text, one line each.
    std::string text() const
    {
        // Appends "\n" after every entry, so the calls "a()" and "b()" give "a()\nb()\n", and no
        // calls give an empty string.
        std::string all;
        for (const std::string& c : calls)
            all += c + "\n";
        return all;
    }

private:
    // Builds "operation(arg, arg, ...)" and records it before checking for the configured failure.
    // This order keeps the failing call visible in calls.
    template <class... Args>
    void note(const char* operation, const Args&... args)
    {
        std::ostringstream line;
        line << operation << "(";
        bool first = true;
        ((line << (first ? "" : ", ") << show(args), first = false), ...);
        // With no arguments the fold is empty and first would be set but never read; the cast
        // keeps the compiler from warning about it.
        static_cast<void>(first);
        line << ")";
        calls.push_back(line.str());
        // Compares std::string with const char* by content, so any string equal to the operation
        // name matches.
        if (failure && failing == operation)
            failure();
    }

    // A null pointer prints as "<null>", which keeps a null tag apart from an empty one.
    static std::string show(const char* s) { return s != nullptr ? s : "<null>"; }
    static std::string show(const std::string& s) { return s; }
    // Handles convert to unsigned long and print in decimal.
    static std::string show(unsigned long v) { return std::to_string(v); }

    static std::string time(const RTI::FedTime& t)
    {
        std::ostringstream out;
        // The time must really be an RTIfedTime: for any other FedTime type the reference
        // dynamic_cast throws std::bad_cast. The double prints with default stream formatting, so
        // 2.5 gives "2.5".
        out << dynamic_cast<const RTIfedTime&>(t).getTime();
        return out.str();
    }
    static std::string retraction(const RTI::EventRetractionHandle& h)
    {
        std::ostringstream out;
        // Serial number 4 sent by federate 2 prints as "4/2".
        out << h.theSerialNumber << "/" << h.sendingFederate;
        return out.str();
    }
    template <class Set>
    static std::string values(const Set& s)
    {
        std::ostringstream out;
        out << "{";
        for (RTI::ULong i = 0; i < s.size(); ++i) {
            RTI::ULong length = 0;
            // The length comes back through the reference argument, so a value's bytes need not
            // end in a zero byte.
            const char* bytes = s.getValuePointer(i, length);
            out << (i ? " " : "") << s.getHandle(i) << ":";
            // The bytes are written raw for exactly the given length, so embedded zero bytes pass
            // through. A null pointer leaves "handle:" with nothing after it. For example, handle
            // 3 with "ab" and handle 5 with "c" give "{3:ab 5:c}".
            if (bytes != nullptr)
                out.write(bytes, static_cast<std::streamsize>(length));
        }
        out << "}";
        return out.str();
    }
    // Only handles, separated by single spaces, so handles 1 and 4 give "{1 4}".
    static std::string handles(const RTI::AttributeHandleSet& s)
    {
        std::ostringstream out;
        out << "{";
        for (RTI::ULong i = 0; i < s.size(); ++i)
            out << (i ? " " : "") << s.getHandle(i);
        out << "}";
        return out.str();
    }
};

} // namespace dispatch
