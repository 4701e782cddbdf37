// balance_projection [--data DIR] [--days N] [--player regular|idle|keen|all] [--milestones]
// Plays the shipped catalogues forward with a model player and prints the curve as Markdown tables.
#include <cstdlib>
#include <iostream>
#include <string>

#include "core/Catalogues.h"
#include "engine/Resources.h"
#include "tools/balance/BalanceProjection.h"

// Reads the options, loads the catalogues and the economy values from the data directory, then
// projects each chosen player model over the given days and prints its tables to standard output.
// Bad usage returns 2, and an exception while loading or projecting returns 1 with its message on
// standard error.
int main(int argc, char** argv) {
    std::string data = D2G_SOURCE_DATA_DIR;
    int days = 28;
    std::string player = "all";
    bool milestones = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that needs a value but comes last fails this test and falls through to the
        // usage message.
        if (a == "--data" && i + 1 < argc)
            data = argv[++i];
        else if (a == "--days" && i + 1 < argc)
            days = std::atoi(argv[++i]);
        else if (a == "--player" && i + 1 < argc)
            player = argv[++i];
        else if (a == "--milestones")
            milestones = true;
        else {
            std::cerr << "usage: " << argv[0]
                      << " [--data DIR] [--days N] [--player regular|idle|keen|all] [--milestones]\n";
            return 2;
        }
    }
    // atoi gives 0 for text that is not a number, so "--days abc" runs one day.
    if (days < 1) days = 1;
    try {
        d2g::Resources resources(data);
        d2g::Catalogues catalogues = d2g::LoadCatalogues(resources);
        d2g::EconomyValues values = d2g::LoadEconomyValues(resources, "scenes/space1.json");
        for (const d2g::PlayerModel& p : {d2g::RegularPlayer(), d2g::IdlePlayer(), d2g::KeenPlayer()}) {
            if (player != "all" && player != p.name) continue;
            std::cout << d2g::FormatProjection(p, d2g::Project(catalogues, values, p, days), milestones)
                      << "\n";
        }
    } catch (const std::exception& ex) {
        std::cerr << argv[0] << ": " << ex.what() << "\n";
        return 1;
    }
    return 0;
}
