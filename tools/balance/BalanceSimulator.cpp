#include "tools/balance/BalanceSimulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <random>

#include "app/AutomationDriver.h"
#include "app/GameApp.h"
#include "core/Clock.h"
#include "core/GameManager.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "lottery/Lottery.h"
#include "lottery/LotteryInfo.h"
#include "platform/DeviceClock.h"
#include "platform/local/MemoryPreferenceStore.h"
#include "platform/local/RecordingAnalytics.h"
#include "platform/local/TempFolder.h"
#include "progression/Cell_Friend.h"
#include "progression/Cell_Item.h"
#include "progression/Cell_Lottery.h"
#include "progression/Cell_PartTime.h"
#include "progression/FriendInfo.h"
#include "progression/GetFriendView.h"
#include "progression/GetItemView.h"
#include "progression/ItemInfo.h"
#include "progression/PartTimeInfo.h"
#include "progression/PopUpVIew_OffLineIncome.h"
#include "progression/PopUpView_BuyItem.h"
#include "progression/Tap.h"
#include "progression/TapView.h"
#include "rewards/NoticeView.h"

namespace d2g {

SimPolicy ActivePolicy() {
    SimPolicy p;
    p.name = "active";
    // The regular player of the intended curve: morning, lunch, evening and bedtime.
    p.sessionHours = {8.0, 12.5, 19.0, 22.5};
    p.minSessionMinutes = 10;
    p.maxSessionMinutes = 20;
    p.tapsPerSecond = 5;
    p.shopEverySeconds = 10;
    p.lookEverySeconds = 60;
    p.paybackLimitSeconds = 1800;
    return p;
}

SimPolicy IdlePolicy() {
    SimPolicy p;
    p.name = "idle";
    p.sessionHours = {8.0, 13.0, 21.0};
    p.startJitterMinutes = 60;
    p.minSessionMinutes = 2;
    p.maxSessionMinutes = 4;
    p.tapsPerSecond = 0.3;
    p.shopEverySeconds = 30;
    p.lookEverySeconds = 30;
    // A visitor of a few minutes a day waits long for anything: friends and jobs pay while away.
    p.paybackLimitSeconds = 12 * 3600;
    return p;
}

const SimMilestone* SimReport::Find(const std::string& what) const {
    for (const SimMilestone& m : milestones)
        if (m.what == what) return &m;
    return nullptr;
}

namespace {

using Json = nlohmann::json;
constexpr double kFrame = GameApp::kFixedFrameSeconds;
constexpr double kDay = 86400.0;
constexpr int kTabLottery = 0, kTabPartTime = 1, kTabFriend = 2, kTabItem = 3;
constexpr int kItemSpace2 = 46;
// Day 0 of a run: a Monday at midnight, in clock seconds (the clock's zero is 2018-01-01).
constexpr double kRunEpoch = 8.0 * 365 * kDay;

// The phone's clock: it runs with the frames and jumps over the hours the phone lies on the table.
class SimClock : public DeviceClock {
  public:
    double NowSeconds() const override { return seconds_; }
    void Advance(double seconds) override { seconds_ += seconds; }
    void Set(double seconds) { seconds_ = seconds; }

  private:
    double seconds_ = kRunEpoch;
};

struct Visit {
    double start = 0;  // calendar seconds since day 0 began
    double seconds = 0;
};

// When the player picks the phone up, day by day; later visits never overlap earlier ones.
std::vector<Visit> Schedule(const SimPolicy& policy, int days, std::mt19937_64& rng) {
    std::vector<Visit> visits;
    std::uniform_real_distribution<double> jitter(-policy.startJitterMinutes, policy.startJitterMinutes);
    std::uniform_real_distribution<double> length(policy.minSessionMinutes, policy.maxSessionMinutes);
    double free = 0;
    for (int day = 0; day < days; ++day)
        for (double hour : policy.sessionHours) {
            double start = std::max(day * kDay + hour * 3600.0 + jitter(rng) * 60.0, free + 60.0);
            double seconds = length(rng) * 60.0;
            visits.push_back({start, seconds});
            free = start + seconds;
        }
    return visits;
}

// Something the player could buy now, with what the records say it adds.
struct Offer {
    int tab = -1;
    // The button, found again when it is pressed: the lists re-use their cells while they scroll.
    std::function<Button*()> button;
    double cost = 0;
    double gain = 0;  // money per second it adds; 0 for furniture and spoons, which are always wanted
    bool always = false;
    bool step = false;   // a new item, lottery, friend class or job: the game moves on
    bool spoon = false;  // a new spoon class, which opens friends and jobs
    bool affordable = false;
    std::string what;
};

class Simulation {
  public:
    explicit Simulation(const SimOptions& o) : o_(o), rng_(o.seed) {
        visits_ = Schedule(o.policy, o.days, rng_);
        // The game is first opened at the first visit.
        if (!visits_.empty()) {
            calendar_ = visits_.front().start;
            clock_.Set(kRunEpoch + calendar_);
        }
        Options options;
        options.headless = true;
        options.automation = true;
        options.seed = static_cast<int>(o.seed % 2147483647u) + 1;
        options.dataDir = folder_.Path().string();
        GameAppOverrides overrides;
        overrides.prefs = &prefs_;
        overrides.clock = &clock_;
        overrides.analytics = &analytics_;
        overrides.resourcesDir = o.resourcesDir.empty() ? std::filesystem::path(D2G_SOURCE_DATA_DIR)
                                                        : o.resourcesDir;
        app_ = std::make_unique<GameApp>(options, nullptr, overrides);
        driver_ = std::make_unique<AutomationDriver>(*app_, [this](const PlatformEvents& events) {
            Frame(events);
            return true;
        });
        r_.policy = o.policy.name;
        r_.seed = o.seed;
        r_.days = o.days;
    }

