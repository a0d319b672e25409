// Scalar types of the HLA 1.3 API, nested in the scope class RTI.
// A fragment of <RTI.hh>: federates include <RTI.hh>, never this file.
#ifndef RTI_SCOPE_OPEN
#error "baseTypes.hh is part of RTI.hh: include <RTI.hh>"
#endif

typedef unsigned short UShort;
typedef short Short;
// 64 bits on this platform; every value the RTI hands out fits in 32 bits, and
// a larger one handed in is refused before it reaches the wire.
typedef unsigned long ULong;
typedef long Long;
typedef double Double;
typedef float Float;
