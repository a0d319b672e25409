/* SHA-1 message digest with the plain-function interface of RFC 3174.
 * Usable from C and C++; the three functions have unmangled names. */
#ifndef RURUDU_SHA1_H
#define RURUDU_SHA1_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    shaSuccess = 0,
    shaNull,         /* null pointer argument */
    shaInputTooLong, /* input data too long */
    shaStateError    /* input after the result was computed */
};

#define SHA1HashSize 20

typedef struct SHA1Context {
    uint32_t Intermediate_Hash[SHA1HashSize / 4];
    uint32_t Length_Low;  /* message length in bits, low word */
    uint32_t Length_High; /* message length in bits, high word */
    int_least16_t Message_Block_Index;
    uint8_t Message_Block[64];
    int Computed;
    int Corrupted;
} SHA1Context;

int SHA1Reset(SHA1Context* context);
int SHA1Input(SHA1Context* context, const uint8_t* message_array, unsigned int length);
int SHA1Result(SHA1Context* context, uint8_t Message_Digest[SHA1HashSize]);

#ifdef __cplusplus
}
#endif

#endif