    SimReport Run() {
        const auto wallStart = std::chrono::steady_clock::now();
        WaitForSpace();
        Observe();
        for (const Visit& visit : visits_) {
            if (Done()) break;
            Session(visit.start, visit.seconds);
        }
        r_.allItems = AllItems();
        // A run that ends stuck waits to its end.
        if (!r_.allItems) {
            const double last = lastStepPlay_;
            if (play_ - last > r_.longestStepWaitPlaySeconds) {
                r_.longestStepWaitPlaySeconds = play_ - last;
                r_.stepWaitEndsAtPlaySeconds = play_;
            }
            r_.longestStepWaitCalendarSeconds =
                std::max(r_.longestStepWaitCalendarSeconds, calendar_ - lastStepCalendar_);
        }
        r_.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        r_.frames = frames_;
        r_.playSeconds = play_;
        r_.calendarSeconds = calendar_;
        return std::move(r_);
    }

  private:
    // --- time ---
    void Frame(const PlatformEvents& events = {}) {
        clock_.Advance(kFrame);
        calendar_ += kFrame;
        if (inSession_) play_ += kFrame;
        app_->Step(kFrame, events);
        ++frames_;
        Watch();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    bool Done() const {
        return (o_.playLimitSeconds > 0 && play_ >= o_.playLimitSeconds) || gameOver_ || AllItemsCached();
    }

    // The wallet and the gems, followed frame by frame: what came in is income, what went out was spent.
    void Watch() {
        GameManager* gm = Manager();
        if (!gm) return;
        double money = gm->GetMoney();
        int gems = gm->GetCrystal();
        if (haveWallet_ && gm == lastManager_) {
            if (money > money_) earned_ += money - money_;
            if (gems > gems_) r_.gemsEarned += gems - gems_;
            if (gems < gems_) r_.gemsSpent += gems_ - gems;
        }
        // A fresh ticket has more hit points than the scratched one before it.
        if (gm->_Lottery) {
            const int hp = gm->_Lottery->GetHp();
            if (gm == lastManager_ && hp > ticketHp_) ++r_.tickets;
            ticketHp_ = hp;
        }
        money_ = money;
        gems_ = gems;
        lastManager_ = gm;
        haveWallet_ = true;
    }

    Scene* ActiveScene() { return app_->engine().ActiveScene(); }
    GameManager* Manager() {
        Scene* scene = ActiveScene();
        return scene ? GameManager::Instance(*scene) : nullptr;
    }
    // Frames until a space scene runs (the start, or a move to the next space).
    bool WaitForSpace(int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            Scene* scene = ActiveScene();
            if (scene && scene->Index() >= 1 && scene->Index() <= 3 && app_->FramesInActiveScene() >= 2 &&
                Manager())
                return true;
            Frame();
        }
        Problem("no space scene came up");
        return false;
    }
    void Problem(const std::string& what) {
        if (o_.trace) *o_.trace << "play " << static_cast<long>(play_) << " s: " << what << "\n";
        if (std::find(r_.problems.begin(), r_.problems.end(), what) == r_.problems.end())
            r_.problems.push_back(what);
        if (r_.problems.size() > 20) gameOver_ = true;
    }

    // --- the driver: presses where a thumb would ---
    bool Send(const Json& command, Json* reply = nullptr) {
        std::optional<std::string> line = driver_->Handle(command.dump());
        if (!line) return false;
        Json answer = Json::parse(*line);
        if (reply) *reply = answer;
        return answer.value("ok", false);
    }
    bool Press(Button* button, std::string* why = nullptr) {
        if (!button || !button->node().ActiveInHierarchy() || !button->Interactable()) {
            if (why) *why = button ? "not shown or not interactable" : "no button";
            return false;
        }
        Json reply;
        if (Send({{"cmd", "tap"}, {"node", button->node().Path()}}, &reply)) return true;
        if (why) *why = reply.value("error", "no answer");
        return false;
    }
    bool PressNode(Node* node) { return node && Send({{"cmd", "tap"}, {"node", node->Path()}}); }

