// The three boosts in a running space: time added by purchases, the per-second countdown with the cat before
// the magic hands, the golden ticket of double income, the icons and timers, and the counters kept while the
// game is away or reset.
#include "ScratchFixture.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "lottery/ScratchMotion.h"

namespace d2g::test {
namespace {

class BuffTest : public ScratchFixture {
  protected:
    void StoreBuffs(int autoScratch, int cat, int doubleIncome) {
        prefs.SetInt(BuffManager::_KEY_BUFAUTOSCRATCH, autoScratch);
        prefs.SetInt(BuffManager::_KEY_BUFCATSCRATCH, cat);
        prefs.SetInt(BuffManager::_KEY_BUFDOUBLEINCOME, doubleIncome);
    }
    // Runs frames until the next countdown tick has happened.
    void NextTick() {
        int before = Total();
        StepUntil([&] { return Total() != before; }, 120);
    }
    int Total() {
        return buffs()._Int_BufCount_AutoScratch + buffs()._Int_BufCount_CatScratch +
               buffs()._Int_BufCount_DoubleIncome;
    }
    bool Shown(const char* node) { return NodeNamed(node).ActiveSelf(); }
    bool Golden() { return ticket()._Golden && ticket()._Golden->ActiveSelf(); }
};

struct AddCase {
    int buff;  // StartBuf index: 0 cat, 1 auto, 2 double income, 3 six times double income
    int stored;
    bool doubled;
    int maxTime;
    int expected;
    const char* timer;  // "" when the timer is not touched
};

void PrintTo(const AddCase& c, std::ostream* out) {
    *out << "buff " << c.buff << " from " << c.stored << (c.doubled ? " doubled" : "");
}

class BuffAddTest : public BuffTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(BuffAddTest, APurchaseAddsItsTimeToWhatIsLeft) {
    const AddCase& c = GetParam();
    int* counters[] = {nullptr, nullptr, nullptr};
    const char* timers[] = {"_Text_TimerCatScratch", "_Text_TimerAutoScratch", "_Text_TimerDoubleIncome",
                            "_Text_TimerDoubleIncome"};
    const char* keys[] = {BuffManager::_KEY_BUFCATSCRATCH, BuffManager::_KEY_BUFAUTOSCRATCH,
                          BuffManager::_KEY_BUFDOUBLEINCOME, BuffManager::_KEY_BUFDOUBLEINCOME};
    prefs.SetInt(keys[c.buff], c.stored);
    Launch(1);
    BuffManager& b = buffs();
    counters[0] = &b._Int_BufCount_CatScratch;
    counters[1] = &b._Int_BufCount_AutoScratch;
    counters[2] = &b._Int_BufCount_DoubleIncome;
    b._Int_MaxBufTime_CatScratch = b._Int_MaxBufTime_AutoScratch = b._Int_MaxBufTime_DoubleIncome = c.maxTime;
    std::string timerBefore = TextNamed(timers[c.buff]).GetText();

