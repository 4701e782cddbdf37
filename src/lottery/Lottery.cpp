/*
 * Makes one ticket at a time for the record in _Info: a grade is drawn by weight, winning slots
 * are marked to match it, and the slots get their symbols. InitWithLotteryInfo comes first, since
 * without a record no ticket is made and prizes are 0. Scratch then counts the ticket down, and
 * SetPrizeText shows its prize and replaces it at once, so GetPrize has to be read before that.
 * The stored level belongs to the game manager; _Int_Level is a copy taken with each ticket.
 */
#include "lottery/Lottery.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/GameManager.h"
#include "core/Util.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "lottery/LotteryInfo.h"
#include "lottery/PrizeEffect.h"
#include "lottery/ScratchMotion.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace d2g {
namespace {

constexpr int kPrizeEffects = 4;
// InitPrize indexes kOrdinals by grade, so the array needs an entry for each listed grade.
constexpr int kListedGrades = 3;
constexpr const char* kOrdinals[kListedGrades] = {"st - ", "nd - ", "rd - "};

// Slot centres in the slot window, from its centre: one row of three, two rows of two, three over two, two
// rows of three.
constexpr float kColumn = 90.0f;
constexpr float kRow = 56.0f;
constexpr std::array<Vec2, 3> kThree = {{{-kColumn, 0}, {0, 0}, {kColumn, 0}}};
constexpr std::array<Vec2, 4> kFour = {{{-50, -kRow}, {50, -kRow}, {-50, kRow}, {50, kRow}}};
// The lower two sit half a column out, at -45 and 45, between the upper three.
constexpr std::array<Vec2, 5> kFive = {
    {{-kColumn, -kRow}, {0, -kRow}, {kColumn, -kRow}, {-kColumn * 0.5f, kRow}, {kColumn * 0.5f, kRow}}};
constexpr std::array<Vec2, 6> kSix = {
    {{-kColumn, -kRow}, {0, -kRow}, {kColumn, -kRow}, {-kColumn, kRow}, {0, kRow}, {kColumn, kRow}}};

std::string NumberedName(const char* prefix, int index) {
    return prefix + std::to_string(index);
}

}  // namespace

Lottery* Lottery::Instance(Scene& scene) {
    return scene.Find<Lottery>();
}

// --- life ---

void Lottery::Configure(ComponentConfig& config) {
    config.Ref("_GameManager", _GameManager);
    config.Ref("_ScratchMotion", _ScratchMotion);
    config.Ref("_Image_Frame", _Image_Frame);
    config.RefList("_Arr_ImageSlot", _Arr_ImageSlot);
    config.Ref("_Text_PrizeList", _Text_PrizeList);
    config.Ref("_Text_FirstPrize", _Text_FirstPrize);
    config.RefNode("_Golden", _Golden);
    config.Ref("_Btn_Scratch", _Btn_Scratch);
    config.RefList("_Arr_PrizeEffect", _Arr_PrizeEffect);
    config.Get("_Arr_FrameSprite", _Arr_FrameSprite);
    // The colours are replaced as a whole when the key is present and kept otherwise. A string
    // that does not parse stops the configuration with an error that names it.
    if (config.Has("_Arr_PrizeTextColor")) {
        std::vector<std::string> colours;
        config.Get("_Arr_PrizeTextColor", colours);
        _Arr_PrizeTextColor.clear();
        for (const std::string& hex : colours) {
            std::optional<Color> colour = Color::FromHex(hex);
            if (!colour)
                throw LayoutError(config.Where("_Arr_PrizeTextColor") + ": '" + hex + "' is not #RRGGBB[AA]");
            _Arr_PrizeTextColor.push_back(*colour);
        }
    }
}

