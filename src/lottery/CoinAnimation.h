#pragma once
// Coin and gem bursts: whenever money or gems are granted, a handful of pieces jumps out at a point of the
// room, bounces, rests a moment and flies into the money bag (or the gem bag) of the top bar. The flight is
// only a picture of the gain; callers add the amount to the wallet themselves.
//
// Each coin picture stands for a power of ten and each gem picture for a multiple of 25 (picture 0: one gem),
// so a handful of pieces shows any amount up to 10^48 and beyond. Pieces and flights are pooled: they are
// taken when hidden, hidden again when their flight ends, and the pools only grow.
//
// The world is drawn under the canvas, so the pieces live on the canvas layer over the top bar: each piece
// keeps a world position (the flight's physics) and is drawn where the camera shows that point. All timing
// is counted in frames.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Geometry.h"

namespace d2g {

class CoinAnimation;
class GameManager;
class Image;
class Node;

// One piece of a flight.
class Coin : public Component {
  public:
    Image* _Image = nullptr;  // its picture (the Image on the same node)
    int _Int_FrameCount = 0;  // steps made in the current move

    // Moves the piece by `step` world units a frame for `frames` frames (the Move routine); starts at once.
    void MoveTo(Vec2 step, int frames);
    Routine Move(Vec2 step, int frames);
    int GetFrameCount() const { return _Int_FrameCount; }

    // World position of the piece; setting it places the piece on the canvas where the camera shows it.
    Vec3 WorldPosition() const { return world_; }
    void SetWorldPosition(Vec3 position);
    void Translate(Vec2 delta) { SetWorldPosition(world_ + Vec3(delta)); }
    // Turns of the little spin, a turn every `framesPerTurn` frames (0: no spin); the face resets upright.
    void SetSpin(float framesPerTurn);

    bool IsFree() const;
    void Wake() override;

  private:
    void ApplySpin();
    CoinAnimation* launcher_ = nullptr;  // the layer the piece is drawn on
    Vec3 world_{};
    float spinStep_ = 0.0f;  // radians a frame
    float spinPhase_ = 0.0f;
};

// One flight: its pieces, the amount they show and the phases burst, bounces, rest, into the bag.
class CoinContainer : public Component {
  public:
    std::vector<Coin*> _coins;
    // --- copies of the launcher's tuning ---
    float _Float_Target_y = 0.0f;
    float _Float_StartVelocity = 0.0f;
    float _Float_Gravity = 0.0f;
    float _Float_MaxDelta = 0.0f;
    float _Float_MinDelta = 0.0f;
    int _Int_StayFrame = 0;
    int _Int_MoneyBagFrame = 1;
    int _Int_BounceCount = 0;
    float _Float_BounceFactor = 0.0f;

    Vec3 _TargetPos{};    // burst point
    Vec3 _MoneyBagPos{};  // world positions of the bags
    Vec3 _GemBagPos{};
    GameManager* _GamaManager = nullptr;  // for the sounds
    double _Money = 0.0;                  // 0 for a gem flight
    int _Gem = 0;                         // 0 for a coin flight
    Node* _TR_canim = nullptr;            // the launcher's node, to which pieces return

    // Copies the tuning values and computes the bag positions.
    void initWithCoinAnimation(CoinAnimation& launcher);
    // Takes over the pieces and starts the flight.
    void startAnimation();
    Routine RunAnimation();
    Routine BounceAnim(int bounce);
    Routine MoveToMoneyBag();
    // Hides the pieces, gives them back to the launcher, hides the flight.
    void endAnimation();

    bool IsFree() const;
    bool IsGemFlight() const { return _Gem > 0; }

  private:
    // Per-frame fall of every piece until piece 0 has come down below the floor again.
    Routine Fall(float velocity);
    void PlayAppearSound();
    void PlayGetSound();

