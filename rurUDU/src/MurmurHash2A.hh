// MurmurHash2A, the library's internal 32-bit hash.
#ifndef RURUDU_SRC_MURMURHASH2A_HH
#define RURUDU_SRC_MURMURHASH2A_HH

namespace rurudu::hash {

/// Hashes len bytes at key (none when len is negative), mixing in the length.
unsigned int MurmurHash2A(const void* key, int len, unsigned int seed);

} // namespace rurudu::hash

#endif
