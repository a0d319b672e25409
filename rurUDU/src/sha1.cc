/*
 * Computes SHA-1 digests incrementally in a caller-owned SHA1Context. SHA1Reset sets the starting
 * hash and counters; SHA1Input appends bytes to the 64-byte block, compressing each full one and
 * counting the length in bits; SHA1Result pads and compresses the last block, then writes the hash
 * words out as the digest. The calls must come in that order: input after a result sets the error
 * shaStateError, and a corrupted context returns its error from every later non-empty input or
 * result until reset.
 */
#include <rurudu/sha1.h>

#include <cstddef>

namespace {

// bits must be 1 to 31; callers here pass only 1, 5 and 30.
inline uint32_t rotl(uint32_t word, unsigned bits)
{
    return (word << bits) | (word >> (32 - bits));
}

void SHA1ProcessMessageBlock(SHA1Context* context)
{
    static const uint32_t K[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};
    uint32_t W[80];
    // Loads the 64-byte block as sixteen big-endian words.
    for (int t = 0; t < 16; ++t) {
        W[t] = static_cast<uint32_t>(context->Message_Block[t * 4]) << 24;
        W[t] |= static_cast<uint32_t>(context->Message_Block[t * 4 + 1]) << 16;
        W[t] |= static_cast<uint32_t>(context->Message_Block[t * 4 + 2]) << 8;
        W[t] |= static_cast<uint32_t>(context->Message_Block[t * 4 + 3]);
    }
    // Expands them to the 80-word schedule, each word the rotated XOR of four earlier ones.
    for (int t = 16; t < 80; ++t)
        W[t] = rotl(W[t - 3] ^ W[t - 8] ^ W[t - 14] ^ W[t - 16], 1);

    uint32_t A = context->Intermediate_Hash[0];
    uint32_t B = context->Intermediate_Hash[1];
    uint32_t C = context->Intermediate_Hash[2];
    uint32_t D = context->Intermediate_Hash[3];
    uint32_t E = context->Intermediate_Hash[4];
    // Four rounds of 20 steps, each with its own function and constant K[t / 20]; steps 60 to 79
    // reuse the parity function of steps 20 to 39.
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        if (t < 20)
            f = (B & C) | (~B & D);
        else if (t < 40)
            f = B ^ C ^ D;
        else if (t < 60)
            f = (B & C) | (B & D) | (C & D);
        else
            f = B ^ C ^ D;
        uint32_t temp = rotl(A, 5) + f + E + W[t] + K[t / 20];
        E = D;
        D = C;
        C = rotl(B, 30);
        B = A;
        A = temp;
    }
    // Adds the round result to the running hash and empties the block for the next bytes.
    context->Intermediate_Hash[0] += A;
    context->Intermediate_Hash[1] += B;
    context->Intermediate_Hash[2] += C;
    context->Intermediate_Hash[3] += D;
    context->Intermediate_Hash[4] += E;
    context->Message_Block_Index = 0;
}

// Appends the 1 bit, zeros and the 64-bit bit length, processing one or two blocks.
void SHA1PadMessage(SHA1Context* context)
{
    // Past byte 55 there is no room for the 0x80 byte and the 8 length bytes: at index 56 the 0x80
    // goes at 56, bytes 57 to 63 are zeroed and compressed, and a second block holds only zeros
    // and the length; at index 55 one block suffices.
    if (context->Message_Block_Index > 55) {
        context->Message_Block[context->Message_Block_Index++] = 0x80;
        while (context->Message_Block_Index < 64)
            context->Message_Block[context->Message_Block_Index++] = 0;
        SHA1ProcessMessageBlock(context);
        while (context->Message_Block_Index < 56)
            context->Message_Block[context->Message_Block_Index++] = 0;
    } else {
        context->Message_Block[context->Message_Block_Index++] = 0x80;
        while (context->Message_Block_Index < 56)
            context->Message_Block[context->Message_Block_Index++] = 0;
    }
    for (int i = 0; i < 4; ++i) {
        // The bit length, high word then low, most significant byte first, fills bytes 56 to 63.
        context->Message_Block[56 + i] = static_cast<uint8_t>(context->Length_High >> (24 - 8 * i));
        context->Message_Block[60 + i] = static_cast<uint8_t>(context->Length_Low >> (24 - 8 * i));
    }
    SHA1ProcessMessageBlock(context);
}

} // namespace

extern "C" {

int SHA1Reset(SHA1Context* context)
{
    if (context == nullptr)
        return shaNull;
    context->Length_Low = 0;
    context->Length_High = 0;
    context->Message_Block_Index = 0;
    // SHA-1's standard initial hash words.
    context->Intermediate_Hash[0] = 0x67452301u;
    context->Intermediate_Hash[1] = 0xEFCDAB89u;
    context->Intermediate_Hash[2] = 0x98BADCFEu;
    context->Intermediate_Hash[3] = 0x10325476u;
    context->Intermediate_Hash[4] = 0xC3D2E1F0u;
    context->Computed = 0;
    context->Corrupted = 0;
    return shaSuccess;
}

int SHA1Input(SHA1Context* context, const uint8_t* message_array, unsigned int length)
{
    // A zero length succeeds before any check, even with null pointers or after a result.
    if (length == 0)
        return shaSuccess;
    if (context == nullptr || message_array == nullptr)
        return shaNull;
    if (context->Computed) {
        context->Corrupted = shaStateError;
        return shaStateError;
    }
    if (context->Corrupted)
        return context->Corrupted;
    while (length-- != 0 && !context->Corrupted) {
        context->Message_Block[context->Message_Block_Index++] = *message_array;
        // Length counts bits, so each byte adds 8 and a wrap of the low word carries into the high
        // word.
        context->Length_Low += 8;
        if (context->Length_Low == 0) {
            context->Length_High++;
            if (context->Length_High == 0)
                context->Corrupted = 1; // message longer than 2^64 - 1 bits
        }
        if (context->Message_Block_Index == 64)
            SHA1ProcessMessageBlock(context);
        ++message_array;
    }
    return shaSuccess;
}

int SHA1Result(SHA1Context* context, uint8_t Message_Digest[SHA1HashSize])
{
    if (context == nullptr || Message_Digest == nullptr)
        return shaNull;
    if (context->Corrupted)
        return context->Corrupted;
    // Pads only once; later calls return the same digest from the stored hash.
    if (!context->Computed) {
        SHA1PadMessage(context);
        // The message may be sensitive: clear it once the digest is final.
        for (int i = 0; i < 64; ++i)
            context->Message_Block[i] = 0;
        context->Length_Low = 0;
        context->Length_High = 0;
        context->Computed = 1;
    }
    // Each hash word goes out most significant byte first: digest byte 5 is bits 23 to 16 of word
    // 1.
    for (int i = 0; i < SHA1HashSize; ++i)
        Message_Digest[i] = static_cast<uint8_t>(context->Intermediate_Hash[i >> 2] >> (8 * (3 - (i & 3))));
    return shaSuccess;
}

} // extern "C"
