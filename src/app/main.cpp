// The desktop game: parses the command line and runs the game in a window, offscreen, headless or under the
// automation driver.
#include <signal.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "app/AutomationDriver.h"
#include "app/DesktopLoop.h"
#include "app/GameApp.h"
#include "app/LineReader.h"
#include "app/Options.h"
#include "engine/Renderer.h"
#include "platform/Log.h"

namespace {

void OnStopSignal(int) {
    d2g::DesktopLoop::RequestStop();
}

// Ctrl-C and a polite kill end the game as a quit does, saving first. No SA_RESTART: a read of the commands
// that waits on standard input ends too.
void InstallStopSignals() {
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    // A reader that went away makes the replies fail, which ends the driver, instead of killing the game.
    signal(SIGPIPE, SIG_IGN);
}

// The executable's own path, so that the data beside it is found however the game was started.
std::string ExecutablePath(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : self.string();
}

int RunGame(const d2g::Options& options, const char* argv0) {
    using namespace d2g;
    GameApp app(options, ExecutablePath(argv0).c_str());
    if (options.automation) {
        if (options.Windowless()) {
            AutomationDriver driver(app, [&app](const PlatformEvents& events) {
                if (DesktopLoop::StopRequested()) return false;
                app.StepFixed(events);
                return true;
            });
            return driver.Run(std::cin, std::cout);
        }
        DesktopLoop loop(app);
        AutomationDriver driver(app, [&loop](const PlatformEvents& events) { return loop.RunFrame(events); });
        LineReader commands(0);
        return loop.Run(driver, commands, std::cout);
    }
    DesktopLoop loop(app, /*paced=*/!options.frames);
    int code = loop.Run(options.frames);
    if (!options.screenshot.empty() && !app.renderer().SaveScreenshot(options.screenshot)) code = 1;
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    d2g::OptionsResult parsed = d2g::ParseOptions(argc, argv);
    const char* program = argc > 0 ? argv[0] : "dust2gold";
    if (!parsed.Ok()) {
        std::cerr << program << ": " << parsed.error << "\n(" << program << " --help lists the options)\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << d2g::UsageText(program);
        return 0;
    }
    InstallStopSignals();
    try {
        return RunGame(parsed.options, program);
    } catch (const d2g::GameDataError& ex) {
        std::cerr << "dust2gold: the game data is damaged: " << ex.what()
                  << ". The game cannot start until its data is repaired or reinstalled.\n";
        return 1;
    } catch (const std::exception& ex) {
        d2g::LogError("the game stopped: ", ex.what());
        return 1;
    }
}