void Lottery::Wake() {
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
    if (!_ScratchMotion) _ScratchMotion = node().GetComponentInChildren<ScratchMotion>();
    if (!_ScratchMotion) _ScratchMotion = scene().Find<ScratchMotion>();

    // Parts the layout leaves unnamed are found by their names on the ticket.
    auto find = [this]<typename T>(const std::string& name, T*& out) {
        // A reference already wired by the layout wins over the search by name.
        if (out) return;
        if (Node* n = node().Find(name)) out = n->GetComponent<T>();
    };
    find("_Image_Frame", _Image_Frame);
    find("_Text_PrizeList", _Text_PrizeList);
    find("_Text_FirstPrize", _Text_FirstPrize);
    find("Btn_Scratch", _Btn_Scratch);
    if (!_Golden) _Golden = node().Find("_Golden");
    if (_Arr_ImageSlot.empty()) {
        for (int k = 0; k < kSlotCount; ++k) {
            Image* slot = nullptr;
            find(NumberedName("_Image_Slot_", k), slot);
            // The search ends at the first gap, because an image's index in the array has to be
            // its slot number. The effects below are interchangeable, so there a missing one is
            // just skipped.
            if (!slot) break;
            _Arr_ImageSlot.push_back(slot);
        }
    }
    if (_Arr_PrizeEffect.empty()) {
        for (int i = 0; i < kPrizeEffects; ++i) {
            PrizeEffect* effect = nullptr;
            find(NumberedName("PrizeEffect_", i), effect);
            if (effect) _Arr_PrizeEffect.push_back(effect);
        }
    }
    WireScratchButton();
}

void Lottery::WireScratchButton() {
    if (!_Btn_Scratch) return;
    _Btn_Scratch->AddListener([this] {
        if (_GameManager) _GameManager->OnClickedScratchButton();
    });
}

// --- making tickets ---

void Lottery::InitWithLotteryInfo(LotteryInfo& record) {
    // Set before anything else because GetLevel reads the lottery index through _Info. Only the
    // pointer is kept, so the record must outlive its use here.
    _Info = &record;
    record.InitWithLevel(GetLevel());
    _Arr_Prize = record.Get_PrizeArr();

    int index = record._Int_LotteryIndex;
    if (_Image_Frame) {
        if (index >= 0 && index < static_cast<int>(_Arr_FrameSprite.size()))
            _Image_Frame->SetPicture(_Arr_FrameSprite[static_cast<size_t>(index)]);
        else
            LogWarning("No ticket frame for lottery ", index, "; the last one stays");
    }

    // Has to run before MakeNewLottery, which marks and fills _Int_MaxSlot slots.
    InitSlot(record._Int_LotteryType);
    InitPrize();
    MakeNewLottery();
}

void Lottery::InitSlot(int type) {
    // The type alone decides the number and places of the slots, so a repeated type needs no new
    // layout.
    if (type == _Int_LotteryType) return;
    _Int_LotteryType = type;
    if (type < 0) return;

    int inUse = LotteryInfo::SlotCount(type);
    for (int k = 0; k < static_cast<int>(_Arr_ImageSlot.size()); ++k) {
        Image* slot = _Arr_ImageSlot[static_cast<size_t>(k)];
        if (!slot) continue;
        slot->node().SetActive(k < inUse);
        if (k < inUse)
            slot->node().layout = RectLayout::Fixed({0.5f, 0.5f}, SlotPosition(type, k), kSlotSize);
    }
    _Int_MaxSlot = inUse;
}

void Lottery::InitPrize() {
    if (!_Info) return;
    if (_Text_PrizeList) {
        std::string list;
        int grades = std::min<int>(kListedGrades, static_cast<int>(_Arr_Prize ? _Arr_Prize->size() : 0));
        for (int g = 0; g < grades; ++g) {
            if (g > 0) list += '\n';
            list += std::to_string(g + 1);
            list += kOrdinals[g];
            list += Util::GetMoenyString(GetPrizeWithGrade(g));
        }
        _Text_PrizeList->SetText(std::move(list));
        int type = _Info->_Int_LotteryType;
        if (type >= 0 && type < static_cast<int>(_Arr_PrizeTextColor.size()))
            _Text_PrizeList->color = _Arr_PrizeTextColor[static_cast<size_t>(type)];
    }
    // The headline promises the first prize of level 1, whatever the level.
    if (_Text_FirstPrize) {
        double first = _Arr_Prize && !_Arr_Prize->empty() ? _Arr_Prize->front() : 0.0;
        _Text_FirstPrize->SetText("Win Up To " + Util::GetMoenyString(first));
    }
}

