#pragma once

// A second user (uid 65534) racing the test from a child process. Only root can become
// that user, so the tests that use it skip otherwise.

#include <gtest/gtest.h>

#include <functional>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

inline constexpr uid_t Nobody = 65534;

// A second user doing Attempt over and over in a child process until the racer goes out
// of scope. Attempt returns true when it got what it must never get.
class TRacingUser
{
public:
    explicit TRacingUser(const std::function<bool()> &Attempt)
    {
        int Ready[2];
        EXPECT_EQ(::pipe(Ready), 0);
        Child = ::fork();
        if (Child == 0) {
            if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                ::_exit(2);
            (void)::write(Ready[1], "y", 1);
            for (;;)
                if (Attempt())
                    ::_exit(1);
        }
        char Byte = 0;
        EXPECT_EQ(::read(Ready[0], &Byte, 1), 1);
        ::close(Ready[0]);
        ::close(Ready[1]);
    }
    ~TRacingUser() { Stop(); }

    // True when the other user got in at least once.
    bool GotIn()
    {
        Stop();
        return WIFEXITED(Status) && WEXITSTATUS(Status) == 1;
    }

private:
    void Stop()
    {
        if (Child <= 0)
            return;
        ::kill(Child, SIGKILL);
        ::waitpid(Child, &Status, 0);
        Child = -1;
    }

    pid_t Child = -1;
    int Status = 0;
};
