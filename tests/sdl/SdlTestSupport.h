#pragma once
// Shared by the SDL tests: drivers that need no display or sound card, a scratch folder, pixel reading.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

// The Noto fonts come with the game's packages, so CI fails without them; only a developer's machine that
// lacks them skips the text tests.
#define D2G_SKIP_WITHOUT_FONTS()                                                               \
    do {                                                                                       \
        if (std::getenv("CI")) FAIL() << "no Noto fonts found; scripts/deps.sh installs them"; \
        GTEST_SKIP() << "no Noto fonts installed";                                             \
    } while (0)

namespace d2g::test {

// CI has no display and no sound card; set before any SDL subsystem starts.
inline void UseHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// One folder per test process, removed when the process ends.
inline std::filesystem::path ScratchDir() {
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
    };
    static Folder folder{std::filesystem::temp_directory_path() /
                         ("d2g_sdl_tests_" + std::to_string(getpid()))};
    std::filesystem::create_directories(folder.path);
    return folder.path;
}

struct FreeSurface {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// A copy in 32-bit ARGB, the layout PixelAt reads.
inline Surface ToArgb(SDL_Surface* surface) {
    return Surface(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
}

struct Rgba {
    int r, g, b, a;
    friend std::ostream& operator<<(std::ostream& out, Rgba c) {
        return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
    }
};

inline Rgba PixelAt(const SDL_Surface* argb, int x, int y) {
    Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch)[x];
    return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF),
            static_cast<int>(p >> 24)};
}

inline bool Near(Rgba actual, Rgba expected, int tolerance = 3) {
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance;
}

}  // namespace d2g::test
