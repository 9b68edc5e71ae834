#include "ui/view3d/unit_FrameMemory.h"

#include <cstdlib> // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFrameMemory()
{
#if defined(__GLIBC__)
    static const bool Done = [] {
        // Blocks up to this size come from the heap, which is reused, not from mappings of
        // their own, which are returned on every free.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        // The heap's free top is given back only when it grows past this.
        mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
        return true;
    }();
    (void)Done;
#endif
}
