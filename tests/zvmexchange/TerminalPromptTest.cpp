// The question asked on a terminal, here a pseudo-terminal of the test's
// own: a password typed as soon as its question shows is neither echoed nor
// thrown away, and the terminal is left as it was.
#include "zvmexchange/TerminalPrompt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <pty.h>
#include <streambuf>
#include <termios.h>
#include <unistd.h>

namespace {

// Where the question is shown: calls `shown` with each piece written.
class WatchedOutput : public std::streambuf {
public:
    explicit WatchedOutput(std::function<void(const std::string&)> shown) : m_shown(std::move(shown)) {}

protected:
    std::streamsize xsputn(const char* text, std::streamsize n) override
    {
        m_shown(std::string(text, static_cast<std::size_t>(n)));
        return n;
    }
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            m_shown(std::string(1, traits_type::to_char_type(c)));
        }
        return traits_type::not_eof(c);
    }

private:
    std::function<void(const std::string&)> m_shown;
};

bool echoes(int terminal)
{
    termios now{};
    return ::tcgetattr(terminal, &now) == 0 && (now.c_lflag & ECHO) != 0;
}

TEST(TerminalPrompt, WhatIsTypedOnceTheQuestionShowsIsReadWithoutEchoAndTheTerminalIsRestored)
{
    int user = -1;     // the side the user types on and reads from
    int terminal = -1; // the program's
    ASSERT_EQ(::openpty(&user, &terminal, nullptr, nullptr, nullptr), 0);
    ASSERT_TRUE(echoes(terminal));

    struct Case {
        bool echo;
        std::string typed;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {false, "s3cret\n", "s3cret"}, {true, "2\n", "2"}, {false, "", std::nullopt}, // the input ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string question;
        bool echoedWhenShown = true;
        // The user types the moment the question shows.
        WatchedOutput output([&](const std::string& piece) {
            const bool first = question.empty();
            question += piece;
            if (!first) {
                return;
            }
            echoedWhenShown = echoes(terminal);
            if (c.typed.empty()) {
                const char endOfInput = '\x04';
                ASSERT_EQ(::write(user, &endOfInput, 1), 1);
            } else {
                ASSERT_EQ(::write(user, c.typed.data(), c.typed.size()),
                          static_cast<ssize_t>(c.typed.size()));
            }
        });
        std::ostream shown(&output);
        std::future<std::optional<std::string>> answer = std::async(std::launch::async, [&] {
            return zvmexchange::askOnTerminal(terminal, shown, "Password: ", c.echo);
        });
        if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // What was typed was lost: ending the terminal ends the wait.
            ADD_FAILURE() << "the typed answer was thrown away";
            ::close(user);
            user = -1;
            answer.wait();
            break;
        }
        EXPECT_EQ(answer.get(), c.expected);
        EXPECT_EQ(question, c.expected ? "Password: " : "Password: \n");
        EXPECT_EQ(echoedWhenShown, c.echo) << "echo when the question showed";
        EXPECT_TRUE(echoes(terminal)) << "the terminal echoes again afterwards";
    }
    if (user >= 0) {
        ::close(user);
    }
    ::close(terminal);

    // Not a terminal: nothing is asked.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    std::string asked;
    WatchedOutput output([&](const std::string& piece) { asked += piece; });
    std::ostream shown(&output);
    EXPECT_EQ(zvmexchange::askOnTerminal(pipe[0], shown, "Password: ", false), std::nullopt);
    EXPECT_EQ(asked, "");
    ::close(pipe[0]);
    ::close(pipe[1]);
}

} // namespace