void Lottery::MakeNewLottery() {
    if (!_Info) return;
    if (_ScratchMotion) _ScratchMotion->InitForNew();
    // Read again for each ticket; GetIsMaxLevel and GetCurrentMPS work from this copy until the
    // next ticket.
    _Int_Level = GetLevel();

    const std::vector<int>& weights = _Info->_Arr_probabilty;
    // Grades run from 0, the first prize, to the last index, the commonest one.
    int last = static_cast<int>(weights.size()) - 1;
    int luk = _GameManager ? _GameManager->_Int_Luk : 0;
    std::vector<long long> effective = EffectiveWeights(weights, luk);
    long long range = 0;
    for (long long e : effective) range += e;

    marked_.assign(static_cast<size_t>(std::max(_Int_MaxSlot, 0)), false);
    if (last < 0 || range <= 0) {
        // Nothing to draw from (the catalogue check refuses such a lottery): the commonest grade, no win.
        LogWarning("Lottery ", _Info->_Int_LotteryIndex, " has no chances to draw; its ticket wins nothing");
        _Int_Grade = std::max(last, 0);
    } else {
        _Int_Grade = GradeOfNumber(effective, DrawNumber(range));
        // One winning symbol for each grade above the commonest. A slot drawn twice moves on to the next free
        // one; a ticket cannot show more wins than it has slots.
        int wins = std::min(last - _Int_Grade, _Int_MaxSlot);
        Random& random = scene().random();
        // With five grades, last is 4: grade 1 marks three slots, grade 4 none.
        for (int w = 0; w < wins; ++w) {
            // The step to a free slot wraps around, so with six slots a marked slot 5 leads to
            // slot 0. It ends because wins is never above the slot count.
            int c = random.Range(0, _Int_MaxSlot);
            while (marked_[static_cast<size_t>(c)]) c = (c + 1) % _Int_MaxSlot;
            marked_[static_cast<size_t>(c)] = true;
        }
    }

    // Symbols in slot order; an unmarked slot draws its own, repeats allowed.
    const std::vector<std::string>& symbols = _Info->_Arr_SlotSprite;
    for (int k = 0; k < _Int_MaxSlot; ++k) {
        std::string picture;
        if (marked_[static_cast<size_t>(k)]) {
            picture = _Info->_Sprite_WinSlot;
        } else if (!symbols.empty()) {
            int j = scene().random().Range(0, static_cast<int>(symbols.size()));
            picture = symbols[static_cast<size_t>(j)];
        }
        // The symbol is drawn even when the slot has no image, so the layout does not change how
        // many random numbers a ticket uses.
        if (k < static_cast<int>(_Arr_ImageSlot.size()) && _Arr_ImageSlot[static_cast<size_t>(k)])
            _Arr_ImageSlot[static_cast<size_t>(k)]->SetPicture(std::move(picture));
    }

    _IsAnimating = false;
    _Int_HP = _Info->_Int_MAXHP;
}

// The raised level must be stored before this call, because the new ticket reads it back through
// GetLevel. The ticket in progress is dropped.
void Lottery::LevelUp() {
    MakeNewLottery();
}

// --- scratching and paying ---

int Lottery::Scratch() {
    if (_Int_HP <= 0) return 0;
    // Returns the points before this scratch: a ticket with 3 gives 3, 2, 1 and then 0, so 1 marks
    // the scratch that finishes it.
    return _Int_HP--;
}

double Lottery::GetPrize() {
    return GetPrizeWithGrade(_Int_Grade);
}

double Lottery::GetPrizeWithGrade(int grade) {
    // A missing record or a grade outside the prize list counts as no prize.
    if (!_Info || !_Arr_Prize || grade < 0 || grade >= static_cast<int>(_Arr_Prize->size())) return 0.0;
    // Each level above the first adds the same share of the base prize: 100 at rate 0.5 and level
    // 3 gives 100 + 0.5 * 2 * 100 = 200.
    double prize = (*_Arr_Prize)[static_cast<size_t>(grade)];
    // The level is stored as an int; (level - 1) as a double cannot wrap.
    return prize + _Info->_Double_IncreaseRate * (static_cast<double>(GetLevel()) - 1.0) * prize;
}

void Lottery::SetPrizeText() {
    // Taken before MakeNewLottery below overwrites _Int_Grade with the next ticket's grade.
    double prize = GetPrize();
    auto idle = std::find_if(_Arr_PrizeEffect.begin(), _Arr_PrizeEffect.end(),
                             [](PrizeEffect* effect) { return effect && !effect->GetIsAnimating(); });
    // When all effects are still animating, the prize is not displayed, but the ticket is replaced
    // all the same.
    if (idle != _Arr_PrizeEffect.end()) (*idle)->SetPrizeText(_Int_Grade, prize);
    MakeNewLottery();
}

