/*
 * Makes a randomly named directory under the system's temporary path, lets a test fill it, and
 * deletes it with its contents on destruction.
 */
#pragma once
// A throwaway data folder for one test: files written into it by their path under data/.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace d2g::test {

struct TempDataFolder {
    std::filesystem::path dir;

    TempDataFolder() {
        dir = std::filesystem::temp_directory_path() /
              ("d2g_engine_test_" + std::to_string(std::random_device{}()) + "_" +
               std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
    }
    ~TempDataFolder() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Two copies would share one folder, and the first destroyed would delete it.
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    void Write(const std::string& relativePath, std::string_view content) const {
        auto path = dir / relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
};

}  // namespace d2g::test
