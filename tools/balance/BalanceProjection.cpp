/*
 * Plays an economy forward one second of play at a time and prints the outcome as Markdown tables.
 * Project checks the catalogues and hands them to a Model, whose Run walks through days and
 * sessions, adds each second's income to the wallet and then lets Shop spend it. Purchases change
 * levels, owned items and the current lottery, and the next second's income is computed from that
 * same state. Events, snapshots and income shares gather in one result, which FormatProjection
 * only reads. Two clocks run side by side: calendar seconds for offline pay and jobs, play seconds
 * for waits and the lucky cat.
 */
#include "tools/balance/BalanceProjection.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/Util.h"
#include "engine/DataRecords.h"
#include "engine/NumberText.h"
#include "engine/Resources.h"

namespace d2g {
namespace {

// Buying this item moves play to kLotterySpace2, and ItemOpen gives it a rule of its own.
constexpr int kItemSpace2 = 46;
constexpr int kItemSpace3 = 57;
// Candidates never offers this lottery as an ordinary unlock; BuyItem switches to it instead.
constexpr int kLotterySpace2 = 28;
constexpr double kDay = 86400.0;

// One possible purchase for Shop to rank. `index` points into the lotteries or the friends,
// depending on `kind`.
struct Candidate {
    double cost;
    double gain;  // income per second it adds
    enum Kind { LotteryLevel, LotteryUnlock, Friend } kind;
    int index;
};

class Model {
  public:
    Model(const Catalogues& c, const EconomyValues& v, const PlayerModel& p) : c_(c), v_(v), p_(p) {
        // Copied because InitWithLevel changes the records while the catalogues are const.
        lotteries_ = c.lotteries;
        for (auto& l : lotteries_) l.InitWithLevel(1);
        lotteryLevel_.assign(lotteries_.size(), 0);
        // The player starts with lottery 0 at level 1 and item 0 owned. Both writes need non-empty
        // catalogues, which Project checks before it builds a Model.
        lotteryLevel_[0] = 1;
        owned_.assign(c.items.size(), false);
        owned_[0] = true;
        friendLevel_.assign(c.friends.size(), 0);
        jobLevel_.assign(c.partTimes.size(), 0);
        jobStart_.assign(c.partTimes.size(), 0.0);
        Stats();
    }

    ProjectionResult Run(int days) {
        // A negative value means no earlier session, so the first session gets no offline pay.
        double lastSeen = -1;
        const double marks[] = {60, 600, 3600};
        size_t nextMark = 0;
        for (int d = 0; d < days; ++d) {
            for (const Session& s : p_.sessions) {
                double now = d * kDay + s.startHour * 3600.0;
                if (lastSeen >= 0) {
                    // Counted from the end of the last session. For the regular player, 8:15 to
                    // 12:30 is 15300 s, worth 4590 s of friends' income at the default rate of
                    // 0.3; the night from 22:40 to 8:00 is 33600 s, cut to 28800 and worth 8640 s.
                    double away = now - lastSeen;
                    if (away > v_.offlineMin && AnyFirstClassFriend()) {
                        double pay = FriendsIncome() * std::min(v_.offlineMax, away) * v_.offlineRate;
                        money_ += pay;
                        Share().offline += pay;
                    }
                }
                // Jobs that finished while the player was away are paid before the first purchase
                // of the session.
                CollectJobs(now);
                const int length = static_cast<int>(s.minutes * 60.0);
                for (int sec = 0; sec < length; ++sec) {
                    // Income is taken before Shop runs, so a purchase starts to earn in the
                    // following second.
                    double tickets =
                        TicketsPerSecond(current_) * TicketValue(current_, lotteryLevel_[current_]);
                    double friends = FriendsIncome();
                    money_ += tickets + friends;
                    Share().tickets += tickets;
                    Share().friends += friends;
                    play_ += 1;
                    catClock_ += 1;
                    // The cat clock counts play only and carries over between sessions. With the
                    // defaults a payout is 120 / 6 = 20 seconds of LotteryMps for every 210 s
                    // played.
                    if (catClock_ >= v_.catEverySeconds) {
                        catClock_ = 0;
                        double pay = v_.catRewardMoney * LotteryMps() / v_.catOutcomes;
                        money_ += pay;
                        Share().cat += pay;
                    }
                    if (sec % 30 == 0) CollectJobs(now + sec);
                    Shop(now + sec);
                    // The marks are in play seconds and must ascend, since only the next one is
                    // tested. The bound is checked first so that nothing is read past the last
                    // mark.
                    if (nextMark < std::size(marks) && play_ >= marks[nextMark]) {
                        Snapshot("play " + std::to_string(static_cast<int>(marks[nextMark] / 60)) + " min");
                        ++nextMark;
                    }
                }
                lastSeen = now + length;
            }
            // A single condition, so a last day that is also a listed day gives one snapshot, not
            // two.
            if (d == 0 || d == 2 || d == 6 || d == 13 || d == 20 || d == days - 1)
                Snapshot("day " + std::to_string(d + 1));
        }
        // Item 0 is skipped because it was owned from the start.
        r_.allItems = std::all_of(owned_.begin() + 1, owned_.end(), [](bool b) { return b; });
        // Once every item is owned the game is finished; the wait after that is no stall.
        if (!r_.allItems) r_.longestWaitSeconds = std::max(r_.longestWaitSeconds, play_ - lastBuy_);
        return r_;
    }