    // Lets reveals and scene changes run out and closes what is left open on the pop-up stack, so that the
    // ticket can be reached again.
    void Settle() {
        for (int guard = 0; guard < 400; ++guard) {
            Scene* scene = ActiveScene();
            GameManager* gm = Manager();
            if (!scene || !gm || app_->FramesInActiveScene() < 2) {
                Frames(10);
                continue;
            }
            auto* item = scene->Find<GetItemView>();
            auto* pal = scene->Find<GetFriendView>();
            const bool fading = gm->_Image_Cover && gm->_Image_Cover->node().ActiveInHierarchy();
            if ((item && item->IsShown()) || (pal && pal->IsShown()) || gm->ProgressFrozen() || fading) {
                Frames(15);
                continue;
            }
            // A notice (a popularity milestone) is read and closed with OK.
            if (auto* notice = scene->Find<NoticeView>(); notice && notice->IsShown()) {
                if (!PressNode(notice->node().Find("Btn_OK"))) notice->OnClicked_OKButton();
                Frames(5);
                continue;
            }
            if (gm->PopListSize() > 0) {
                Send({{"cmd", "back"}});
                Frames(5);
                continue;
            }
            return;
        }
        Problem("a view stayed open for over a minute");
    }

    // --- sessions ---
    void Session(double start, double seconds) {
        // The phone was put down: the clock jumps to the next visit.
        double away = start - calendar_;
        if (away > 0) {
            clock_.Advance(away);
            calendar_ = start;
        }
        inSession_ = true;
        ++r_.sessions;
        if (r_.sessions > 1) {
            Send({{"cmd", "focus"}, {"on", true}});
            Frames(30);
        }
        const double end = play_ + seconds;
        const double playAtStart = play_;
        const double earnedAtStart = earned_;
        const double lumpsAtStart = r_.moneyFromOffline + r_.moneyFromJobs;
        TakeOfflineIncome();
        CollectJobs();
        Shop();
        double nextGlance = play_ + o_.policy.shopEverySeconds;
        double nextLook = play_ + o_.policy.lookEverySeconds;
        double nextTap = play_;
        while (play_ < end && !Done()) {
            bool stepped = false;
            if (o_.policy.tapsPerSecond > 0 && play_ >= nextTap) {
                stepped = Scratch();
                std::uniform_real_distribution<double> gap(0.6, 1.4);
                // A steady rhythm; after a pause in the tabs the thumb starts again, without a burst.
                nextTap = std::max(nextTap, play_ - kFrame) + gap(rng_) / o_.policy.tapsPerSecond;
            }
            // A glance at the tab bar: its marks and the part-time badge say when a look is worth it; a
            // look every so often finds what carries no mark (spoons, new jobs).
            if (play_ >= nextGlance) {
                nextGlance = play_ + o_.policy.shopEverySeconds;
                if (play_ >= nextLook || MarksShown()) {
                    const double before = play_;
                    CollectJobs();
                    Shop();
                    r_.shopSeconds += play_ - before;
                    nextLook = play_ + o_.policy.lookEverySeconds;
                }
            }
            if (!stepped) Frame();
        }
        CollectJobs();
        Shop();
        Sample(earned_ - earnedAtStart - (r_.moneyFromOffline + r_.moneyFromJobs - lumpsAtStart), playAtStart);
        Send({{"cmd", "focus"}, {"on", false}});
        inSession_ = false;
    }

    bool MarksShown() {
        GameManager* gm = Manager();
        TapView* panel = Panel();
        return gm && (gm->_IsAlert_Lottery || gm->_IsAlert_Friend || gm->_IsAlert_Item ||
                      (panel && panel->GetPartTimeCount() > 0));
    }

    // One tap on the ticket; true when it ran a frame.
    bool Scratch() {
        GameManager* gm = Manager();
        if (!gm || !gm->_Lottery) return false;
        if (!scratchAt_ || scratchScene_ != app_->SceneActivations()) {
            // The first tap of a scene finds the ticket; later ones press the same spot.
            Json reply;
            if (!Send({{"cmd", "tap"}, {"node", "Btn_Scratch"}}, &reply)) {
                Settle();
                return true;
            }
            scratchAt_ = {reply["at"][0].get<double>(), reply["at"][1].get<double>()};
            scratchPath_ = reply.value("node", "");
            scratchScene_ = app_->SceneActivations();
        } else {
            Json reply;
            if (!Send({{"cmd", "tap_at"}, {"x", scratchAt_->first}, {"y", scratchAt_->second}}, &reply))
                return false;
            // Something came over the ticket: the next tap looks for it again.
            if (!reply["hit"].is_string() || reply["hit"].get<std::string>().rfind(scratchPath_, 0) != 0) {
                scratchAt_.reset();
                Settle();
                return true;
            }
        }
        ++r_.taps;
        return true;
    }

