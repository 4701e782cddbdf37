#pragma once
// The scratch ticket on screen, one per space scene. It shows a ticket of the current lottery: its frame,
// three to six slot symbols, the top three prizes and the "Win Up To " line. A ticket's result is decided
// when it is made: a weighted draw, raised by the character's luck, picks the prize grade, and the number of
// slots that show the winning symbol tells it (grade g of a lottery with L + 1 grades has L - g of them).
// Scratches then count its hit points down; the game manager pays when they are used up, and SetPrizeText
// shows the payout and makes the next ticket at once. A golden overlay marks the ticket while double income
// runs.
//
// The ticket wires its scratch button ("Btn_Scratch", covering the ticket) to the game manager.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Geometry.h"

namespace d2g {

class Button;
class GameManager;
class Image;
class Node;
class PrizeEffect;
class Random;
class ScratchMotion;
class Text;
struct LotteryInfo;

class Lottery : public Component {
  public:
    static Lottery* Instance(Scene& scene);

    // Slots a ticket can have; the layout of a ticket type uses the first ones.
    static constexpr int kSlotCount = 6;

    // --- references wired by the scene (found by their node names when the layout leaves them out) ---
    GameManager* _GameManager = nullptr;
    std::vector<PrizeEffect*> _Arr_PrizeEffect;  // "PrizeEffect_0".."PrizeEffect_3"; the first idle one shows
    ScratchMotion* _ScratchMotion = nullptr;
    Image* _Image_Frame = nullptr;
    std::vector<Image*> _Arr_ImageSlot;  // "_Image_Slot_0".."_Image_Slot_5", slot 0 first
    Text* _Text_PrizeList = nullptr;
    Text* _Text_FirstPrize = nullptr;
    Node* _Golden = nullptr;
    Button* _Btn_Scratch = nullptr;

    // --- scene values ---
    std::vector<std::string> _Arr_FrameSprite;  // frame picture per lottery index
    std::vector<Color> _Arr_PrizeTextColor;     // prize-list colour per ticket type

    // --- life ---
    void Configure(ComponentConfig& config) override;
    void Wake() override;

    // --- making tickets ---
    // Makes the record the ticket's lottery and makes a first ticket (also when the lottery stays the same).
    void InitWithLotteryInfo(LotteryInfo& record);
    // Shows and places the slots of a ticket type; nothing when the type is the one applied, or below 0.
    void InitSlot(int type);
    // The prize list (grades 0 to 2 at the stored level) and the "Win Up To " line (the level-1 first prize).
    void InitPrize();
    // Draws the grade and the symbols of a new ticket and refills its hit points.
    void MakeNewLottery();
    void LevelUp();  // a new ticket, as after an upgrade

    // --- scratching and paying ---
    // Counts one scratch: the hit points before it (then one fewer), or 0 without any left.
    int Scratch();
    double GetPrize();                    // prize of the drawn grade at the stored level
    double GetPrizeWithGrade(int grade);  // 0 for a grade the lottery does not have
    // Shows the payout on the first idle prize effect (none when all are busy) and makes the next ticket.
    void SetPrizeText();
    // Shows or hides the golden overlay of double income.
    void SetGoldenLottery(bool active);

    // --- what the rest of the game asks ---
    int GetGrade() const { return _Int_Grade; }
    int GetLevel();  // the stored level of the current lottery, read anew
    bool GetIsMaxLevel() const;
    int GetMaxHp() const;
    int GetMaxLevel() const;
    double GetCurrentMPS() const;  // the lottery's money per second at the level the ticket was made at
    bool GetIsAnmating() const { return _IsAnimating; }
    int GetHp() const { return _Int_HP; }
    // Which slots in use show the winning symbol (one flag per slot in use).
    const std::vector<bool>& GetMarkedSlots() const { return marked_; }
    LotteryInfo* GetInfo() const { return _Info; }
    int GetMaxSlot() const { return _Int_MaxSlot; }
    int GetLotteryType() const { return _Int_LotteryType; }

    // --- the draw, for the ticket and its checks ---
    // Weight of each grade with luck: every grade but the last (commonest) is raised by the factor
    // (2 × luck + 1000) / 1000 in single precision and cut to a whole number; never below 0.
    static std::vector<long long> EffectiveWeights(const std::vector<int>& weights, int luk);
    // The grade a drawn number (0 up to the sum of the effective weights, exclusive) falls on, counting from
    // the commonest grade down; the commonest grade when the number falls on none.
    static int GradeOfNumber(const std::vector<long long>& effectiveWeights, long long number);

    // Where slot `slot` of a ticket type sits: its centre in the slot window, from the window's centre
    // (canvas units, y down).
    static Vec2 SlotPosition(int type, int slot);
    static constexpr Vec2 kSlotSize{84.0f, 84.0f};

  private:
    void WireScratchButton();
    long long DrawNumber(long long range);

    LotteryInfo* _Info = nullptr;
    int _Int_Level = 0;
    int _Int_HP = 0;
    int _Int_Grade = 0;
    int _Int_LotteryType = -1;  // so that the first layout is always applied
    int _Int_MaxSlot = 0;
    std::shared_ptr<const std::vector<double>> _Arr_Prize;  // the record's table, shared
    bool _IsAnimating = false;                              // cleared for every new ticket; nothing sets it
    std::vector<bool> marked_;
};

}  // namespace d2g
