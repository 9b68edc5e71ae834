#include "edit/unit_UniqueJointNames.h"

#include "model/unit_MS3D.h"

#include <algorithm>

namespace {

// Room for the terminating NUL.
constexpr qsizetype LongestName = 31;

} // namespace

TUniqueJointNames::TUniqueJointNames(const TMS3D_Model &Model)
{
    First.reserve(qsizetype(Model.Joints.size()));
    for (std::size_t J = 0; J < Model.Joints.size(); ++J) {
        const QByteArray Name = TMS3D_FieldText(Model.Joints[J].Name);
        if (!First.contains(Name))
            First.insert(Name, int(J));
    }
}

int TUniqueJointNames::FirstOf(const QByteArray &Name) const
{
    return First.value(Name, -1);
}

QByteArray TUniqueJointNames::Take(const QByteArray &Base, int Joint)
{
    // Numbers in increasing order are those of one digit, then of two, and so on; those
    // of one length all follow the same cut of Base. At most 65,535 names are taken, so a
    // free one is found by five digits.
    qint64 Low = 1;
    for (qsizetype Digits = 1;; ++Digits, Low *= 10) {
        const QByteArray Cut = Base.left(LongestName - Digits);
        qint64 &N = Next[QByteArray::number(Digits) + ':' + Cut];
        for (N = std::max(N, Low); N < Low * 10; ++N) {
            QByteArray Candidate = Cut + QByteArray::number(N);
            if (!First.contains(Candidate)) {
                First.insert(Candidate, Joint);
                ++N;
                return Candidate;
            }
        }
    }
}
