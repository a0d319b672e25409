// Lower bound on time stamp: the smallest last known time of the other
// federates of a federation.
#ifndef VELTRA_LBTS_HH_INCLUDED
#define VELTRA_LBTS_HH_INCLUDED

#include <veltra.hh>
#include <veltra/FedTime.hh>

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace veltra {

class LBTS {
public:
    LBTS();
    ~LBTS();

    // Recomputes the bound: +inf when no federate but the own one is known.
    void compute();
    bool exists(FederateHandle h) const;
    // Appends (handle, time) per entry in ascending handle order.
    void get(std::vector<std::pair<FederateHandle, FedTime>>& out) const;

    // Throws RTIinternalError "LBTS: Federate already present." for a known handle.
    void insert(FederateHandle h, FedTime time);
    // Advances one federate, or every federate for handle 0 (anonymous update);
    // a time lower than the stored one is logged and ignored for that entry.
    // Throws RTIinternalError "LBTS: Federate <h> not found." for an unknown
    // handle. insert and update refuse a NaN time with RTIinternalError
    // "LBTS: time is not a number.", after their other checks, leaving the
    // table, the bound and the anonymous flag unchanged: a NaN compares equal
    // to every time and would make the bound depend on the handles' order.
    void update(FederateHandle h, FedTime time);
    // Throws RTIinternalError "LBTS: Federate <h> not found." for an unknown handle.
    void remove(FederateHandle h);

    FedTime getLBTSValue() const { return _LBTS; }
    void setFederate(FederateHandle h) { MyFederateNumber = h; }
    size_t size() const { return clocks.size(); }
    bool hasReceivedAnonymousUpdate() const { return anonymousUpdateReceived; }
    void resetAnonymousUpdate() { anonymousUpdateReceived = false; }

protected:
    FederationTime _LBTS;
    FederateHandle MyFederateNumber;
    bool anonymousUpdateReceived;

private:
    std::map<FederateHandle, FedTime> clocks;
};

} // namespace veltra

#endif // VELTRA_LBTS_HH_INCLUDED
