// Core definitions shared by the VELTRA libraries and by federates.
// Kept valid C++11 (and later) so old federate code can include it.
#ifndef VELTRA_HH_INCLUDED
#define VELTRA_HH_INCLUDED

#include <stdint.h>

namespace veltra {

// Every model element is known by a 32-bit unsigned handle; 0 means none.
// The aliases are plain synonyms so values convert freely between them.
typedef uint32_t Handle;
typedef Handle AttributeHandle;
typedef Handle DimensionHandle;
typedef Handle EventRetractionHandle;
typedef Handle FederateHandle;
typedef Handle InteractionClassHandle;
typedef Handle ObjectClassHandle;
typedef Handle ObjectHandle;
typedef Handle OrderType;
typedef Handle ParameterHandle;
typedef Handle RegionHandle;
typedef Handle SpaceHandle;
typedef Handle TransportType;

// 0-based position in a region's list of extents.
typedef uint32_t ExtentIndex;

// Security level of a federate or class; 0 is the public level.
typedef uint16_t SecurityLevelID;

// Transport types.
const TransportType RELIABLE = 1;
const TransportType BEST_EFFORT = 2;

// Order types.
const OrderType RECEIVE = 1;
const OrderType TIMESTAMP = 2;

enum ResignAction : int32_t {
    RELEASE_ATTRIBUTES = 1,
    DELETE_OBJECTS = 2,
    DELETE_OBJECTS_AND_RELEASE_ATTRIBUTES = 3,
    NO_ACTION = 4
};

} // namespace veltra

#endif // VELTRA_HH_INCLUDED
