/*
 * Runs LBTS through table-driven scenarios and checks its state after every operation. Each Step
 * applies one operation to a fresh per-scenario LBTS. It then checks the thrown reason, the bound,
 * the table in handle order, and the anonymous-update flag. The checks run on the error path too,
 * so a failing step must leave table, bound and flag as they were. A second test shows that get
 * appends to whatever the vector already holds.
 */
#include <veltra/Exception.hh>
#include <veltra/LBTS.hh>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using veltra::FedTime;
using veltra::LBTS;

namespace {
// An expected bound of inf is checked through isPositiveInfinity instead of comparing getTime.
const double inf = std::numeric_limits<double>::infinity();

// Own both sets the own handle and calls compute, so the bound after that step reflects the new
// handle.
enum class Op { Own, Insert, Update, Remove, ResetAnonymous };

// h is unused for ResetAnonymous, and time is unused for Own, Remove and ResetAnonymous.
struct Step {
    Op op;
    veltra::FederateHandle h;
    double time;
    const char* error;  // reason expected, or nullptr
    double bound;       // bound after the step
    // Expected entries in ascending handle order, since get is compared index by index; inserting
    // 2 then 1 must read back as 1, 2.
    std::vector<std::pair<veltra::FederateHandle, double>> table;
    bool anonymous;
};

struct Scenario {
    const char* what;
    std::vector<Step> steps;
};

void run(const Scenario& s)
{
    LBTS lbts;
    int n = 0;
    for (const Step& step : s.steps) {
        // Failures carry the scenario name and the 1-based step number.
        SCOPED_TRACE(testing::Message() << s.what << ", step " << ++n);
        try {
            switch (step.op) {
            case Op::Own: lbts.setFederate(step.h); lbts.compute(); break;
            case Op::Insert: lbts.insert(step.h, FedTime(step.time)); break;
            case Op::Update: lbts.update(step.h, FedTime(step.time)); break;
            case Op::Remove: lbts.remove(step.h); break;
            case Op::ResetAnonymous: lbts.resetAnonymousUpdate(); break;
            }
            // Reached only when the call returned, so a step that expected a reason fails here.
            EXPECT_EQ(step.error, nullptr) << "no exception";
        } catch (const veltra::RTIinternalError& e) {
            // Only RTIinternalError is caught; any other exception leaves the whole test.
            if (step.error == nullptr)
                ADD_FAILURE() << "unexpected " << e._reason;
            else
                EXPECT_EQ(e._reason, step.error);
        }
        // These checks follow the try on both paths, so an error step also proves the bound is
        // unchanged.
        if (std::isinf(step.bound))
            EXPECT_TRUE(lbts.getLBTSValue().isPositiveInfinity()) << lbts.getLBTSValue();
        else
            EXPECT_EQ(lbts.getLBTSValue().getTime(), step.bound);
        std::vector<std::pair<veltra::FederateHandle, FedTime>> got;
        lbts.get(got);
        // ASSERT returns from run on a size mismatch, abandoning the rest of this scenario,
        // because the loop below indexes both vectors.
        ASSERT_EQ(got.size(), step.table.size());
        EXPECT_EQ(lbts.size(), step.table.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, step.table[i].first);
            EXPECT_EQ(got[i].second.getTime(), step.table[i].second);
            // Each expected handle must also be found by exists.
            EXPECT_TRUE(lbts.exists(step.table[i].first));
        }
        EXPECT_EQ(lbts.hasReceivedAnonymousUpdate(), step.anonymous);
    }
}
} // namespace