    CoinAnimation* launcher_ = nullptr;
    std::vector<float> drift_;  // sideways drift of each piece, world units a frame
};

// The single launcher of the scene, on the coin layer of the canvas.
class CoinAnimation : public Component {
  public:
    static CoinAnimation* Instance(Scene& scene);

    // --- references and pictures (scene data) ---
    GameManager* _GameManager = nullptr;
    Node* _Rtr_MoneyBag = nullptr;
    Node* _Rtr_GemBag = nullptr;
    std::vector<std::string> _Arr_CoinSprite;  // picture k stands for 10^k money
    std::vector<std::string> _Arr_GemSprite;   // picture 0 for 1 gem, picture k >= 1 for 25 k gems
    Node* _Obj_CoinTemplate = nullptr;         // copied to fill the piece pool (size, look)

    // --- tuning (scene values) ---
    float _Float_Target_y = 14.0f;      // how far below the burst point the pieces fall before bouncing
    float _Float_StartVelocity = 1.6f;  // upward speed of the burst, world units a frame
    float _Float_Gravity = 0.12f;       // speed lost a frame
    float _Float_MinDelta = -0.45f;     // range of each piece's sideways drift a frame
    float _Float_MaxDelta = 0.45f;
    int _Int_StayFrame = 18;         // rest after the last bounce
    int _Int_MoneyBagFrame = 28;     // frames a piece takes into the bag
    int _Int_DefaultCoinCount = 60;  // initial pool sizes
    int _Int_DefaultContainerCount = 6;
    int _Int_BounceCount = 2;
    int _Int_MAXCoinCount = 12;         // most pieces in one flight
    float _Float_BounceFactor = 0.45f;  // bounce b starts at the burst speed times this to the power b
    float _Float_BagOffset_y = 10.0f;   // the pieces aim this far (world units) above the bag's centre
    float _Float_SpinFrames = 26.0f;    // frames a coin takes for one turn of its spin (gems turn slower)

    std::vector<Coin*> _ObjecPool_Coin;
    std::vector<CoinContainer*> _ObjecPool_CoinContainer;

    // Starts a flight for an amount; nothing when it is not above 0. An amount below one coin shows one
    // piece of the smallest picture.
    void ShowCoinAnimation(Vec3 worldPos, double money);
    void ShowGemAnimation(Vec3 worldPos, int gems);

    void AddNewCoinObject(int count);
    void AddNewCoinContainer(int count);
    // Takes and dresses the pieces for an amount (shown, not yet flying).
    std::vector<Coin*> GetFreeCoins(double money);
    std::vector<Coin*> GetFreeGems(int gems);
    // The first hidden flight in pool order, or a new one when all are busy; shown.
    CoinContainer* GetFreeContainer();

    // --- the encoding of amounts, shared with the tests ---
    // How many of each picture an amount holds: index k for picture k, the top picture taking every multiple
    // of its value. Counts saturate at the int range.
    static std::vector<int> DecomposeMoney(double money, int pictureCount);
    static std::vector<int> DecomposeGems(int gems, int pictureCount);
    // Number of pieces for a decomposition's sum: about half the coins, one piece per gem unit, at most `max`
    // and at least one.
    static int PieceCountForCoins(long long sum, int max);
    static int PieceCountForGems(long long sum, int max);
    // Pictures of `pieceCount` pieces, highest pictures first, taken from the counts; picture 0 when the
    // counts run out.
    static std::vector<int> DressPictures(std::vector<int> counts, int pieceCount);

    // World position of a bag's centre as the camera shows it now, raised by _Float_BagOffset_y.
    Vec3 BagWorldPosition(bool gemBag);
    // Where a world point lies in this layer's own canvas units (the offset a piece's node takes).
    Vec2 WorldToLayer(Vec3 world);
    int RunningFlights() const;

    void Configure(ComponentConfig& config) override;
    void Wake() override;

  private:
    std::vector<Coin*> TakeCoins(int count);
    Vec2 pieceSize_{44.0f, 44.0f};
    std::string piecePicture_;
};

}  // namespace d2g