  private:
    // Rebuilds every sum from zero, so it can run after any change to owned_ without counting an
    // item twice. It must run after each purchase, because prizes, fever, friends and requirements
    // read these sums.
    void Stats() {
        luk_ = int_ = will_ = mood_ = pop_ = 0;
        spoon_ = 0;
        for (const ItemInfo& it : c_.items) {
            if (!owned_[it._Int_Index]) continue;
            luk_ += it._Int_Luk;
            int_ += it._Int_Int;
            will_ += it._Int_Will;
            mood_ += it._Int_Mood;
            pop_ += it._Int_Pop;
            // The last owned spoon in catalogue order wins, not the highest number.
            if (it._Int_SpoonIndex > 0) spoon_ = it._Int_SpoonIndex;
        }
    }

    // Expected payout of one ticket: the luck-raised draw over the level's prizes, the top three grades
    // taxed.
    double TicketValue(int k, int level) const {
        const LotteryInfo& l = lotteries_[k];
        const auto& w = l._Arr_probabilty;
        // Luck scales the weights: luk_ 100 gives 1200 / 1000 = 1.2, so a weight of 7 becomes 8.4
        // and is cut to 8.
        const float f = (2.0f * static_cast<float>(luk_) + 1000.0f) / 1000.0f;
        const size_t last = w.size() - 1;
        double total = 0;
        std::vector<double> e(w.size());
        for (size_t i = 0; i < w.size(); ++i) {
            // The last weight is left unscaled, so luck moves probability away from the last prize
            // to those before it. Dividing by the new total below keeps the chances summing to 1.
            e[i] = i < last ? static_cast<double>(static_cast<int>(f * static_cast<float>(w[i]))) : w[i];
            total += e[i];
        }
        double value = 0;
        for (size_t i = 0; i < w.size(); ++i) {
            double prize = l.GetFirstPrizeWithLevel(static_cast<int>(i), level);
            // int_ lowers the tax point by point: with a rate of 33 and int_ 10, a prize of 100
            // pays 77.
            if (i <= 2) prize += prize * (v_.taxRate - int_) * -0.01;
            value += prize * e[i] / total;
        }
        return value;
    }

    // A fever holds while each tap adds more than the gauge drains in between; then most strokes are doubled.
    double TicketsPerSecond(int k) const {
        const double taps = p_.tapsPerSecond;
        // The drain is per 0.1 s, hence the factor 10. With the defaults and 5 taps a second,
        // will_ 0 gives 20 against 30 and no fever; will_ 3 gives 35 and a fever.
        const bool fever = (v_.feverIncUnit + will_) * taps > v_.feverDecUnit * 10.0;
        const double strokes = fever ? taps * 1.85 : taps;
        // A ticket takes one stroke more than its hit points: at 5 strokes a second, an _Int_MAXHP
        // of 4 makes one ticket a second.
        return strokes / (lotteries_[k]._Int_MAXHP + 1);
    }