    void TakeOfflineIncome() {
        Scene* scene = ActiveScene();
        GameManager* gm = Manager();
        if (!scene || !gm || !gm->clock) return;
        Node* button = scene->FindNode("Btn_OfflineIncome");
        if (!button || !button->ActiveInHierarchy()) return;
        double before = Manager()->GetMoney();
        if (!PressNode(button)) return;
        Frames(10);
        auto* popup = scene->Find<PopUpVIew_OffLineIncome>();
        if (!popup || !popup->IsShown()) return;
        if (Node* no = popup->node().Find("Btn_No"); PressNode(no)) {
            Frames(10);
            r_.moneyFromOffline += std::max(0.0, Manager()->GetMoney() - before);
        }
        Settle();
    }

    // --- the tab panel ---
    TapView* Panel() {
        GameManager* gm = Manager();
        return gm ? gm->_TapView : nullptr;
    }
    bool OpenTab(int tab) {
        TapView* panel = Panel();
        if (!panel) return false;
        if (panel->GetActiveIndex() == tab) return true;
        if (tab >= static_cast<int>(panel->_Arr_TapButton.size())) return false;
        if (std::string why; !Press(panel->_Arr_TapButton[tab], &why)) {
            Problem("could not open tab " + std::to_string(tab) + ": " + why);
            return false;
        }
        Frames(14);  // the slide
        return Panel() && Panel()->GetActiveIndex() == tab;
    }
    void CloseTabs() {
        TapView* panel = Panel();
        if (!panel || panel->GetActiveIndex() < 0) return;
        if (!Press(panel->_Button_TapClose)) {
            int tab = panel->GetActiveIndex();
            if (tab < static_cast<int>(panel->_Arr_TapCloseButton.size()))
                Press(panel->_Arr_TapCloseButton[tab]);
        }
        Frames(14);
    }
    // The pool cell showing list position `position` of a tab, scrolled to as a thumb would.
    template <typename C>
    C* CellAt(int tab, int position) {
        TapView* panel = Panel();
        Tap* list = panel ? panel->GetTap(tab) : nullptr;
        if (!list) return nullptr;
        // Always scrolled to anew: placing the cells fills them with what holds now (the money grew since
        // the list was opened).
        if (tab == kTabItem)
            list->ShowWithIndex_Item(position);
        else
            list->ShowWithIndex(position);
        for (Cell* cell : list->_Arr_Cell) {
            auto* c = dynamic_cast<C*>(cell);
            if (c && c->node().ActiveInHierarchy() && PositionOf(*c) == position) return c;
        }
        return nullptr;
    }
    // A pool cell never placed yet has no record: it shows nothing.
    static int PositionOf(const Cell_Lottery& c) { return c._info ? c._Int_Index : -1; }
    static int PositionOf(const Cell_PartTime& c) { return c._Info ? c._Info->_Int_Index : -1; }
    static int PositionOf(const Cell_Item& c) { return c._Info ? c._Info->_Int_Index - 1 : -1; }

