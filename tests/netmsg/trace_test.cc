// Debug lines of the network message layer; the levels of the RTIG_MSG and
// GENDOC channels come from this test's environment, set before the library
// is loaded.
#include "support.hh"
#include "tests/foundation/log_lines.hh"

#include <veltra/NM_Classes.hh>
#include <veltra/NM_Factory.hh>

#include <memory>
#include <string>

using namespace nmtest;
using namespace veltra;

namespace {

using NetworkMessageTrace = Watched;

} // namespace

TEST_F(NetworkMessageTrace, SendAndFactoryReceiveWriteTheirLines)
{
    TcpLink link;
    NM_Discover_Object m;
    rurudu::MessageBuffer out;
    testing::internal::CaptureStderr();
    m.send(&link.far, out);
    m.send(nullptr, out);
    std::unique_ptr<NetworkMessage> got(NM_Factory::receive(&link.near));
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(occurrences(log, "NetworkMessage:> Serialize <NM_Discover_Object>\n"), 2u) << log;
    EXPECT_EQ(occurrences(log, "NetworkMessage:> Sending <NM_Discover_Object> whose buffer has <32> bytes\n"), 2u);
    // Without a socket the message is framed for a broadcast, which then sends it: no line may
    // say it was not sent.
    EXPECT_EQ(occurrences(log, "Not sending"), 0u) << log;
    EXPECT_EQ(occurrences(log, "NetworkMessage:> Got a MsgBuf of size 32 bytes (including 5 reserved)\n"), 1u);
    EXPECT_EQ(occurrences(log, "NetworkMessage:> Deserialize <NM_Discover_Object>\n"), 1u);
    EXPECT_EQ(occurrences(log, "> enter NetworkMessage::send\n"), 2u);
    EXPECT_EQ(occurrences(log, "> exit  NetworkMessage::send\n"), 2u);
    EXPECT_EQ(occurrences(log, "> enter NetworkMessage::deserialize\n"), 1u);
}