    // Finds the bought friend of the highest class for a type, or -1 if there is none. Only this
    // friend earns, so a new class replaces the income of the one below it. The lookup needs each
    // friend's _Int_Index to equal its position in the catalogue.
    int ShownFriend(int type) const {
        int shown = -1;
        for (const FriendInfo& f : c_.friends)
            if (f._Int_Type == type && friendLevel_[f._Int_Index] > 0 &&
                (shown < 0 || f._Int_Class > c_.friends[shown]._Int_Class))
                shown = f._Int_Index;
        return shown;
    }
    double FriendMps(int i) const { return c_.friends[i].GetMPSWithLevl(friendLevel_[i]); }
    double FriendsMps() const {
        double sum = 0;
        for (int t = 0; t < 4; ++t)
            if (int i = ShownFriend(t); i >= 0) sum += FriendMps(i);
        return sum;
    }
    double FriendsIncome() const {
        double sum = 0;
        for (int t = 0; t < 4; ++t) {
            int i = ShownFriend(t);
            if (i < 0) continue;
            // Base chance and mood are in thousandths; the mood part is cut to a whole number, so
            // mood_ 50 adds 2.
            double chance =
                (c_.friends[i]._Int_FeverChance + static_cast<int>(static_cast<float>(mood_) * 0.05f)) /
                1000.0;
            // A fast cycle counts as half a cycle's time. A chance of 0.2 divides by 0.9, about 11
            // % more income; the cap at 1 limits the boost to double.
            sum += FriendMps(i) / (1.0 - std::min(chance, 1.0) / 2.0);
        }
        return sum;
    }
    bool AnyFirstClassFriend() const {
        // The first four friends are the first class, one for each type; each later class follows
        // four places on.
        for (int i = 0; i < 4 && i < static_cast<int>(friendLevel_.size()); ++i)
            if (friendLevel_[i] > 0) return true;
        return false;
    }
    // Comes from the record's own formula, not from the tap model in Income. Cat and job pay are
    // based on it.
    double LotteryMps() const { return lotteries_[current_].GetMPS(lotteryLevel_[current_]); }
    double TotalMps() const { return LotteryMps() + FriendsMps(); }
    double Income() const {
        return TicketsPerSecond(current_) * TicketValue(current_, lotteryLevel_[current_]) + FriendsIncome();
    }
    bool AtMax(int k) const { return lotteryLevel_[k] >= lotteries_[k]._Int_MAXLevel; }

    // Tells whether the requirements are met; the price is left to Shop.
    bool ItemOpen(const ItemInfo& it) const {
        if (it._Int_Index == kItemSpace2) {
            if (!AtMax(it._Int_RequirementLottery)) return false;
            for (int j = 1; j < kItemSpace2; ++j)
                if (!owned_[j]) return false;
            // These four are the fourth class. Project's minimum of 16 friends keeps the indices
            // in range.
            for (int f = 12; f <= 15; ++f)
                if (friendLevel_[f] < c_.friends[f]._Int_MaxLevel) return false;
            return true;
        }
        // A negative index means that there is no such requirement.
        if (it._Int_RequirementItem >= 0 && !owned_[it._Int_RequirementItem]) return false;
        if (it._Int_RequirementLottery >= 0 && !AtMax(it._Int_RequirementLottery)) return false;
        if (it._Int_RequirePop > 0 && pop_ < it._Int_RequirePop) return false;
        return spoon_ >= it._Int_RequireSpoonIndex;
    }

    // Lists at most one lottery step and one step per friend type, each with its price and the
    // income it adds. GetCostWithLevel takes the level held now, so 0 gives the price of the first
    // purchase.
    std::vector<Candidate> Candidates() const {
        std::vector<Candidate> out;
        const double income = Income();
        const int k = current_;
        const int level = lotteryLevel_[k];
        if (!AtMax(k)) {
            double gain = TicketsPerSecond(k) * (TicketValue(k, level + 1) - TicketValue(k, level));
            out.push_back({lotteries_[k].GetCostWithLevel(level), gain, Candidate::LotteryLevel, k});
        } else if (k + 1 < static_cast<int>(lotteries_.size()) && k + 1 != kLotterySpace2 &&
                   owned_[lotteries_[k + 1]._Int_RequireItemIndex]) {
            double gain =
                TicketsPerSecond(k + 1) * TicketValue(k + 1, 1) - TicketsPerSecond(k) * TicketValue(k, level);
            // A fresh lottery at level 1 can earn less than the maxed one before it. The floor
            // lets it rank as if it added the whole current income: with a gain of -10 and an
            // income of 50 it counts as 50, so progress does not stop there.
            out.push_back({lotteries_[k + 1].GetCostWithLevel(0), std::max(gain, income),
                           Candidate::LotteryUnlock, k + 1});
        }
        for (int t = 0; t < 4; ++t) {
            int shown = ShownFriend(t);
            if (shown < 0) {
                const FriendInfo& f = c_.friends[t];
                if (spoon_ >= f._Int_RequirementSpoonIndex)
                    out.push_back({f.GetCostWithLevel(0), f._Double_BaseMPS, Candidate::Friend, t});
                // Without a first friend of this type there is nothing to upgrade.
                continue;
            }
            const FriendInfo& f = c_.friends[shown];
            int l = friendLevel_[shown];
            if (l < f._Int_MaxLevel) {
                out.push_back({f.GetCostWithLevel(l), f.GetMPSWithLevl(l + 1) - f.GetMPSWithLevl(l),
                               Candidate::Friend, shown});
            } else if (shown + 4 < static_cast<int>(c_.friends.size())) {
                // At top level the next class is offered. Its gain is net of the friend it
                // replaces and never below zero, plus a tenth of the income: a base of 30 against
                // 50 at an income of 200 counts as 20.
                const FriendInfo& next = c_.friends[shown + 4];
                if (spoon_ >= next._Int_RequirementSpoonIndex)
                    out.push_back({next.GetCostWithLevel(0),
                                   std::max(next._Double_BaseMPS - FriendMps(shown), 0.0) + 0.1 * income,
                                   Candidate::Friend, shown + 4});
            }
        }
        return out;
    }

