#pragma once

// A PNG file as glTF wants it: glTF's images are sRGB by definition, so a colour profile,
// gamma or chromaticities stored with one only make viewers disagree (the Khronos validator
// warns of them), and non-square pixels or animation are not shown either. The kept file is
// the same image with only the chunks that make its pixels.

#include <QByteArray>

// Png with only its critical chunks (IHDR, PLTE, IDAT, IEND) and tRNS, each as it was
// stored, CRC and all; empty when the chunk list does not parse to the end.
QByteArray PngPixelsOnly(const QByteArray &Png);