    // --- what is on offer ---
    double TicketsPerSecond(const LotteryInfo& info) const {
        return o_.policy.tapsPerSecond / (info._Int_MAXHP + 1);
    }
    void LotteryOffers(std::vector<Offer>& out) {
        GameManager* gm = Manager();
        if (!gm || !OpenTab(kTabLottery)) return;
        const int current = gm->GetCurrentLotteryIndex();
        const int count = static_cast<int>(gm->_Arr_LotteryInfo.size());
        if (current < 0 || current >= count) return;
        const LotteryInfo& now = gm->_Arr_LotteryInfo[current];
        const int level = gm->LoadLotteryLevel(current);
        for (int position : {current, current + 1}) {
            if (position >= count) continue;
            auto* cell = CellAt<Cell_Lottery>(kTabLottery, position);
            if (!cell || !cell->_info || !cell->_Btn_Upgrade) continue;
            if (cell->_Int_Level >= cell->_Int_MaxLevel) continue;
            if (!cell->GetIsActive() && !cell->CanUnlock()) continue;
            Offer offer;
            offer.tab = kTabLottery;
            offer.button = [this, position] {
                auto* c = CellAt<Cell_Lottery>(kTabLottery, position);
                return c ? c->_Btn_Upgrade : nullptr;
            };
            offer.cost = cell->GetCost();
            const LotteryInfo& info = *cell->_info;
            const double worth = info.GetMPS(cell->_Int_Level + 1) - now.GetMPS(level);
            offer.gain = std::max(worth, 0.0) * TicketsPerSecond(info);
            // A lottery's levels are the way on as much as income: the next lottery and the items ask for it
            // at its top level.
            offer.always = true;
            offer.step = cell->_Int_Level == 0;
            offer.affordable = cell->GetIsCanUpgrade();
            offer.what = "lottery " + std::to_string(info._Int_LotteryIndex) + " level " +
                         std::to_string(cell->_Int_Level + 1);
            out.push_back(offer);
        }
    }
    void FriendOffers(std::vector<Offer>& out) {
        GameManager* gm = Manager();
        TapView* panel = Panel();
        if (!gm || !panel || !OpenTab(kTabFriend)) return;
        Tap* list = panel->GetTap(kTabFriend);
        if (!list) return;
        list->ShowWithIndex(0);  // fills the four cells with what holds now
        for (Cell* c : list->_Arr_Cell) {
            auto* cell = dynamic_cast<Cell_Friend*>(c);
            if (!cell || cell->_Arr_FriendInfo.empty()) continue;
            // The step on sale: the button that takes a press, else the one shown (greyed out until the
            // money is there).
            Button* button = nullptr;
            for (Button* b : {cell->_Btn_Buy, cell->_Btn_Upgrade, cell->_Btn_ClassUp})
                if (b && b->node().ActiveInHierarchy() && (!button || !button->Interactable())) button = b;
            if (!button || cell->_Double_Cost <= 0) continue;
            // A type or class that waits for a better spoon is not on offer.
            if (cell->_Text_Unlock && cell->_Text_Unlock->node().ActiveInHierarchy()) continue;
            const FriendInfo* info = cell->_info ? cell->_info : cell->_Arr_FriendInfo.front();
            const int level = cell->_info ? cell->_Int_Level : 0;
            double gain = 0;
            if (button == cell->_Btn_ClassUp && cell->_Int_Class + 1 < static_cast<int>(cell->_Arr_FriendInfo.size()))
                gain = cell->_Arr_FriendInfo[cell->_Int_Class + 1]->GetMPSWithLevl(std::max(level, 1)) -
                       info->GetMPSWithLevl(level);
            else
                gain = info->GetMPSWithLevl(level + 1) - (cell->_info ? info->GetMPSWithLevl(level) : 0.0);
            // The first class of each type also earns while the phone is away, a share of the time away.
            const FriendInfo* earner = button == cell->_Btn_ClassUp ? nullptr : info;
            if (earner && earner->_Int_Class == 0) gain *= 1.0 + OfflineShare();
            Offer offer;
            offer.tab = kTabFriend;
            const int type = info->_Int_Type;
            // One cell per type, never re-used; the list scrolls to it, since the last one sits low.
            offer.button = [this, button, type] {
                if (TapView* p = Panel(); p && p->GetTap(kTabFriend)) p->GetTap(kTabFriend)->ShowWithIndex(type);
                Frame();
                return button;
            };
            offer.cost = cell->_Double_Cost;
            offer.gain = std::max(gain, 0.0);
            // A new friend or class shows in the room; levels count as the way on while a goal asks for them.
            offer.always = button != cell->_Btn_Upgrade || friendsWanted_;
            offer.step = button != cell->_Btn_Upgrade;
            offer.affordable = button->Interactable() && gm->GetMoney() >= offer.cost;
            offer.what = "friend type " + std::to_string(info->_Int_Type);
            out.push_back(offer);
        }
    }
    // Offline income per second of the friends that earn it, in seconds of their income while playing:
    // the time away (up to the cap) at the offline rate, over the time played in a session.
    double OfflineShare() {
        GameManager* gm = Manager();
        if (!gm || !gm->clock || o_.policy.sessionHours.empty()) return 0.0;
        const double session = 30.0 * (o_.policy.minSessionMinutes + o_.policy.maxSessionMinutes);
        const double away = 86400.0 / static_cast<double>(o_.policy.sessionHours.size()) - session;
        if (away <= gm->clock->_Double_OffLineTime_MIN) return 0.0;
        return gm->clock->_Double_OffLineIncomeRate * std::min(away, gm->clock->_Double_OffLineTime_MAX) /
               std::max(session, 1.0);
    }

