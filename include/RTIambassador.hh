// The federate's ambassador: its services talk to the federate's local RTI process.
// A fragment of <RTI.hh>: federates include <RTI.hh>, never this file.
#ifndef RTI_SCOPE_OPEN
#error "RTIambassador.hh is part of RTI.hh: include <RTI.hh>"
#endif

class RTIambPrivateData;

class RTI_EXPORT RTIambassador {
public:
    // Starts the local RTI process and opens the link to it. raises: RTIinternalError
    RTIambassador();
    // Closes the link; never throws.
    ~RTIambassador();

    RTIambassador(const RTIambassador&) = delete;
    RTIambassador& operator=(const RTIambassador&) = delete;

    RTIambPrivateData* privateData;
    RTIambPrivateRefs* privateRefs;
};
