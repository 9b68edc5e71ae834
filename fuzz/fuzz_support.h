#pragma once

// What the fuzz targets share: the choice of inputs worth running, and loading and saving
// through memory.

#include "model/unit_MS3D.h"
#include "tests/model/model_io.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// The tail limit the targets load with: low enough that inputs reach it.
constexpr qint64 FuzzTrailingLimit = 4096;

// Walks the file's counts the way the reader does and says whether the input costs about
// what its size says. The reader fills the rest of the section in which the data ends
// with default entities, and sizes a block to its count before reading it: a few bytes can
// announce 65,535 of either, which would make most inputs run for megabytes. Those inputs
// are skipped unless each count is at most what the bytes left can hold, plus the one
// record in which the data ends. That case itself is covered by a fixed test.
class TInputCost
{
public:
    TInputCost(const uint8_t *AData, std::size_t ASize) : P(AData), Left(ASize) {}

    bool AboutItsSize()
    {
        if (Left < 14)
            return true;
        static const char Id[] = "MS3D000000";
        const int32_t Version = int32_t(uint32_t(P[10]) | uint32_t(P[11]) << 8 | uint32_t(P[12]) << 16
                                        | uint32_t(P[13]) << 24);
        if (std::memcmp(P, Id, 10) != 0 || (Version != 3 && Version != 4))
            return true;
        Take(14);
        if (!FixedSection(15) || !FixedSection(70))
            return Verdict;
        if (!Groups() || !FixedSection(361))
            return Verdict;
        if (!Take(12))
            return true;
        Joints();
        return Verdict;
    }

private:
    // Each returns false when the data ended inside, with the verdict set.
    bool Take(std::size_t N)
    {
        if (N > Left) {
            Left = 0;
            return false;
        }
        P += N;
        Left -= N;
        return true;
    }

    bool Count(uint16_t &Value)
    {
        if (Left < 2)
            return false;
        Value = uint16_t(P[0] | P[1] << 8);
        return Take(2);
    }

    // Count elements of Size bytes from here, of which the data ends in at most one.
    bool Fits(std::size_t Count, std::size_t Size) const { return Count <= Left / Size + 1; }

    bool EndsIn(bool Holds)
    {
        Verdict = Holds;
        return false;
    }

    bool FixedSection(std::size_t Size)
    {
        uint16_t N = 0;
        if (!Count(N))
            return false;
        if (std::size_t(N) * Size > Left)
            return EndsIn(Fits(N, Size));
        return Take(std::size_t(N) * Size);
    }

    bool Groups()
    {
        uint16_t N = 0;
        if (!Count(N))
            return false;
        for (std::size_t I = 0; I < N; ++I) {
            const bool Last = N <= I + 1;
            if (Left < 35)
                return EndsIn(Last);
            const std::size_t Indices = std::size_t(P[33] | P[34] << 8);
            Take(35);
            if (!Fits(Indices, 2))
                return EndsIn(false);
            if (!Take(2 * Indices) || !Take(1))
                return EndsIn(Last);
        }
        return true;
    }

    void Joints()
    {
        uint16_t N = 0;
        if (!Count(N))
            return;
        for (std::size_t I = 0; I < N; ++I) {
            const bool Last = N <= I + 1;
            if (Left < 93) {
                EndsIn(Last);
                return;
            }
            const std::size_t Rot = std::size_t(P[89] | P[90] << 8);
            const std::size_t Trans = std::size_t(P[91] | P[92] << 8);
            Take(93);
            if (!Fits(Rot, 16)) {
                EndsIn(false);
                return;
            }
            if (!Take(16 * Rot)) {
                // The position block is still sized to its count, with no byte left for it.
                EndsIn(Last && Trans <= 1);
                return;
            }
            if (!Fits(Trans, 16)) {
                EndsIn(false);
                return;
            }
            if (!Take(16 * Trans)) {
                EndsIn(Last);
                return;
            }
        }
    }

    const uint8_t *P;
    std::size_t Left;
    bool Verdict = true;
};

// One load with the targets' tail limit.
inline void LoadForFuzzing(TMS3D_Model &Model, const QByteArray &Input)
{
    Model.TrailingLimit = FuzzTrailingLimit;
    LoadBytes(Model, Input);
}

// The saved bytes; a save into memory that fails is a fault of its own.
inline QByteArray SaveToBytes(const TMS3D_Model &Model)
{
    QByteArray Output;
    QBuffer Out(&Output);
    Out.open(QIODevice::WriteOnly);
    if (!Model.SaveToStream(Out))
        std::abort();
    return Output;
}