TEST(LBTS, Scenarios)
{
    // Handle 4 is never inserted in its scenario, so update and remove both report it absent with
    // the same reason.
    const char* absent4 = "LBTS: Federate <4> not found.";
    // Example from "own entry left out": own handle 3 at 5.0 gives inf, adding 7 at 9.0 gives 9,
    // and removing 7 gives inf again. In the anonymous scenario, update of handle 0 to 10.0 lifts
    // entry 1 from 5 to 10 but leaves 12 alone, so the bound becomes 10 and the flag is set until
    // reset.
    const Scenario scenarios[] = {
        {"own entry left out",
         {{Op::Own, 3, 0, nullptr, inf, {}, false},
          {Op::Insert, 3, 5.0, nullptr, inf, {{3, 5.0}}, false},
          {Op::Insert, 7, 9.0, nullptr, 9.0, {{3, 5.0}, {7, 9.0}}, false},
          {Op::Remove, 7, 0, nullptr, inf, {{3, 5.0}}, false}}},
        {"minimum over others, recomputed on every change",
         {{Op::Insert, 2, 8.0, nullptr, 8.0, {{2, 8.0}}, false},
          {Op::Insert, 1, 6.0, nullptr, 6.0, {{1, 6.0}, {2, 8.0}}, false},
          {Op::Update, 1, 9.0, nullptr, 8.0, {{1, 9.0}, {2, 8.0}}, false},
          {Op::Update, 2, 7.0, nullptr, 8.0, {{1, 9.0}, {2, 8.0}}, false},  // lower time ignored
          {Op::Update, 2, 8.0, nullptr, 8.0, {{1, 9.0}, {2, 8.0}}, false},  // equal time accepted
          {Op::Remove, 2, 0, nullptr, 9.0, {{1, 9.0}}, false}}},
        {"errors leave table and bound alone",
         {{Op::Insert, 1, 5.0, nullptr, 5.0, {{1, 5.0}}, false},
          {Op::Insert, 1, 1.0, "LBTS: Federate already present.", 5.0, {{1, 5.0}}, false},
          {Op::Update, 4, 1.0, absent4, 5.0, {{1, 5.0}}, false},
          {Op::Remove, 4, 0, absent4, 5.0, {{1, 5.0}}, false},
          {Op::Update, 1, std::nan(""), "LBTS: time is not a number.", 5.0, {{1, 5.0}}, false},
          {Op::Insert, 2, std::nan(""), "LBTS: time is not a number.", 5.0, {{1, 5.0}}, false},
          // The table's own errors come first; a refused NaN leaves the anonymous flag alone.
          {Op::Insert, 1, std::nan(""), "LBTS: Federate already present.", 5.0, {{1, 5.0}}, false},
          {Op::Update, 4, std::nan(""), absent4, 5.0, {{1, 5.0}}, false},
          {Op::Update, 0, std::nan(""), "LBTS: time is not a number.", 5.0, {{1, 5.0}}, false}}},
        {"anonymous update advances every entry it can",
         {{Op::Insert, 1, 5.0, nullptr, 5.0, {{1, 5.0}}, false},
          {Op::Insert, 2, 12.0, nullptr, 5.0, {{1, 5.0}, {2, 12.0}}, false},
          {Op::Update, 0, 10.0, nullptr, 10.0, {{1, 10.0}, {2, 12.0}}, true},
          {Op::ResetAnonymous, 0, 0, nullptr, 10.0, {{1, 10.0}, {2, 12.0}}, false}}},
        {"anonymous update on an empty table",
         {{Op::Update, 0, 10.0, nullptr, inf, {}, true}}},
        {"own handle changes take effect at the next compute",
         {{Op::Insert, 1, 5.0, nullptr, 5.0, {{1, 5.0}}, false},
          {Op::Insert, 2, 6.0, nullptr, 5.0, {{1, 5.0}, {2, 6.0}}, false},
          {Op::Own, 1, 0, nullptr, 6.0, {{1, 5.0}, {2, 6.0}}, false}}},
        {"infinite times",
         {{Op::Insert, 1, inf, nullptr, inf, {{1, inf}}, false},
          {Op::Insert, 2, 3.0, nullptr, 3.0, {{1, inf}, {2, 3.0}}, false},
          {Op::Update, 2, inf, nullptr, inf, {{1, inf}, {2, inf}}, false}}},
    };
    // Each scenario gets its own LBTS inside run, so scenarios do not share state.
    for (const Scenario& s : scenarios)
        run(s);
}

// Entries were inserted as 5 then 2 but must follow the two existing items in handle order, 2 then
// 5, with the earlier content untouched.
TEST(LBTS, GetAppendsAfterExistingContent)
{
    LBTS lbts;
    lbts.insert(5, FedTime(1.0));
    lbts.insert(2, FedTime(2.0));
    std::vector<std::pair<veltra::FederateHandle, FedTime>> out = {{100, FedTime(9.0)}, {101, FedTime(8.0)}};
    lbts.get(out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].first, 100u);
    EXPECT_EQ(out[1].first, 101u);
    EXPECT_EQ(out[2].first, 2u);
    EXPECT_EQ(out[3].first, 5u);
    EXPECT_EQ(out[3].second.getTime(), 1.0);
}
