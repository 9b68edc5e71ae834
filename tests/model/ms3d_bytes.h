#pragma once

// Builds model files byte by byte, independently of the reader and writer under test.

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <string>

class TFileBytes
{
public:
    TFileBytes &U8(uint8_t V)
    {
        Bytes.append(static_cast<char>(V));
        return *this;
    }
    TFileBytes &U16(uint16_t V) { return U8(V & 0xFF).U8(V >> 8); }
    TFileBytes &I32(int32_t V)
    {
        const auto U = static_cast<uint32_t>(V);
        return U16(U & 0xFFFF).U16(U >> 16);
    }
    TFileBytes &F32(float V)
    {
        uint32_t U;
        std::memcpy(&U, &V, 4);
        return I32(static_cast<int32_t>(U));
    }
    TFileBytes &Text(const std::string &S, int Width)
    {
        QByteArray Field(Width, '\0');
        std::memcpy(Field.data(), S.data(), std::min<std::size_t>(S.size(), Width));
        Bytes.append(Field);
        return *this;
    }
    TFileBytes &Raw(const QByteArray &B)
    {
        Bytes.append(B);
        return *this;
    }

    TFileBytes &Header(const std::string &Id = "MS3D000000", int32_t Version = 4)
    {
        return Text(Id, 10).I32(Version);
    }
    TFileBytes &Vertex(uint8_t Flags, float X, float Y, float Z, int8_t Bone, uint8_t Refs)
    {
        return U8(Flags).F32(X).F32(Y).F32(Z).U8(static_cast<uint8_t>(Bone)).U8(Refs);
    }
    TFileBytes &Triangle(uint16_t Flags, uint16_t A, uint16_t B, uint16_t C, float Seed)
    {
        U16(Flags).U16(A).U16(B).U16(C);
        for (int I = 0; I < 15; ++I)
            F32(Seed + I);
        return U8(3).U8(1);
    }
    TFileBytes &Animation(float Fps, float Time, int32_t Frames) { return F32(Fps).F32(Time).I32(Frames); }

    QByteArray Bytes;
};

// A small model with every kind of entity: 2 vertices, 1 triangle, 2 groups (one with
// two indices, one with none), 1 material, 2 joints (one with one rotation and two
// position keyframes, one with none). Alphas equal the transparency, so a save gives
// the same bytes.
inline QByteArray SampleModelBytes()
{
    TFileBytes F;
    F.Header();
    F.U16(2).Vertex(1, 1.5f, -2.0f, 3.25f, 0, 2).Vertex(0, 0.0f, 0.0f, 1.0f, -1, 1);
    F.U16(1).Triangle(8, 0, 1, 5000, 0.5f);
    F.U16(2);
    F.U8(0).Text("Body", 32).U16(2).U16(3).U16(7).U8(0);
    F.U8(2).Text("Empty", 32).U16(0).U8(0xFF);
    F.U16(1);
    F.Text("Skin", 32);
    for (int Colour = 0; Colour < 4; ++Colour)
        F.F32(0.2f * Colour).F32(0.3f).F32(0.4f).F32(1.0f);
    F.F32(12.0f).F32(1.0f).U8(1).Text("skin.bmp", 128).Text("", 128);
    F.Animation(30.0f, 2.0f, 120);
    F.U16(2);
    F.U8(8).Text("Root", 32).Text("", 32).F32(0).F32(1.5707964f).F32(0).F32(1).F32(2.5f).F32(-3);
    F.U16(1).U16(2);
    F.F32(0.5f).F32(0).F32(0).F32(3.1415927f);
    F.F32(1.5f).F32(0).F32(-2.25f).F32(10).F32(2.0f).F32(1).F32(1).F32(1);
    F.U8(0).Text("Arm", 32).Text("Root", 32).F32(0).F32(0).F32(0).F32(0).F32(0).F32(0).U16(0).U16(0);
    return F.Bytes;
}
