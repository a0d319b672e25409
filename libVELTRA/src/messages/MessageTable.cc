/*
 * Raises ArrayIndexOutOfBounds naming the list, the bad index and the list's size.
 */
#include <veltra/MessageTable.hh>

#include <veltra/Exception.hh>
#include <veltra/basic_stringize.hh>

namespace veltra::list_detail {

// Always throws and never returns.
void indexOutOfBounds(const char* list, uint32_t index, size_t size)
{
    throw ArrayIndexOutOfBounds(basic_stringize<char>() << "Index <" << index << "> out of range for <" << list
                                                        << "> of size <" << size << ">");
}

} // namespace veltra::list_detail
