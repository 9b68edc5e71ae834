#pragma once

// Drawing a frame with Mesa's software renderer allocates and frees several megabytes
// (vertices run through the shaders, triangles sorted into screen tiles, the window's
// image). By default the C library hands such freed blocks back to the kernel at once,
// so every frame faults the same memory in again page by page, which costs more than
// the drawing itself. Once a view exists, freed memory is kept for the next frame.
void KeepFrameMemory();
