// Federate code of the C++98 era: callbacks and destructor carry dynamic
// exception specifications. Built as C++11 and as C++14 (-pedantic-errors).
#define CALLBACK_FAILURES throw(RTI::FederateInternalError)
#define AMBASSADOR_CLASS OLD_STYLE_AMBASSADOR
#include "recording_ambassador.hh"

RTI::FederateAmbassador* OLD_STYLE_FACTORY()
{
    return new OLD_STYLE_AMBASSADOR;
}
