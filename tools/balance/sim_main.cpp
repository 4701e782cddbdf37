// balance_sim [--policy active|idle|all] [--days N] [--seed S] [--data DIR] [--out DIR] [--trace]
// Plays the real game headless with model players and prints the curve as Markdown; with --out it also
// writes report.md, report.json, money.svg and income.svg into DIR.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "tools/balance/BalanceSimulator.h"

namespace {

// Runs the simulator once for each chosen policy, with the same days and seed, and prints each
// report as it finishes. The results are also kept, because the optional output directory is
// written only after the last run: the Markdown and JSON hold the runs one after another, and each
// chart draws them together. A failed simulation therefore ends the program before any report file
// is written.
bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

// Returns the exit code 2 so that main can print the help and leave in one statement.
int Usage(const char* argv0) {
    std::cerr << "usage: " << argv0
              << " [--policy active|idle|all] [--days N] [--seed S] [--data DIR] [--out DIR] [--trace]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string policy = "all";
    int days = 7;
    unsigned long long seed = 1;
    std::filesystem::path data, out;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--policy" && hasValue)
            policy = argv[++i];
        else if (a == "--days" && hasValue)
            days = std::atoi(argv[++i]);
        else if (a == "--seed" && hasValue)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--data" && hasValue)
            data = argv[++i];
        else if (a == "--trace")
            trace = true;
        else if (a == "--out" && hasValue)
            out = argv[++i];
        else
            return Usage(argv[0]);
    }
    // Checked before any run, so a misspelt policy gives the usage text and not an empty result.
    if (policy != "all" && policy != "active" && policy != "idle") return Usage(argv[0]);
    // Text that is not a number becomes 0 through atoi and is refused here as well.
    if (days < 1 || days > 400) {
        std::cerr << argv[0] << ": --days must be between 1 and 400\n";
        return 2;
    }
    std::vector<d2g::SimReport> reports;
    try {
        for (const d2g::SimPolicy& p : {d2g::ActivePolicy(), d2g::IdlePolicy()}) {
            if (policy != "all" && policy != p.name) continue;
            d2g::SimOptions options;
            options.policy = p;
            options.days = days;
            options.seed = seed;
            options.resourcesDir = data;
            // The trace goes to standard error, which keeps the Markdown on standard output fit
            // for redirecting.
            if (trace) options.trace = &std::cerr;
            reports.push_back(d2g::Simulate(options));
            // The flush shows this report before the next simulation starts.
            std::cout << d2g::FormatReport(reports.back()) << "\n" << std::flush;
        }
    } catch (const d2g::GameDataError& ex) {
        std::cerr << argv[0] << ": the game data is damaged: " << ex.what() << "\n";
        return 1;
    } catch (const std::exception& ex) {
        std::cerr << argv[0] << ": " << ex.what() << "\n";
        return 1;
    }
    if (!out.empty()) {
        std::error_code ec;
        // With an error_code the call does not throw. Its result is not examined here; if the
        // directory is missing, opening the first file fails and ok turns false.
        std::filesystem::create_directories(out, ec);
        std::string markdown;
        for (const d2g::SimReport& r : reports) markdown += d2g::FormatReport(r) + "\n";
        // The chain stops at the first failed write, so files written before it stay in the
        // directory and later ones are not attempted.
        bool ok = WriteFile(out / "report.md", markdown) && WriteFile(out / "report.json", d2g::ReportJson(reports)) &&
                  WriteFile(out / "money.svg", d2g::PlotSvg(reports, d2g::SimPlot::Money)) &&
                  WriteFile(out / "income.svg", d2g::PlotSvg(reports, d2g::SimPlot::Income));
        if (!ok) {
            std::cerr << argv[0] << ": could not write the report into " << out.string() << "\n";
            return 1;
        }
    }
    return 0;
}
