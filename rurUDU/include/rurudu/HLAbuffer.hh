// Base of HLA data buffers and the process-wide registry that maps a data
// address to the buffer owning it.
#ifndef RURUDU_HLABUFFER_HH
#define RURUDU_HLABUFFER_HH

#include <cstddef>
#include <map>
#include <ostream>

namespace rurudu {

class __HLAbuffer {
public:
    char* mBegin;         ///< start of the data storage
    size_t mCapacity;     ///< size of the storage in bytes
    bool mUserAllocated;  ///< storage supplied by the user: never freed here
    const void* mShakeThat;
    int mShakeValue;

    typedef std::map<char*, __HLAbuffer*> BufferList;
    /// Every live buffer, by the start of its storage. One thread at a time.
    static BufferList gBuffers;

    /// Storage of the given capacity, allocated here (released with free).
    explicit __HLAbuffer(size_t capacity);
    /// The user's storage, never freed here.
    __HLAbuffer(void* begin, size_t capacity);
    /// Releases storage it allocated and leaves the registry; never throws.
    virtual ~__HLAbuffer();

    virtual size_t size() const = 0;
    virtual void __shake(const void* that, int value, long flags) = 0;

    /// The entry of the buffer whose storage holds address; std::runtime_error
    /// "BUFKITdata: bad pointer" when no registered buffer holds it.
    static BufferList::iterator __buffer_iterator(const void* address);
    static __HLAbuffer& __buffer(const void* address);
    /// std::runtime_error unless the n bytes at address lie inside one registered buffer.
    static void __check_memory(const void* address, size_t n);
    /// Exchanges the storage of two buffers, keeping the registry in step.
    void __exchange_buffers(__HLAbuffer& other);
    /// Forwards to __shake of the buffer holding that.
    static void shake(const void* that, int value, long flags);

    const char* data() const;
    std::ostream& print(std::ostream& stream) const;

private:
    __HLAbuffer(const __HLAbuffer&);
    __HLAbuffer& operator=(const __HLAbuffer&);

    static bool __is_big_endian();
    static bool __is_little_endian();
    void __assert_endianess() const;
    void __register();
};

/// Hexadecimal dump, 16 bytes a line: "0000: " then " xx" per byte.
std::ostream& __print_buffer(std::ostream& stream, const void* buffer, size_t n);

} // namespace rurudu

#endif