    // Each purchase goes through here so that the longest wait is measured between any two of
    // them, in play time. The callers have already checked that the money is there.
    void Paid(double cost) {
        money_ -= cost;
        r_.longestWaitSeconds = std::max(r_.longestWaitSeconds, play_ - lastBuy_);
        lastBuy_ = play_;
    }

    void BuyItem(const ItemInfo& it, double now) {
        Paid(it._Double_Cost);
        owned_[it._Int_Index] = true;
        // Taken before Stats overwrites it, so that a change of spoon class can be logged.
        int before = spoon_;
        Stats();
        if (spoon_ != before) Log(now, "spoon class " + std::to_string(spoon_));
        if (it._Int_Index == kItemSpace2) {
            // No unlock price is charged here; the item's own price covers the move.
            lotteryLevel_[kLotterySpace2] = std::max(lotteryLevel_[kLotterySpace2], 1);
            current_ = kLotterySpace2;
            Log(now, "space 2");
        }
        if (it._Int_Index == kItemSpace3) Log(now, "space 3");
        if (std::all_of(owned_.begin() + 1, owned_.end(), [](bool b) { return b; })) Log(now, "every item");
    }

    // Makes one purchase per pass and starts over, since each may change income, prices and what
    // is open. Items come first, then a job, then the best lottery or friend step. The guard
    // bounds the purchases made in one second.
    void Shop(double now) {
        for (int guard = 0; guard < 500; ++guard) {
            const double income = Income();
            // Only the first unowned item is considered, so a closed one holds back those after
            // it. An unaffordable one does not stop the other purchases below.
            auto next = std::find(owned_.begin(), owned_.end(), false);
            if (next != owned_.end()) {
                const ItemInfo& it = c_.items[next - owned_.begin()];
                if (ItemOpen(it) && money_ >= it._Double_Cost) {
                    BuyItem(it, now);
                    continue;
                }
            }
            bool boughtJob = false;
            for (const PartTimeInfo& j : c_.partTimes) {
                int i = j._Int_Index;
                if (jobLevel_[i] > 0 || spoon_ < j._Int_RequireSpoonIndex) continue;
                // Job 0 needs no earlier job; each other one needs its named predecessor to be
                // bought.
                if (i > 0 && (j._Int_RequirementIndex < 0 || jobLevel_[j._Int_RequirementIndex] <= 0))
                    continue;
                double cost = j.GetCostWithLevel(0, TotalMps());
                // A job may cost at most half an hour of income: at 10 a second, up to 18000.
                if (money_ >= cost && cost <= 1800 * income) {
                    Paid(cost);
                    jobLevel_[i] = 1;
                    jobStart_[i] = now;
                    Log(now, "part-time job " + std::to_string(i));
                    boughtJob = true;
                }
                // Only the first open job is tried; if it is too dear, the later ones wait as
                // well.
                break;
            }
            if (boughtJob) continue;
            auto candidates = Candidates();
            if (candidates.empty()) return;
            // Sorted by income gained per money spent. Equal ratios keep the order of Candidates,
            // lottery before friends, so runs are repeatable.
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const Candidate& a, const Candidate& b) {
                                 return a.gain / std::max(a.cost, 1e-9) > b.gain / std::max(b.cost, 1e-9);
                             });
            const Candidate* pick = nullptr;
            if (money_ >= candidates[0].cost) {
                pick = &candidates[0];
            } else {
                // While saving for the best offer, only small purchases of up to 20 seconds of
                // income are allowed. At an income of 10, with 500 in hand and a best offer of
                // 1000, something for 200 may be bought but not for 300.
                for (const Candidate& c : candidates)
                    if (c.cost <= money_ && c.cost <= 20 * income) {
                        pick = &c;
                        break;
                    }
            }
            if (!pick) return;
            Paid(pick->cost);
            switch (pick->kind) {
                case Candidate::LotteryLevel:
                    ++lotteryLevel_[pick->index];
                    break;
                case Candidate::LotteryUnlock:
                    lotteryLevel_[pick->index] = 1;
                    // The lottery left behind keeps its top level, so items that require it stay
                    // open.
                    current_ = pick->index;
                    Log(now, "lottery " + std::to_string(pick->index));
                    break;
                case Candidate::Friend: {
                    int i = pick->index;
                    if (friendLevel_[i] == 0) {
                        // Checked before the level goes up, otherwise the new friend would count
                        // as an earlier one of its class.
                        bool firstOfClass = true;
                        for (const FriendInfo& f : c_.friends)
                            if (f._Int_Class == c_.friends[i]._Int_Class && friendLevel_[f._Int_Index] > 0)
                                firstOfClass = false;
                        if (firstOfClass)
                            Log(now, "first friend of class " + std::to_string(c_.friends[i]._Int_Class));
                    }
                    ++friendLevel_[i];
                    break;
                }
            }
        }
    }

