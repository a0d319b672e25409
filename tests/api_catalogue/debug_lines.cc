// The trace lines the services write on the DUZAZA and GENDOC channels. The channels read their
// levels when the library loads, so these cases run in their own registration of the test with
// DUZAZA=D and GENDOC=G set (see CMakeLists.txt), and skip elsewhere.
#include "catalogue.hh"

#include "types/RTItypesImp.hh"

#include <cstdlib>

namespace {

using namespace catalogue;

// True only when DUZAZA contains the letter D and GENDOC the letter G. A variable that is unset
// counts as off.
bool channelsOn()
{
    const char* d = std::getenv("DUZAZA");
    const char* g = std::getenv("GENDOC");
    return d != nullptr && std::strchr(d, 'D') != nullptr && g != nullptr && std::strchr(g, 'G') != nullptr;
}

class DebugLines : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The skip comes after the fixture's own SetUp, because levels read when the library loads
        // cannot be switched on later in the run.
        if (!channelsOn())
            GTEST_SKIP() << "needs DUZAZA=D and GENDOC=G from the start";
    }

    // What one call wrote on standard error, in order.
    std::string traced(const std::vector<Step>& steps, const std::function<void(RTI::RTIambassador&)>& call)
    {
        // Capture starts inside the session and wraps only the call, so lines written while the
        // session is set up or torn down are not compared.
        std::string written;
        session(steps, [&](RTI::RTIambassador& a) {
            testing::internal::CaptureStderr();
            call(a);
            written = testing::internal::GetCapturedStderr();
        });
        return written;
    }

    // Each line appears, in this order.
    static void expectInOrder(const std::string& written, const std::vector<std::string>& lines)
    {
        // Each search starts at the end of the previous match, so the lines must appear in order,
        // though other text may sit between them.
        size_t at = 0;
        for (const std::string& line : lines) {
            const size_t found = written.find(line, at);
            // ASSERT returns from this helper only, so the test goes on to its next call after
            // reporting the missing line with the whole output.
            ASSERT_NE(found, std::string::npos) << "missing \"" << line << "\" in:\n" << written;
            at = found + line.size();
        }
    }
};

TEST_F(DebugLines, SupportServices)
{
    // The service logs the name it looks up, "geo", before the exchange is entered.
    expectInOrder(traced({{123, answer()}}, [](RTI::RTIambassador& a) { a.getRoutingSpaceHandle("geo"); }),
                  {"Get routing space handle: geo", "enter RTIambPrivateRefs::executeService"});
    expectInOrder(traced({{113, answer()}}, [](RTI::RTIambassador& a) { a.getObjectClassHandle("Car"); }),
                  {"enter RTIambassador::getObjectClassHandle", "exit RTIambassador::getObjectClassHandle"});
    expectInOrder(traced({{115, answer()}}, [](RTI::RTIambassador& a) { a.getAttributeHandle("speed", 7); }),
                  {"enter RTIambassador::getAttributeHandle", "exit RTIambassador::getAttributeHandle"});
}

TEST_F(DebugLines, RegionServices)
{
    static veltra::RegionImp region(12, 1, {veltra::Extent(1)});
    // The notification's line carries the region's handle 12. The other region services bracket
    // the exchange with a + line before it and a - line after it.
    expectInOrder(traced({{103, answer()}}, [](RTI::RTIambassador& a) { a.notifyAboutRegionModification(region); }),
                  {"Notify About Region 12 Modification", "enter RTIambPrivateRefs::executeService"});
    expectInOrder(traced({{106, answer()}},
                         [](RTI::RTIambassador& a) { a.associateRegionForUpdates(region, 1, *attributes({1})); }),
                  {"+ Associate Region for Updates", "exit RTIambPrivateRefs::executeService",
                   "- Associate Region for Updates"});
    expectInOrder(traced({{107, answer()}}, [](RTI::RTIambassador& a) { a.unassociateRegionForUpdates(region, 1); }),
                  {"+ Unassociate Region for Updates", "exit RTIambPrivateRefs::executeService",
                   "- Unassociate Region for Updates"});
    expectInOrder(traced({{108, answer()}},
                         [](RTI::RTIambassador& a) {
                             a.subscribeObjectClassAttributesWithRegion(7, region, *attributes({1}));
                         }),
                  {"+ Subscribe Object Class Attributes with Region", "exit RTIambPrivateRefs::executeService",
                   "- Subscribe Object Class Attributes with Region"});
    // The entering line names class 7, while the leaving line does not.
    expectInOrder(traced({{109, answer()}}, [](RTI::RTIambassador& a) { a.unsubscribeObjectClassWithRegion(7, region); }),
                  {"+ Unsubscribe Object Class 7 with Region", "exit RTIambPrivateRefs::executeService",
                   "- Unsubscribe Object Class with Region"});
}

} // namespace