    void JobOffers(std::vector<Offer>& out) {
        GameManager* gm = Manager();
        if (!gm || !OpenTab(kTabPartTime)) return;
        const int count = static_cast<int>(gm->_Arr_PartTimeInfo.size());
        for (int job = 0; job < count; ++job) {
            auto* cell = CellAt<Cell_PartTime>(kTabPartTime, job);
            if (!cell || !cell->_Info) continue;
            if (!cell->IsUnlocked()) continue;
            const PartTimeInfo& info = *cell->_Info;
            const int level = cell->GetLevel();
            if (level >= info._Int_MAXlevel) continue;
            // A run pays once per visit at most for a player who comes back rarely.
            const double visitGap = 86400.0 / std::max<size_t>(o_.policy.sessionHours.size(), 1);
            auto perSecond = [&](int l) {
                return l <= 0 ? 0.0 : cell->GetReward() / std::max(info.GetTotalWorkSecWithLevel(l),
                                                                 o_.policy.tapsPerSecond >= 1 ? 60.0 : visitGap);
            };
            Offer offer;
            offer.tab = kTabPartTime;
            offer.button = [this, job] {
                auto* c = CellAt<Cell_PartTime>(kTabPartTime, job);
                return c ? c->_Btn_Upgrade : nullptr;
            };
            offer.cost = cell->_Double_Cost;
            offer.gain = std::max(perSecond(level + 1) - perSecond(level), 0.0);
            offer.always = level == 0;
            offer.step = offer.always;
            offer.affordable = cell->GetIsCanUpgrade();
            offer.what = "job " + std::to_string(job) + " level " + std::to_string(level + 1);
            out.push_back(offer);
        }
    }
    void ItemOffers(std::vector<Offer>& out) {
        GameManager* gm = Manager();
        if (!gm || !OpenTab(kTabItem)) return;
        const int count = static_cast<int>(gm->_Arr_ItemInfo.size());
        int first = 1;
        while (first < count && gm->LoadItem(first)) ++first;
        if (first >= count) return;
        auto* cell = CellAt<Cell_Item>(kTabItem, first - 1);
        // The red diamond spoon's cell names the Moon's goals, the top friends among them: the player
        // reads it and pushes the friends.
        friendsWanted_ = first == kItemSpace2;
        if (!cell || !cell->_Info || !cell->CheckRequirement()) return;
        Offer offer;
        offer.tab = kTabItem;
        offer.button = [this, first] {
            auto* c = CellAt<Cell_Item>(kTabItem, first - 1);
            return c ? c->_Btn_Buy : nullptr;
        };
        offer.cost = cell->_Info->_Double_Cost;
        offer.always = true;
        offer.step = true;
        offer.spoon = cell->_Info->_Int_SpoonIndex > 0;
        // The cell's own mark leaves spoons out (their actor always stands in the room): the price decides.
        offer.affordable = gm->GetMoney() >= offer.cost;
        offer.what = "item " + std::to_string(first);
        out.push_back(offer);
    }

    std::vector<Offer> Offers() {
        std::vector<Offer> out;
        ItemOffers(out);
        LotteryOffers(out);
        FriendOffers(out);
        JobOffers(out);
        return out;
    }

    // What an offer is worth waiting for: the seconds until the wallet holds its price plus the seconds it
    // takes to pay for itself. Furniture, spoons and the goals a cell names earn nothing by themselves; they
    // count as a tenth of the income (a spoon, which opens friends and jobs, as a third), since everything
    // after them waits on them.
    double PaybackSeconds(const Offer& o, double income) const {
        double payback = o.gain > 0 ? o.cost / o.gain : 1e300;
        if (o.always) payback = std::min(payback, (o.spoon ? 3.0 : 10.0) * o.cost / income);
        return payback;
    }
    // Otherwise the offer that is best value for the time it takes; when it is not affordable yet the player saves
    // for it, buying meanwhile only what pays for itself before the saving is done. Upgrades that take
    // longer than the policy's patience to pay back are left alone.
    const Offer* Choose(const std::vector<Offer>& offers) const {
        // Something new (furniture, a spoon, a friend, a lottery, a job) is bought the moment it is affordable.
        const Offer* fresh = nullptr;
        for (const Offer& o : offers)
            if (o.step && o.affordable && (!fresh || o.cost < fresh->cost)) fresh = &o;
        if (fresh) return fresh;
        const double income = std::max(IncomeEstimate(), 1e-9);
        const Offer* target = nullptr;
        double targetScore = 1e300;
        for (const Offer& o : offers) {
            const double payback = PaybackSeconds(o, income);
            if (!o.always && payback > o_.policy.paybackLimitSeconds) continue;
            const double score = std::max(0.0, o.cost - money_) / income + payback;
            if (score < targetScore) {
                target = &o;
                targetScore = score;
            }
        }
        if (!target || target->affordable) return target;
        const double wait = (target->cost - money_) / income;
        const Offer* best = nullptr;
        for (const Offer& o : offers) {
            if (!o.affordable || o.gain <= 0 || o.cost / o.gain > wait) continue;
            if (!best || o.gain / o.cost > best->gain / best->cost) best = &o;
        }
        return best;
    }

    // Money per second of play lately, from what the wallet took in.
    double IncomeEstimate() const { return income_; }
    void UpdateIncome() {
        const double played = play_ - incomePlay_;
        if (played < 5) return;
        const double rate = (earned_ - incomeEarned_) / played;
        income_ = income_ <= 0 ? rate : 0.7 * income_ + 0.3 * rate;
        incomePlay_ = play_;
        incomeEarned_ = earned_;
    }

