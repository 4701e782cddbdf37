// The wallet in a running space scene: payments are checked before they apply, the balance always equals its
// stored text, and gem gains (not gem payments) ask for a cloud save.
#include <cmath>
#include <limits>

#include "CoreFixture.h"
#include "engine/NumberText.h"

namespace d2g::test {
namespace {

// NaN compares false with every number, so a check written only as "payment > balance" would let
// it through. The payment and gain cases below feed it in to hold the refusal.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class WalletTest : public CoreFixture {};

// The balance left is compared exactly, without a tolerance, so the cases use amounts whose
// difference a double holds exactly: 1.5e20 - 1e20 is 5e19 with no rounding.
struct PaymentCase {
    double balance;
    double payment;
    bool paid;
    double left;
};

// Names the case in failures; gtest's fallback would dump the struct's bytes, padding included.
void PrintTo(const PaymentCase& c, std::ostream* out) {
    *out << "pay " << c.payment << " of " << c.balance;
}

// CoreFixture already brings gtest's Test base, so the parameter comes from WithParamInterface.
// TestWithParam would add a second Test base.
class MoneyPaymentTest : public CoreFixture, public ::testing::WithParamInterface<PaymentCase> {};

TEST_P(MoneyPaymentTest, PaysOnlyWhatTheBalanceCovers) {
    const PaymentCase& c = GetParam();
    // Progress has to be stored before Launch, since starting the game is what loads it.
    StoreProgress(FormatGeneral(c.balance), 0);
    Launch();
    // Both baselines are read after Launch, so whatever the start itself saved or spent is not
    // counted as part of the payment.
    int saves = SaveManager::_Int_SaveCount;
    double spentBefore = gm()._Double_TotalSpend;  // the first lottery's unlock price, from its level

    // A refusal must leave no trace: paying 100.5 of 100 returns false, and the balance, its
    // stored text, the total spent and the save count all stay as they were. Paying 0 is accepted
    // and still counts as one save.
    EXPECT_EQ(gm().SubMoney(c.payment), c.paid);
    EXPECT_EQ(gm().GetMoney(), c.left);
    // The stored text is checked beside the balance in memory, so a payment that changed only one
    // of the two would fail here.
    EXPECT_EQ(ParseDouble(prefs.GetString("KEY_0")), c.left);
    EXPECT_EQ(gm()._Double_TotalSpend, spentBefore + (c.paid ? c.payment : 0.0));
    EXPECT_EQ(SaveManager::_Int_SaveCount, saves + (c.paid ? 1 : 0));  // a payment is a deferred save
}

// The cases sit on the edges: the exact balance is paid, half a unit more is not, and zero goes
// through. NaN and infinity must be refused before any subtraction, since either would ruin the
// balance for good.
INSTANTIATE_TEST_SUITE_P(
    Payments, MoneyPaymentTest,
    ::testing::Values(PaymentCase{100, 100, true, 0}, PaymentCase{100, 100.5, false, 100},
                      PaymentCase{100, 40, true, 60}, PaymentCase{100, 0, true, 100},
                      // a negative payment would mint money
                      PaymentCase{100, -50, false, 100}, PaymentCase{100, kNaN, false, 100},
                      PaymentCase{100, kInf, false, 100}, PaymentCase{1.5e20, 1e20, true, 5e19}));

struct GemCase {
    int balance;
    int payment;
    bool paid;
    int left;
};

// Names the case in failures; gtest's fallback would dump the struct's bytes, padding included.
void PrintTo(const GemCase& c, std::ostream* out) {
    *out << "pay " << c.payment << " of " << c.balance;
}

class GemPaymentTest : public CoreFixture, public ::testing::WithParamInterface<GemCase> {};

// A gem payment must reach the balance, the stored integer and the label together. Paying 2 of 5
// leaves 3 in all three places, while 6 of 5 or -1 changes none of them.
TEST_P(GemPaymentTest, PaysOnlyWhatTheGemsCover) {
    const GemCase& c = GetParam();
    StoreProgress("0", c.balance);
    Launch();
    // Taken after Launch, so flushes made while starting do not count.
    int flushes = prefs.FlushCount();

    EXPECT_EQ(gm().SubCrystal(c.payment), c.paid);
    EXPECT_EQ(gm().GetCrystal(), c.left);
    EXPECT_EQ(prefs.GetInt("_KEY_7"), c.left);
    EXPECT_EQ(TextOf("T_Gem"), std::to_string(c.left));
    EXPECT_EQ(prefs.FlushCount(), flushes + (c.paid ? 1 : 0));  // a gem payment is an immediate save
}

INSTANTIATE_TEST_SUITE_P(Payments, GemPaymentTest,
                         ::testing::Values(GemCase{5, 5, true, 0}, GemCase{5, 6, false, 5},
                                           GemCase{5, 2, true, 3}, GemCase{5, -1, false, 5}));

// One stored text with the balance it loads as and the two labels it produces: 1234 shows as
// "1,234" in full and as "1.23t" in short.
struct StoredMoneyCase {
    const char* stored;
    double money;
    const char* fullText;
    const char* shortText;
};

class StoredMoneyTest : public CoreFixture, public ::testing::WithParamInterface<StoredMoneyCase> {};

TEST_P(StoredMoneyTest, LoadsTheStoredTextAndShowsIt) {
    const StoredMoneyCase& c = GetParam();
    StoreProgress(c.stored, 0);
    Launch();
    EXPECT_EQ(gm().GetMoney(), c.money);
    EXPECT_EQ(TextOf("T_Money"), c.fullText);
    EXPECT_EQ(TextOf("T_Money_Short"), c.shortText);
}

// The exponent form has to load too, and the full label then writes out every digit. "-5" is a
// readable number, so parsing alone would not turn it down; the range has to be checked as well.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredMoneyTest,
    ::testing::Values(StoredMoneyCase{"0", 0, "0", "0"}, StoredMoneyCase{"12.5", 12.5, "12.50", "12.5"},
                      StoredMoneyCase{"1234", 1234, "1,234", "1.23t"},
                      StoredMoneyCase{"1.5E+20", 1.5e20, "150,000,000,000,000,000,000", "150Q"},
                      // nothing a balance can be reads as an empty wallet
                      StoredMoneyCase{"lots", 0, "0", "0"}, StoredMoneyCase{"", 0, "0", "0"},
                      StoredMoneyCase{"-5", 0, "0", "0"}, StoredMoneyCase{"NaN", 0, "0", "0"},
                      StoredMoneyCase{"Infinity", 0, "0", "0"}));

TEST_F(WalletTest, UnreadableStoredMoneyIsLogged) {
    StoreProgress("12abc", 0);
    // Capturing must begin before Launch, because the unreadable text is met while loading.
    // GetCapturedStderr also ends the capture.
    testing::internal::CaptureStderr();
    Launch();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("12abc"), std::string::npos) << log;
}

