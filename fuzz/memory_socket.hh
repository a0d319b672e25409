// A stream link whose peer wrote the fuzzer's bytes and went away: exact reads, and the
// peer's close once the bytes run out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <veltra/Exception.hh>
#include <veltra/Socket.hh>

namespace fuzzlink {

class MemorySocket : public veltra::Socket {
public:
    MemorySocket(const uint8_t* d, size_t n) : data(d), left(n) {}
    void createConnection(const char*, unsigned int) override {}
    void send(const unsigned char*, size_t) override {}
    void receive(void* buffer, unsigned long size) override
    {
        if (size > left)
            throw veltra::NetworkError("Connection closed by client.");
        if (size != 0)
            std::memcpy(buffer, data, size);
        data += size;
        left -= size;
    }
    void close() override {}
    bool isDataReady() const override { return left != 0; }
    unsigned long returnAdress() const override { return 0; }
    veltra::SOCKET returnSocket() override { return -1; }
    size_t remaining() const { return left; }

private:
    const uint8_t* data;
    size_t left;
};

} // namespace fuzzlink
