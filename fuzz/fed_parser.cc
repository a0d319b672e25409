// Arbitrary bytes as a FED file, read by fedparser::build into a fresh local-role model.
// Every reading ends with a result or an exception of the model (a name collision, a lowered
// level); it never crashes, leaks or ends the process, and the next reading starts fresh.
#include <veltra/Exception.hh>
#include <veltra/FedParser.hh>
#include <veltra/RootObject.hh>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

const std::string& filePath()
{
    static const std::string path = "/tmp/fuzz_fed_parser_" + std::to_string(::getpid()) + ".fed";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The reader writes its error lines on standard output: keep the fuzzer's log readable.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(filePath().c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    veltra::RootObject root(nullptr);
    try {
        const int result = veltra::fedparser::build(filePath().c_str(), &root, size % 2 == 1);
        if (result < 0 || result > 2)
            __builtin_trap();
    }
    catch (const veltra::Exception&) {
        // Refused by the model: the reading stops there, as for a syntax error.
    }
    std::remove(filePath().c_str());
    return 0;
}