    void Shop() {
        Settle();
        UpdateIncome();
        bool lookedAffordable = false;
        refused_.clear();
        for (int round = 0; round < 40 && !Done(); ++round) {
            std::vector<Offer> offers = Offers();
            // What could not be bought a moment ago is left for the next look.
            std::erase_if(offers, [this](const Offer& o) {
                return std::find(refused_.begin(), refused_.end(), o.what) != refused_.end();
            });
            bool any = std::any_of(offers.begin(), offers.end(), [](const Offer& o) { return o.affordable; });
            if (round == 0) lookedAffordable = any;
            const Offer* pick = Choose(offers);
            if (o_.trace) Trace(offers, pick);
            if (!pick) break;
            if (!Buy(*pick)) refused_.push_back(pick->what);
        }
        CloseTabs();
        Settle();
        NoteStall(lookedAffordable);
        Observe();
    }

    void Trace(const std::vector<Offer>& offers, const Offer* pick) {
        std::ostream& t = *o_.trace;
        t << "play " << static_cast<long>(play_) << " s, money " << money_ << ":";
        for (const Offer& o : offers)
            t << " [" << o.what << " " << o.cost << (o.affordable ? " ok" : "") << (o.always ? " way" : "")
              << " +" << o.gain << "]";
        t << " -> " << (pick ? pick->what : "nothing") << "\n";
    }

    bool Buy(const Offer& offer) {
        GameManager* gm = Manager();
        if (!gm || !OpenTab(offer.tab)) return false;
        const long before = Progress();
        const std::uint64_t scene = app_->SceneActivations();
        if (std::string why; !Press(offer.button(), &why)) {
            Problem("could not press the button of " + offer.what + ": " + why);
            return false;
        }
        Frames(2);
        if (offer.tab == kTabItem) {
            Scene* s = ActiveScene();
            auto* popup = s ? s->Find<PopUpView_BuyItem>() : nullptr;
            if (!popup || !Press(popup->_Btn_BuyMoney)) {
                Problem("the purchase pop-up of " + offer.what + " did not take the money");
                Settle();
                return false;
            }
            Frames(2);
        }
        Settle();
        if (app_->SceneActivations() != scene) {
            WaitForSpace();
            scratchAt_.reset();
        }
        // Money is no witness (income lands during the reveal); the stored levels and items are.
        if (Progress() == before) {
            Problem("buying " + offer.what + " changed nothing");
            return false;
        }
        r_.purchases.push_back({play_, offer.what, offer.cost});
        if (offer.step) NoteStep();
        Observe();
        return true;
    }

    // Every stored level and item summed: any purchase moves it.
    long Progress() {
        GameManager* gm = Manager();
        if (!gm) return -1;
        long sum = 100000L * gm->_Int_SceneNum;
        for (int i = 0; i < static_cast<int>(gm->_Arr_LotteryInfo.size()); ++i) sum += gm->LoadLotteryLevel(i);
        for (int i = 0; i < static_cast<int>(gm->_Arr_FriendInfo.size()); ++i) sum += gm->LoadFriendLevel(i);
        for (int i = 0; i < static_cast<int>(gm->_Arr_PartTimeInfo.size()); ++i)
            sum += gm->LoadPartTimeLevel(i);
        for (int i = 0; i < static_cast<int>(gm->_Arr_ItemInfo.size()); ++i) sum += gm->LoadItem(i) ? 1 : 0;
        return sum;
    }

    void CollectJobs() {
        TapView* panel = Panel();
        GameManager* gm = Manager();
        if (!panel || !gm || panel->GetPartTimeCount() <= 0) return;
        if (!OpenTab(kTabPartTime)) return;
        const int count = static_cast<int>(gm->_Arr_PartTimeInfo.size());
        for (int job = 0; job < count; ++job) {
            if (Manager()->LoadPartTimeLevel(job) <= 0) continue;
            auto* cell = CellAt<Cell_PartTime>(kTabPartTime, job);
            if (!cell || !cell->_Btn_Reward || !cell->_Btn_Reward->node().ActiveInHierarchy() ||
                !cell->_Btn_Reward->Interactable())
                continue;
            double before = Manager()->GetMoney();
            if (Press(cell->_Btn_Reward)) r_.moneyFromJobs += std::max(0.0, Manager()->GetMoney() - before);
        }
        CloseTabs();
        Settle();
    }

