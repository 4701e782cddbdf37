// The scratch loop played end to end through the automation driver, as a player's thumb would: a new player
// in space 1 taps the ticket until it pays, ticket after ticket, and every payout is what the rules give for
// the grade the ticket drew, read from the game's state before the first tap; under double income it is twice
// that.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AutomationDriver.h"
#include "app/DriverFixture.h"
#include "app/GameApp.h"
#include "core/Catalogues.h"
#include "core/GameManager.h"
#include "engine/Resources.h"
#include "platform/TestSupport.h"
#include "platform/local/MemoryPreferenceStore.h"
#include "platform/local/RecordingAnalytics.h"
#include "platform/local/SystemClock.h"

namespace d2g {
namespace {

using Json = nlohmann::json;

class ScratchPlayTest : public test::DriverFixture {
  protected:
    ScratchPlayTest() : resources_(D2G_TEST_DATA_DIR), catalogues_(LoadCatalogues(resources_)) {
        for (LotteryInfo& record : catalogues_.lotteries) record.InitWithLevel(1);  // the prize tables
        StartGame(3, 1000.0);
    }

    // What the rules pay for a ticket of `grade` at `level`: the catalogue's prize, the top three grades less
    // the tax base minus intelligence in percent, twice that under double income.
    double RulePrize(const Json& state, bool doubled) {
        const LotteryInfo& record = catalogues_.lotteries.at(state["lottery"]["index"].get<int>());
        int grade = state["ticket"]["grade"];
        double prize = record.GetFirstPrizeWithLevel(grade, state["lottery"]["level"].get<int>());
        int taxBase = GameManager::Instance(*app_->engine().ActiveScene())->_Int_TaxRate;
        if (grade <= 2) prize *= 1.0 + (state["stats"]["int"].get<int>() - taxBase) / 100.0;
        return doubled ? 2.0 * prize : prize;
    }

    // Taps the scratch button until the money changes; the taps it took (-1 when it never paid).
    int TapUntilPaid(double before) {
        for (int taps = 1; taps <= 50; ++taps) {
            Ok(R"({"cmd":"tap","node":"Btn_Scratch"})");
            if (State()["money"].get<double>() != before) return taps;
        }
        return -1;
    }

    // Plays `tickets` tickets and checks each payout.
    void PlayTickets(int tickets, bool doubled) {
        for (int t = 0; t < tickets; ++t) {
            Json state = State();
            ASSERT_TRUE(state.contains("ticket")) << state.dump();
            int maxHp = state["ticket"]["max_hp"];
            ASSERT_EQ(state["ticket"]["hp"], maxHp) << "a fresh ticket";
            double before = state["money"];
            double expected = RulePrize(state, doubled);

            int taps = TapUntilPaid(before);
            ASSERT_GT(taps, 0) << "ticket " << t << " never paid";
            // Fever may take two hit points a tap, never more.
            EXPECT_GE(taps, (maxHp + 2) / 2);
            EXPECT_LE(taps, maxHp + 1);

            Json after = State();
            double paid = after["money"].get<double>() - before;
            EXPECT_NEAR(paid, expected, 1e-9 * expected + 1e-9)
                << "ticket " << t << ", grade " << state["ticket"]["grade"];
            EXPECT_EQ(after["ticket"]["hp"], after["ticket"]["max_hp"]) << "the next ticket is drawn at once";
        }
    }

    Resources resources_;
    Catalogues catalogues_;
};

TEST_F(ScratchPlayTest, ANewPlayerIsPaidWhatTheRulesSayTicketAfterTicket) {
    Ok(R"({"cmd":"wait_scene","index":1})");
    Json state = State();
    EXPECT_EQ(state["money"], 0.0);
    EXPECT_EQ(state["lottery"]["index"], 0);
    EXPECT_EQ(state["lottery"]["level"], 1);
    EXPECT_EQ(state["spoon"], 0);
    // The winning symbols tell the grade: grade g of a lottery with n grades shows n - 1 - g of them.
    int grades = static_cast<int>(catalogues_.lotteries[0]._Arr_probabilty.size());
    int marked = 0;
    for (const Json& slot : state["ticket"]["marked"]) marked += slot.get<bool>() ? 1 : 0;
    EXPECT_EQ(marked, grades - 1 - state["ticket"]["grade"].get<int>());

    PlayTickets(25, false);

    // The gains show on the income meter, and the money text is what a restart would load.
    state = State();
    EXPECT_GT(state["income"].get<double>(), 0.0);
    EXPECT_EQ(Ok(R"({"cmd":"pref_get","key":"KEY_0"})")["value"], state["money_text"]);
}

TEST_F(ScratchPlayTest, UnderDoubleIncomeEveryTicketPaysTwice) {
    Ok(R"({"cmd":"wait_scene","index":1})");
    Ok(R"({"cmd":"pref_set","key":"BUF_2","type":"int","value":600})");
    Ok(R"({"cmd":"load_scene","index":1})");
    EXPECT_GT(State()["buffs"]["double_income"].get<int>(), 0);
    PlayTickets(10, true);
}

}  // namespace
}  // namespace d2g
