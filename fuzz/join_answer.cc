// Arbitrary bytes as the join answer a local RTI process receives from the federation server:
// read through NM_Factory::receive from an in-memory stand-in of the link, then rebuilt into a
// fresh local-role model. Every input ends in a model or an exception of the library (the
// decoder's NetworkError, the rebuild's refusals); the model built must write itself back into
// an answer. No allocation may exceed the largest frame, and under the run's memory limit no
// answer may build a model out of proportion to its bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include <veltra/Exception.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/NM_Factory.hh>
#include <veltra/RootObject.hh>
#include <veltra/Socket.hh>

#include "fuzz/allocation_limit.hh"
#include "fuzz/memory_socket.hh"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzlimit::installAllocationLimit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzlink::MemorySocket socket(data, size);
    std::unique_ptr<veltra::NetworkMessage> message;
    try {
        message.reset(veltra::NM_Factory::receive(&socket));
    }
    catch (const veltra::NetworkError&) {
        return 0;
    }
    auto* answer = dynamic_cast<veltra::NM_Join_Federation_Execution*>(message.get());
    if (answer == nullptr)
        return 0;

    veltra::RootObject local(nullptr);
    try {
        local.rebuildFromSerializedFOM(*answer);
    }
    catch (const veltra::Exception&) {
        return 0;  // refused: the process discards the model and goes on
    }
    veltra::NM_Join_Federation_Execution again;
    local.convertToSerializedFOM(again);
    if (again.getObjectClassesSize() != answer->getObjectClassesSize()
        || again.getInteractionClassesSize() != answer->getInteractionClassesSize())
        __builtin_trap();
    return 0;
}