    // Pays each finished job once and restarts it from now. Time past the finish is lost: a 600 s
    // job left for 15300 s still pays a single reward.
    void CollectJobs(double now) {
        for (const PartTimeInfo& j : c_.partTimes) {
            int i = j._Int_Index;
            if (jobLevel_[i] <= 0 || now - jobStart_[i] < j.GetTotalWorkSecWithLevel(jobLevel_[i])) continue;
            // Uses the lottery's rate at collection, not at the start of the job.
            double pay = j._Double_RewardRate * j._Double_TotalWorkSec * LotteryMps();
            money_ += pay;
            Share().jobs += pay;
            jobStart_[i] = now;
        }
    }

    // Picks the row that income is booked to: the first before lottery 28, the second from there
    // on, and the third once item 57 is owned.
    IncomeShares& Share() { return r_.shares[current_ < kLotterySpace2 ? 0 : owned_[kItemSpace3] ? 2 : 1]; }
    void Log(double now, std::string what) { r_.events.push_back({now, play_, std::move(what)}); }
    void Snapshot(std::string when) {
        r_.snapshots.push_back(
            {std::move(when), money_, Income(), spoon_, current_, lotteryLevel_[current_]});
    }

    // These are references, so the caller's objects must outlive the Model.
    const Catalogues& c_;
    const EconomyValues& v_;
    const PlayerModel& p_;
    std::vector<LotteryInfo> lotteries_;
    // Level 0 means not bought.
    std::vector<int> lotteryLevel_, friendLevel_, jobLevel_;
    std::vector<bool> owned_;
    // Calendar seconds, meaningful only for jobs with a level above 0.
    std::vector<double> jobStart_;
    int current_ = 0;
    int luk_ = 0, int_ = 0, will_ = 0, mood_ = 0, pop_ = 0, spoon_ = 0;
    double money_ = 0, play_ = 0, lastBuy_ = 0, catClock_ = 0;
    ProjectionResult r_;
};

// Counts elapsed days from zero, so 8:00 on the first day prints as 0.33, while the snapshots call
// that day "day 1".
std::string Days(double seconds) {
    return FormatFixed(seconds / kDay, 2);
}
std::string Minutes(double seconds) {
    return FormatFixed(seconds / 60.0, 1);
}

}  // namespace

