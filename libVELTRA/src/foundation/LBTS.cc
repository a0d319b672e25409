/*
 * Keeps the last known time of each federate and derives the lower bound as the smallest time
 * among all federates except the local one. Every insert, update and remove recomputes the bound,
 * and inserting a duplicate or updating or removing an unknown federate throws RTIinternalError.
 */
#include <veltra/LBTS.hh>

#include <veltra/Exception.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/basic_stringize.hh>

#include <cmath>

namespace {
PrettyDebug lbtsChannel("LBTS", __FILE__);

// A NaN compares equal to every time, so in the table it would make the bound
// depend on the order of the handles instead of on the times.
void refuseNotANumber(const veltra::FedTime& time)
{
    if (std::isnan(time.getTime()))
        throw veltra::RTIinternalError("LBTS: time is not a number.");
}

[[noreturn]] void notFound(veltra::FederateHandle h)
{
    throw veltra::RTIinternalError(veltra::basic_stringize<char>() << "LBTS: Federate <" << h << "> not found.");
}
} // namespace

namespace veltra {

LBTS::LBTS() : MyFederateNumber(0), anonymousUpdateReceived(false)
{
    _LBTS.setPositiveInfinity();
}

LBTS::~LBTS() = default;

void LBTS::compute()
{
    // Starting from infinity means an empty table, or one holding only the local federate, yields
    // positive infinity. Example: {1: 5.0, 2: 3.0, 3: 7.0} with local federate 2 gives 5.0.
    _LBTS.setPositiveInfinity();
    for (const auto& [handle, time] : clocks) {
        if (handle == MyFederateNumber)
            continue;
        if (time < _LBTS)
            _LBTS = time;
    }
}

bool LBTS::exists(FederateHandle h) const
{
    return clocks.find(h) != clocks.end();
}

void LBTS::get(std::vector<std::pair<FederateHandle, FedTime>>& out) const
{
    out.reserve(out.size() + clocks.size());
    for (const auto& entry : clocks)
        out.push_back(entry);
}

void LBTS::insert(FederateHandle h, FedTime time)
{
    if (exists(h))
        throw RTIinternalError("LBTS: Federate already present.");
    refuseNotANumber(time);
    clocks.emplace(h, time);
    compute();
}

void LBTS::update(FederateHandle h, FedTime time)
{
    lbtsChannel.Out(pdDebug, "LBTS.update: Updating federate %d (time=%f).", static_cast<int>(h), time.getTime());
    // An unknown federate is reported as such whatever the time.
    const auto one = h != 0 ? clocks.find(h) : clocks.end();
    if (h != 0 && one == clocks.end())
        notFound(h);
    refuseNotANumber(time);

    // A stored time is never lowered: a time not earlier than the stored one replaces it, an
    // earlier one is only logged.
    auto visit = [&](FederateHandle own, FedTime& stored) {
        if (stored > time) {
            lbtsChannel.Out(pdDebug, "LBTS.update: federate-%u, new time lower than oldest one.", h);
        } else {
            lbtsChannel.Out(pdDebug, "LBTS.update: federate-%u, time %f --> %f (old-->new)", own,
                            stored.getTime(), time.getTime());
            stored = time;
        }
    };

    // Handle 0 stands for every federate: the time is offered to each entry and the anonymous flag
    // is set.
    if (h != 0) {
        visit(one->first, one->second);
    } else {
        anonymousUpdateReceived = true;
        for (auto& [handle, stored] : clocks)
            visit(handle, stored);
    }
    compute();
}

void LBTS::remove(FederateHandle h)
{
    auto it = clocks.find(h);
    if (it == clocks.end())
        notFound(h);
    clocks.erase(it);
    compute();
}

} // namespace veltra
