// The real program under the automation driver, as QA and tools use it: commands over a pipe, a quit, and a
// second start on the same data folder that carries on with the same progress.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/TestSupport.h"

namespace d2g {
namespace {

using Json = nlohmann::json;

// dust2gold as a child process with its standard input and output on pipes.
class GameProcess {
  public:
    explicit GameProcess(const std::vector<std::string>& args) {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            std::vector<char*> argv;
            std::string program = D2G_BINARY_DIR "/dust2gold";
            argv.push_back(program.data());
            std::vector<std::string> copy = args;
            for (auto& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toGame_ = in[1];
        fromGame_ = out[0];
    }
    ~GameProcess() {
        if (toGame_ >= 0) close(toGame_);
        if (fromGame_ >= 0) close(fromGame_);
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Started() const { return pid_ > 0; }

    // Sends one command and waits (at most a minute) for its reply line.
    Json Send(const std::string& command) {
        std::string line = command + "\n";
        if (write(toGame_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return Json();
        while (true) {
            if (auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string reply = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return Json::parse(reply, nullptr, false);
            }
            pollfd p{fromGame_, POLLIN, 0};
            if (poll(&p, 1, 60000) <= 0) return Json();
            char chunk[4096];
            ssize_t n = read(fromGame_, chunk, sizeof chunk);
            if (n <= 0) return Json();
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // The exit code once the game has ended, or -1.
    int Wait() {
        int status = 0;
        for (int i = 0; i < 600; ++i) {
            pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                reaped_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(100000);
        }
        return -1;
    }

  private:
    pid_t pid_ = -1;
    int toGame_ = -1;
    int fromGame_ = -1;
    bool reaped_ = false;
    std::string buffer_;
};

TEST(BinaryRestartTest, ASecondStartCarriesOnWithTheSameProgress) {
    ASSERT_TRUE(std::filesystem::exists(D2G_BINARY_DIR "/dust2gold")) << "build the dust2gold target first";
    test::TempFolder data;
    const std::vector<std::string> args{"--headless", "--automation", "--seed",
                                        "3",          "--data-dir",   data.Path().string()};
    {
        GameProcess game(args);
        ASSERT_TRUE(game.Started());
        ASSERT_EQ(game.Send(R"({"cmd":"wait_scene","index":1})").value("ok", false), true);
        EXPECT_EQ(game.Send(R"({"cmd":"state"})")["money"], 0.0);
        EXPECT_EQ(game.Send(R"({"cmd":"pref_set","key":"KEY_0","type":"string","value":"777"})")["saved"],
                  true);
        EXPECT_EQ(game.Send("not a command").value("ok", true), false);
        EXPECT_EQ(game.Send(R"({"cmd":"quit"})").value("ok", false), true);
        EXPECT_EQ(game.Wait(), 0);
    }
    {
        GameProcess game(args);
        ASSERT_TRUE(game.Started());
        ASSERT_EQ(game.Send(R"({"cmd":"wait_scene","index":1})").value("ok", false), true);
        // Not a first run: the money stays and the first lottery keeps its level.
        Json state = game.Send(R"({"cmd":"state"})");
        EXPECT_EQ(state["money"], 777.0);
        EXPECT_EQ(game.Send(R"({"cmd":"pref_get","key":"KEY_10"})")["value"], 1);
        EXPECT_EQ(game.Send(R"({"cmd":"quit"})").value("ok", false), true);
        EXPECT_EQ(game.Wait(), 0);
    }
}

}  // namespace
}  // namespace d2g