TEST_F(WalletTest, BalanceIsAlwaysTheValueOfItsStoredText) {
    StoreProgress("0", 0);
    Launch();
    // These gains do not add up to neat decimals: 0.1 + 0.2 is not exactly 0.3, and 1e15 / 3 needs
    // more digits than a short text keeps. If memory kept digits that the text drops, the two
    // would drift apart, so they are compared after each gain.
    for (double gain : {0.1, 0.2, 1e15 / 3, 7.0, 2.5e47}) {
        gm().AddMoney(gain);
        EXPECT_EQ(ParseDouble(prefs.GetString("KEY_0")), gm().GetMoney()) << gain;
        EXPECT_EQ(TextOf("T_Money_Short"), Util::GetMoenyString(gm().GetMoney()));
    }
    double shown = gm().GetMoney();
    // Nothing is stored again before this second Launch, so it reads what the first run left
    // behind.
    Launch();  // a restart shows the same balance
    EXPECT_EQ(gm().GetMoney(), shown);
}

TEST_F(WalletTest, RefusesGainsThatAreNotAmounts) {
    StoreProgress("100", 3);
    Launch();
    // A single NaN or infinity added to the balance would stay in every later sum, so these gains
    // must be dropped whole.
    for (double gain : {-1.0, kNaN, kInf}) gm().AddMoney(gain);
    gm().AddCrystal(-2);
    EXPECT_EQ(gm().GetMoney(), 100);
    EXPECT_EQ(gm().GetCrystal(), 3);
}

TEST_F(WalletTest, GemGainAsksForACloudSaveAndGemPaymentDoesNot) {
    StoreProgress("0", 5);
    Launch();
    int requests = 0;
    // Hooked up after Launch, so only requests made by the gem changes below are counted.
    wallet().onCloudSaveRequested = [&] { ++requests; };
    int flushes = prefs.FlushCount();

    gm().AddCrystal(20);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(prefs.GetInt("_KEY_7"), 25);
    EXPECT_EQ(prefs.FlushCount(), flushes + 1);
    EXPECT_EQ(TextOf("T_Gem"), "25");

    // The payment is flushed like the gain, which brings the flushes to two, but the request count
    // stays at one.
    EXPECT_TRUE(gm().SubCrystal(10));
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(prefs.FlushCount(), flushes + 2);
}

TEST_F(WalletTest, LeaderboardCountdownResetsOnTheFirstGainAndEveryMaxGains) {
    StoreProgress("0", 0);
    Launch();
    // With a maximum of 3, the first gain finds the counter at 0 and sets it to 3. The next two
    // count down to 2 and 1, and the fourth starts again at 3, so 0 is not seen after a gain.
    gm()._Int_MAXLeaderboradCount = 3;
    ASSERT_EQ(gm()._Int_LeaderboradCount, 0);
    std::vector<int> counts;
    for (int i = 0; i < 5; ++i) {
        gm().AddMoney(1);
        counts.push_back(gm()._Int_LeaderboradCount);
    }
    EXPECT_EQ(counts, (std::vector<int>{3, 2, 1, 3, 2}));
}

}  // namespace
}  // namespace d2g::test
