#include "app/cli/unit_ConvertBatch.h"

#include "app/cli/unit_CommandLine.h"
#include "app/cli/unit_MemoryBudget.h"
#include "app/cli/unit_OutputClaims.h"
#include "app/cli/unit_PrintedText.h"

#include <QThread>

#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSARIN_OWN_ALLOCATOR 0
#endif
#endif
#ifndef TESSARIN_OWN_ALLOCATOR
#define TESSARIN_OWN_ALLOCATOR 1
#endif

#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

class TBatch
{
public:
    TBatch(const QStringList &Inputs, TOutputClaims &Claims, const TConvertOne &Convert)
        : Inputs(Inputs), Claims(Claims), Convert(Convert), Count(int(Inputs.size())), BudgetBytes(BatchMemoryBudget()), Budget(BudgetBytes),
          Needs(std::size_t(Count)), Outcomes(std::size_t(Count)), Done(std::size_t(Count), false),
          TurnPassed(std::size_t(Count), false)
    {
        for (int I = 0; I < Count; ++I)
            Needs[std::size_t(I)] = ConversionMemoryOf(Inputs[I]);
    }

    // Takes files in order while the budget has room, until none is left.
    void Work()
    {
        for (int I = Take(); I < Count; I = Take()) {
            bool Claimed = false;
            const TClaimOutputs Claim = [&](const QStringList &Outputs) {
                WaitForTurn(I);
                const QString Refusal = Claims.ClaimOutputs(Inputs[I], Outputs);
                const std::lock_guard<std::mutex> Guard(Lock);
                PassTurn(I);
                Claimed = true;
                return Refusal;
            };
            TConvertOutcome Outcome = ConvertSafely(I, Claim);
            // What the file took goes back to the system before the budget counts it free:
            // the allocator would otherwise keep it for this thread alone. Under
            // AddressSanitizer glibc's allocator is not the one in use, and trimming its
            // arenas from several threads at once crashes.
            if (TESSARIN_OWN_ALLOCATOR)
                malloc_trim(0);
            const std::lock_guard<std::mutex> Guard(Lock);
            if (!Claimed)
                PassTurn(I);
            Budget.Finish(Needs[std::size_t(I)]);
            Outcomes[std::size_t(I)] = std::move(Outcome);
            Done[std::size_t(I)] = true;
            Changed.notify_all();
        }
    }

    // The outcomes as they come, in order.
    int Print(std::FILE *Out, std::FILE *Err)
    {
        int Status = ExitClean;
        for (int I = 0; I < Count; ++I) {
            std::unique_lock<std::mutex> Guard(Lock);
            Changed.wait(Guard, [&] { return bool(Done[std::size_t(I)]); });
            const TConvertOutcome Outcome = std::move(Outcomes[std::size_t(I)]);
            Guard.unlock();
            PrintText(Err, Outcome.Errors);
            PrintText(Out, Outcome.Report);
            std::fflush(Out);
            Status = std::max(Status, Outcome.Status);
        }
        return Status;
    }

    int MostAtOnce() const { return ::MostAtOnce(Needs, BudgetBytes); }

private:
    int Take()
    {
        std::unique_lock<std::mutex> Guard(Lock);
        Changed.wait(Guard, [&] { return Next == Count || Budget.MayStart(Needs[std::size_t(Next)]); });
        if (Next < Count)
            Budget.Start(Needs[std::size_t(Next)]);
        return Next < Count ? Next++ : Count;
    }

    // Every file before I has claimed its outputs or failed before it could.
    void WaitForTurn(int I)
    {
        std::unique_lock<std::mutex> Guard(Lock);
        Changed.wait(Guard, [&] { return Turn == I; });
    }

    void PassTurn(int I)
    {
        TurnPassed[std::size_t(I)] = true;
        while (Turn < Count && TurnPassed[std::size_t(Turn)])
            ++Turn;
        Changed.notify_all();
    }

    // An exception escaping a thread would end the program.
    TConvertOutcome ConvertSafely(int I, const TClaimOutputs &Claim)
    {
        TConvertOutcome Outcome;
        try {
            return Convert(I, Claim);
        } catch (const std::bad_alloc &) {
            Outcome.Errors = PrintableLine(QStringLiteral("%1: there is not enough memory to convert it").arg(Inputs[I]));
        } catch (const std::exception &Failure) {
            Outcome.Errors = PrintableLine(
                QStringLiteral("%1: cannot be converted: %2").arg(Inputs[I], QString::fromLocal8Bit(Failure.what())));
        }
        Outcome.Status = ExitUnread;
        return Outcome;
    }

    const QStringList &Inputs;
    TOutputClaims &Claims;
    const TConvertOne &Convert;
    const int Count;
    std::mutex Lock;
    std::condition_variable Changed;
    const std::uint64_t BudgetBytes;
    TMemoryBudget Budget;
    std::vector<std::uint64_t> Needs;
    std::vector<TConvertOutcome> Outcomes;
    std::vector<bool> Done;
    std::vector<bool> TurnPassed;
    int Next = 0;
    int Turn = 0;
};

} // namespace

int RunBatch(const QStringList &Inputs, TOutputClaims &Claims, const TConvertOne &Convert, std::FILE *Out,
             std::FILE *Err)
{
    TBatch Batch(Inputs, Claims, Convert);
    std::vector<std::thread> Workers;
    const int Threads = std::max(1, std::min(QThread::idealThreadCount(), Batch.MostAtOnce()));
    for (int T = 0; T < Threads; ++T) {
        try {
            Workers.emplace_back([&] { Batch.Work(); });
        } catch (const std::system_error &) {
            break; // fewer workers when the system gives no more threads
        }
    }
    if (Workers.empty())
        Batch.Work();
    const int Status = Batch.Print(Out, Err);
    for (std::thread &Worker : Workers)
        Worker.join();
    return Status;
}