void Lottery::SetGoldenLottery(bool active) {
    if (_Golden && _Golden->ActiveSelf() != active) _Golden->SetActive(active);
}

// --- what the rest of the game asks ---

int Lottery::GetLevel() {
    if (!_Info || !_GameManager) return 0;
    return _GameManager->LoadLotteryLevel(_Info->_Int_LotteryIndex);
}

bool Lottery::GetIsMaxLevel() const {
    // Compares the level of the current ticket, so a newly stored level counts only once LevelUp
    // has made a new one.
    return _Info && _Int_Level >= _Info->_Int_MAXLevel;
}

int Lottery::GetMaxHp() const {
    return _Info ? _Info->_Int_MAXHP : 0;
}

int Lottery::GetMaxLevel() const {
    return _Info ? _Info->_Int_MAXLevel : 0;
}

double Lottery::GetCurrentMPS() const {
    return _Info ? _Info->GetMPS(_Int_Level) : 0.0;
}

// --- the draw ---

std::vector<long long> Lottery::EffectiveWeights(const std::vector<int>& weights, int luk) {
    std::vector<long long> effective(weights.size());
    if (weights.empty()) return effective;
    // Luck 50 gives (100 + 1000) / 1000 = 1.1, so a weight of 25 becomes 27.5 and is cut to 27.
    // The 2LL keeps the doubling from overflowing an int.
    const float factor = static_cast<float>(2LL * luk + 1000) / 1000.0f;
    constexpr float kLargest = static_cast<float>(std::numeric_limits<int>::max());
    size_t last = weights.size() - 1;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (i == last) {
            // As the other weights grow, this grade's share of the total shrinks: weights 100 and
            // 900 at luck 500 become 200 and 900, and grade 0 rises from 10% to about 18%.
            effective[i] = std::max(weights[i], 0);  // luck never touches the commonest grade
            continue;
        }
        float raised = factor * static_cast<float>(weights[i]);
        // Cut toward zero as an int would; no weight is negative or beyond an int.
        raised = std::clamp(raised, 0.0f, kLargest);
        // As a float the int maximum rounds up to 2147483648, one more than an int holds, so the
        // limit is returned as the exact integer instead of by a cast.
        effective[i] = raised >= kLargest ? std::numeric_limits<int>::max() : static_cast<long long>(raised);
    }
    return effective;
}

// Takes the weights off the number from the commonest grade upward until it drops below 0. With
// weights 10, 90 and 900, the number 950 leaves 50 after grade 2 and -40 after grade 1, so the
// result is 1; numbers from 990 to 999 reach grade 0.
int Lottery::GradeOfNumber(const std::vector<long long>& effectiveWeights, long long number) {
    int last = static_cast<int>(effectiveWeights.size()) - 1;
    for (int i = last; i >= 0; --i) {
        number -= effectiveWeights[static_cast<size_t>(i)];
        if (number < 0) return i;
    }
    // Reached when the number is not below the sum of the weights, or when there are none: the
    // commonest grade, or 0 for an empty list.
    return std::max(last, 0);
}

Vec2 Lottery::SlotPosition(int type, int slot) {
    auto pick = [slot](const auto& table) -> Vec2 {
        return slot >= 0 && slot < static_cast<int>(table.size()) ? table[static_cast<size_t>(slot)] : Vec2{};
    };
    // The table is chosen by slot count, so types with equally many slots share their places. An
    // unknown count or a slot outside the table gives a default Vec2.
    switch (LotteryInfo::SlotCount(type)) {
        case 3:
            return pick(kThree);
        case 4:
            return pick(kFour);
        case 5:
            return pick(kFive);
        case 6:
            return pick(kSix);
        default:
            return {};
    }
}

// The range must be above 0, which MakeNewLottery checks first. The result lies from 0 to range -
// 1, the numbers GradeOfNumber can place.
long long Lottery::DrawNumber(long long range) {
    Random& random = scene().random();
    if (range <= std::numeric_limits<int>::max()) return random.Range(0, static_cast<int>(range));
    // Luck this large leaves the int range: draw from the full generator instead.
    return static_cast<long long>(random.NextU64() % static_cast<unsigned long long>(range));
}

}  // namespace d2g