// Values absent from the file keep their defaults. catRewardMoney and catOutcomes are not read
// here, so they keep theirs in any case.
EconomyValues LoadEconomyValues(const Resources& resources, const std::string& tuningFile) {
    EconomyValues v;
    auto doc = ReadDataDocument(resources, tuningFile);
    // The type of the target field decides how the JSON value is converted.
    auto read = [&](const char* type, const char* field, auto& out) {
        if (doc.contains(type) && doc[type].contains(field))
            out = doc[type][field].get<std::decay_t<decltype(out)>>();
    };
    read("GameManager", "_Int_TaxRate", v.taxRate);
    read("FeverGauge", "_Int_IncUnit", v.feverIncUnit);
    read("FeverGauge", "_Int_DecUnit", v.feverDecUnit);
    read("Clock", "_Double_OffLineTime_MIN", v.offlineMin);
    read("Clock", "_Double_OffLineTime_MAX", v.offlineMax);
    read("Clock", "_Double_OffLineIncomeRate", v.offlineRate);
    int minAppear = 0, maxAppear = 0;
    read("LuckyCat", "_Int_MinApperTime", minAppear);
    read("LuckyCat", "_Int_MaxApperTime", maxAppear);
    // The middle of the two bounds: 180 and 240 give 210. Without a positive upper bound the
    // default stays.
    if (maxAppear > 0) v.catEverySeconds = (minAppear + maxAppear) / 2.0;
    return v;
}

PlayerModel RegularPlayer() {
    // Pairs of start hour and minutes. They must ascend without overlap, since Run measures the
    // time away from the end of the session before.
    return {"regular", {{8, 15}, {12.5, 15}, {19, 20}, {22.5, 10}}, 5.0};
}
PlayerModel IdlePlayer() {
    return {"idle", {{9, 5}, {13, 5}, {21, 5}}, 0.5};
}
PlayerModel KeenPlayer() {
    return {"keen", {{8, 30}, {12.5, 30}, {19, 60}, {22.5, 30}}, 6.0};
}

ProjectionResult Project(const Catalogues& catalogues, const EconomyValues& values, const PlayerModel& player,
                         int days) {
    // The Model indexes the first lottery, the first item and friends 12 to 15 without checks.
    // Smaller catalogues give an empty result instead.
    if (catalogues.lotteries.empty() || catalogues.items.empty() || catalogues.friends.size() < 16) return {};
    return Model(catalogues, values, player).Run(days);
}

std::string FormatProjection(const PlayerModel& player, const ProjectionResult& r, bool milestonesOnly) {
    std::ostringstream out;
    out << "Player: " << player.name << " (" << player.sessions.size() << " sessions a day, ";
    double minutes = 0;
    for (const Session& s : player.sessions) minutes += s.minutes;
    out << FormatFixed(minutes, 0) << " min in all, " << FormatFixed(player.tapsPerSecond, 1)
        << " taps a second)\n\n";
    out << "| reached | day | play (min) |\n|---|---|---|\n";
    for (const ProjectionEvent& e : r.events) {
        // Lotteries every seventh, and the first and last of each space.
        if (milestonesOnly && e.what.rfind("lottery ", 0) == 0) {
            // Skips the 8 characters of "lottery " to read the number, so this filter depends on
            // the wording that Shop logs. Lottery 14 is kept and 15 is dropped.
            int k = std::stoi(e.what.substr(8));
            if (k % 7 != 0 && k != 40 && k != 51) continue;
        }
        out << "| " << e.what << " | " << Days(e.calendarSeconds) << " | " << Minutes(e.playSeconds)
            << " |\n";
    }
    out << "\n| moment | money | income / s | spoon class | lottery (level) |\n|---|---|---|---|---|\n";
    for (const ProjectionSnapshot& s : r.snapshots)
        out << "| " << s.when << " | " << Util::GetMoenyString(s.money) << " | "
            << Util::GetMoenyString(s.income) << " | " << s.spoonClass << " | " << s.lottery << " ("
            << s.level << ") |\n";
    out << "\n| money came from | tickets | friends (playing) | offline income | part-time jobs | lucky cat "
           "|\n"
           "|---|---|---|---|---|---|\n";
    for (int space = 0; space < 3; ++space) {
        const IncomeShares& m = r.shares[space];
        const double total = m.tickets + m.friends + m.offline + m.jobs + m.cat;
        // A space without income gets no row, which also avoids dividing by zero.
        if (total <= 0) continue;
        // Each share is formatted by itself, so a row need not add up to 100: three equal sources
        // show 33 % each.
        auto share = [&](double x) { return FormatFixed(100.0 * x / total, 0) + " %"; };
        out << "| space " << space + 1 << " | " << share(m.tickets) << " | " << share(m.friends) << " | "
            << share(m.offline) << " | " << share(m.jobs) << " | " << share(m.cat) << " |\n";
    }
    out << "\nLongest stretch of play without anything to buy: " << Minutes(r.longestWaitSeconds)
        << " min.\n";
    return out.str();
}

}  // namespace d2g
