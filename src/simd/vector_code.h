#pragma once

// Whether the vector code is compiled: SSE2 where the target has it, unless the build asks for
// the plain code (cmake -DLUMRASK_SIMD=OFF). Every vector block has a plain twin that gives the
// same results; the test suite builds and runs the core tests on the plain code too, so neither
// rots.
#if defined(__SSE2__) && !defined(LUMRASK_PLAIN_CODE)
#define LUMRASK_SSE2 1
#include <emmintrin.h>
#else
#define LUMRASK_SSE2 0
#endif