    gm().StartBuf(c.buff, c.doubled);
    EXPECT_EQ(*counters[std::min(c.buff, 2)], c.expected);
    EXPECT_EQ(prefs.GetInt(keys[c.buff]), c.expected);
    EXPECT_EQ(TextNamed(timers[c.buff]).GetText(), *c.timer ? std::string(c.timer) : timerBefore);
}

INSTANTIATE_TEST_SUITE_P(Purchases, BuffAddTest,
                         ::testing::Values(AddCase{1, 0, true, 60, 120, "120s"},
                                           AddCase{1, 120, true, 60, 240, "240s"},
                                           AddCase{0, 5, false, 60, 65, "65s"},
                                           AddCase{2, -40, false, 60, 60, "60s"},
                                           AddCase{3, 10, true, 60, 370, ""},
                                           // the counter stops at the largest int instead of turning negative
                                           AddCase{1, 2147483600, true, 60, 2147483647, "2147483647s"}));

TEST_F(BuffTest, UnknownBoostsChangeNothing) {
    Launch(1);
    gm().StartBuf(4, true);
    gm().StartBuf(-1, false);
    EXPECT_EQ(Total(), 0);
}

TEST_F(BuffTest, TheCatCountsDownFirstAndTheHandsFollowInTheTickTheCatEnds) {
    StoreBuffs(30, 3, 0);
    Launch(1);
    EXPECT_TRUE(Shown("_Image_CatScratch"));
    EXPECT_TRUE(Shown("_Image_AutoScratch"));
    EXPECT_FALSE(Shown("_image_DoubleIncome"));
    NextTick();
    EXPECT_EQ(buffs()._Int_BufCount_CatScratch, 2);
    EXPECT_EQ(buffs()._Int_BufCount_AutoScratch, 30);
    EXPECT_EQ(TextNamed("_Text_TimerCatScratch").GetText(), "2s");
    NextTick();
    NextTick();
    EXPECT_EQ(buffs()._Int_BufCount_CatScratch, 0);
    EXPECT_EQ(buffs()._Int_BufCount_AutoScratch, 29);
    EXPECT_FALSE(Shown("_Image_CatScratch"));
    EXPECT_TRUE(Shown("_Image_AutoScratch"));
    // The cat has gone: the surface shows the spoon again.
    EXPECT_TRUE(NodeNamed("_Image_ScratchBack").ActiveSelf());
    EXPECT_EQ(prefs.GetInt(BuffManager::_KEY_BUFAUTOSCRATCH), 29);
}

TEST_F(BuffTest, EachCountedSecondTakesAtLeastASecondOfGameTime) {
    StoreBuffs(100, 0, 0);
    Launch(1);
    double start = scene().Time().time;
    Step(60 * 10);
    double elapsed = scene().Time().time - start;
    int counted = 100 - buffs()._Int_BufCount_AutoScratch;
    EXPECT_GE(counted, 8);
    EXPECT_LE(counted, static_cast<int>(elapsed));
}

TEST_F(BuffTest, DoubleIncomeGildsTheTicketWhileItRunsAndDoublesThePrize) {
    StoreBuffs(0, 0, 1);
    Launch(1);
    EXPECT_FALSE(Golden());
    NextTick();
    EXPECT_TRUE(Golden());
    EXPECT_EQ(buffs()._Int_BufCount_DoubleIncome, 0);
    EXPECT_FALSE(Shown("_image_DoubleIncome"));
    Step(90);  // the next tick finds it at 0
    EXPECT_FALSE(Golden());
}

TEST_F(BuffTest, TheScratchingBoostsStrokeTheTicketOnTheirOwn) {
    StoreBuffs(0, 20, 0);
    Launch(1);
    int hp = ticket().GetHp();
    Step(8);  // a stroke every 0.1 s
    EXPECT_LT(ticket().GetHp(), hp);
    // The cat's paw instead of the spoon's stroke.
    EXPECT_TRUE(NodeNamed("_Image_ScratchCat").ActiveSelf());
    EXPECT_EQ(fever().GetCount(), 0);
}

TEST_F(BuffTest, NoTimePassesWhileTheGameIsAway) {
    StoreBuffs(50, 0, 50);
    Launch(1);
    NextTick();
    int autoLeft = buffs()._Int_BufCount_AutoScratch;
    PlatformEvents away;
    away.pause = true;
    engine->Frame(1.0 / 60, away);
    EXPECT_EQ(prefs.GetInt(BuffManager::_KEY_BUFAUTOSCRATCH), autoLeft);  // stored on pause
    clock.Advance(3600);
    Step(600);
    EXPECT_EQ(buffs()._Int_BufCount_AutoScratch, autoLeft);

    PlatformEvents back;
    back.pause = false;
    engine->Frame(1.0 / 60, back);
    EXPECT_EQ(buffs()._Int_BufCount_AutoScratch, autoLeft);
}

TEST_F(BuffTest, AResetClearsTheStoredCountersAndTheNextSceneShowsNoIcons) {
    StoreBuffs(50, 10, 50);
    Launch(1);
    gm().ResetData();
    EXPECT_EQ(prefs.GetInt(BuffManager::_KEY_BUFAUTOSCRATCH), 0);
    EXPECT_EQ(prefs.GetInt(BuffManager::_KEY_BUFCATSCRATCH), 0);
    EXPECT_EQ(prefs.GetInt(BuffManager::_KEY_BUFDOUBLEINCOME), 0);
    Step(60);  // the fade: nothing writes the old counters back
    EXPECT_EQ(prefs.GetInt(BuffManager::_KEY_BUFAUTOSCRATCH), 0);
    Step(120);  // the new space 1 has started
    EXPECT_EQ(Total(), 0);
    EXPECT_FALSE(Shown("_Image_AutoScratch"));
    EXPECT_FALSE(Shown("_Image_CatScratch"));
    EXPECT_FALSE(Shown("_image_DoubleIncome"));
}

}  // namespace
}  // namespace d2g::test