    // --- what the report follows ---
    void NoteStall(bool affordable) {
        if (AllItemsCached()) return;
        if (affordable) {
            if (stallStartPlay_ >= 0) {
                double playStall = play_ - stallStartPlay_;
                if (playStall > r_.longestStallPlaySeconds) {
                    r_.longestStallPlaySeconds = playStall;
                    r_.stallEndsAtPlaySeconds = play_;
                }
                r_.longestStallCalendarSeconds =
                    std::max(r_.longestStallCalendarSeconds, calendar_ - stallStartCalendar_);
            }
            stallStartPlay_ = -1;
        } else if (stallStartPlay_ < 0) {
            stallStartPlay_ = play_;
            stallStartCalendar_ = calendar_;
        }
    }

    // The wait from one step on the way to the next, in play and in calendar time.
    void NoteStep() {
        if (play_ - lastStepPlay_ > r_.longestStepWaitPlaySeconds) {
            r_.longestStepWaitPlaySeconds = play_ - lastStepPlay_;
            r_.stepWaitEndsAtPlaySeconds = play_;
        }
        r_.longestStepWaitCalendarSeconds = std::max(r_.longestStepWaitCalendarSeconds, calendar_ - lastStepCalendar_);
        lastStepPlay_ = play_;
        lastStepCalendar_ = calendar_;
    }

    void Reach(const std::string& what) {
        if (r_.Find(what)) return;
        r_.milestones.push_back({what, play_, calendar_});
    }
    void Observe() {
        GameManager* gm = Manager();
        if (!gm) return;
        for (int c = 1; c <= gm->GetSpoonIndex(); ++c) Reach("spoon class " + std::to_string(c));
        if (gm->_Int_SceneNum >= 2) Reach("space 2");
        if (gm->_Int_SceneNum >= 3) Reach("space 3");
        const int friends = static_cast<int>(gm->_Arr_FriendInfo.size());
        for (int i = 0; i < friends; ++i) {
            if (gm->LoadFriendLevel(i) <= 0) continue;
            Reach("first friend");
            Reach("friend class " + std::to_string(gm->_Arr_FriendInfo[i]._Int_Class));
        }
        const int jobs = static_cast<int>(gm->_Arr_PartTimeInfo.size());
        for (int j = 0; j < jobs; ++j)
            if (gm->LoadPartTimeLevel(j) > 0) Reach("job " + std::to_string(j));
        for (int k = 1; k <= gm->GetCurrentLotteryIndex(); ++k) Reach("lottery " + std::to_string(k));
        int owned = 0;
        const int items = static_cast<int>(gm->_Arr_ItemInfo.size());
        for (int i = 1; i < items; ++i) owned += gm->LoadItem(i) ? 1 : 0;
        itemsOwned_ = owned;
        allItems_ = owned == items - 1;
        if (allItems_) Reach("every item");
    }
    bool AllItems() {
        Observe();
        return allItems_;
    }
    bool AllItemsCached() const { return allItems_; }

    void Sample(double sessionEarned, double playAtStart) {
        GameManager* gm = Manager();
        if (!gm) return;
        SimSample s;
        s.calendarSeconds = calendar_;
        s.playSeconds = play_;
        s.money = gm->GetMoney();
        const double played = play_ - playAtStart;
        // Offline income and part-time pay are counted apart; this is what the session itself earned.
        s.incomePerSecond = played > 0 ? sessionEarned / played : 0.0;
        s.spoonClass = gm->GetSpoonIndex();
        s.space = gm->_Int_SceneNum;
        s.lottery = gm->GetCurrentLotteryIndex();
        s.items = itemsOwned_;
        r_.samples.push_back(s);
    }

    SimOptions o_;
    std::mt19937_64 rng_;
    std::vector<Visit> visits_;
    TempFolder folder_{"d2g-sim-"};  // the run's progress folder, gone with it
    MemoryPreferenceStore prefs_;
    SimClock clock_;
    RecordingAnalytics analytics_;
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<AutomationDriver> driver_;
    SimReport r_;

    bool inSession_ = false;
    bool gameOver_ = false;
    double play_ = 0, calendar_ = 0;
    std::uint64_t frames_ = 0;
    double money_ = 0, earned_ = 0;
    double income_ = 0, incomePlay_ = 0, incomeEarned_ = 0;
    int gems_ = 0;
    int ticketHp_ = 0;
    bool haveWallet_ = false;
    GameManager* lastManager_ = nullptr;
    std::optional<std::pair<double, double>> scratchAt_;
    std::string scratchPath_;
    std::uint64_t scratchScene_ = 0;
    double stallStartPlay_ = -1, stallStartCalendar_ = 0;
    double lastStepPlay_ = 0, lastStepCalendar_ = 0;
    std::vector<std::string> refused_;
    bool friendsWanted_ = false;
    int itemsOwned_ = 0;
    bool allItems_ = false;
};

}  // namespace

SimReport Simulate(const SimOptions& options) {
    Simulation simulation(options);
    return simulation.Run();
}

}  // namespace d2g
