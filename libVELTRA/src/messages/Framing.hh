// Reading the frame of a whole message, alike for local and network messages:
// the buffer's 5-byte header (byte-order flag, total length), then the message.
#ifndef VELTRA_MESSAGES_FRAMING_HH_INCLUDED
#define VELTRA_MESSAGES_FRAMING_HH_INCLUDED

#include <rurudu/MessageBuffer.hh>

#include <algorithm>
#include <cstdint>

namespace veltra::framing {

// Total length announced by a header just placed in the first 5 bytes, in the
// byte order its flag names (1 big-endian, anything else little-endian).
inline uint32_t announcedLength(rurudu::MessageBuffer& buffer)
{
    const unsigned char* h = static_cast<const unsigned char*>(buffer(0));
    if (h[0] == 1)
        return (uint32_t{h[1]} << 24) | (uint32_t{h[2]} << 16) | (uint32_t{h[3]} << 8) | uint32_t{h[4]};
    return uint32_t{h[1]} | (uint32_t{h[2]} << 8) | (uint32_t{h[3]} << 16) | (uint32_t{h[4]} << 24);
}

// Reads the rest of a frame whose header is in the buffer and whose announced `length` was
// checked. The room grows with what has arrived, not to the announced length at once: a header
// alone must not make the buffer hold the largest frame. Each room is the length halved some
// times, one halving fewer at each growth (the first room is 64 to 128 KiB), until a quarter of
// the length has arrived; the next room is the whole length (at once below 256 KiB). The buffer
// thus holds at most four times what has arrived past its first room; grown by a copy, it holds
// at most 1.25 frames at once, and grown in place (the buffer reallocates) it copies nothing. A
// buffer already large enough takes the body in one read. The buffer's size is then the length.
template <class Link>
void receiveBody(Link* socket, rurudu::MessageBuffer& buffer, uint32_t length)
{
    constexpr uint32_t firstStep = 64 * 1024;
    // The next room below the whole length is length >> halvings, while halvings is 2 or more.
    unsigned halvings = 0;
    while ((length >> (halvings + 1)) >= firstStep)
        ++halvings;
    uint32_t got = rurudu::MessageBuffer::reservedBytes;
    while (got < length) {
        uint32_t room = buffer.maxSize();
        if (room < length) {
            while (halvings >= 2 && (length >> halvings) <= got)
                --halvings;
            buffer.assumeSize(got); // a growth keeps what has arrived
            room = buffer.resize(halvings >= 2 ? length >> halvings : length);
        }
        room = std::min(room, length);
        socket->receive(static_cast<unsigned char*>(buffer(got)), room - got);
        got = room;
    }
    buffer.assumeSizeFromReservedBytes();
}

// The type number of the whole message just read into the buffer, taken from
// its first field; the read position goes back to the message header.
inline int32_t typeOfFrame(rurudu::MessageBuffer& buffer)
{
    const int32_t type = buffer.read_int32();
    buffer.assumeSizeFromReservedBytes();
    return type;
}

} // namespace veltra::framing

#endif // VELTRA_MESSAGES_FRAMING_HH_INCLUDED
