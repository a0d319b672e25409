// A federate's attribute set may name a handle twice and its request carries the list as it is.
// The operations that change ownership, publication or subscription act on each attribute once,
// so they read the request's list through withoutRepeats before checking it: acting twice on one
// attribute would let the second pass act on the state the first has just changed.
#pragma once

#include <veltra.hh>

#include <vector>

namespace veltra::fom {

// The list itself when it names no handle twice (the usual case, found without touching the
// heap for short lists); otherwise `storage`, filled with each handle at its first occurrence,
// in the list's order.
const std::vector<AttributeHandle>& withoutRepeats(const std::vector<AttributeHandle>& list,
                                                   std::vector<AttributeHandle>& storage);

} // namespace veltra::fom
