/*
 * Plays flights of coin or gem pictures that burst from a world position, bounce and fly into a
 * bag of the top bar. The launcher splits the amount into pictures, takes pieces and a container
 * from its pools and hands them to startAnimation. The container then runs fall, bounces, pause
 * and the move to the bag as one routine, and endAnimation gives everything back. A node's active
 * flag marks a pool entry as taken, so taking and returning must set it. Times are counted in
 * frames, not seconds.
 */
#include "lottery/CoinAnimation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "core/GameManager.h"
#include "core/SoundControl.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/Log.h"

namespace d2g {

namespace {

// A fall that never comes down (no gravity in the tuning) still ends, so the flight gives its pieces back.
constexpr int kMaxFallFrames = 600;

// Money / 10^k as a count of pictures, saturating at the int range (also for infinite amounts).
int SaturatedCount(double quotient) {
    // Written as a negation so that NaN also ends up here; converting a double outside the int
    // range would be undefined.
    if (!(quotient < static_cast<double>(INT_MAX))) return INT_MAX;
    if (quotient < 0.0) return 0;
    return static_cast<int>(std::trunc(quotient));
}

SoundControl* Sound(Scene& scene) {
    return SoundControl::Instance(scene);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Coin

void Coin::Wake() {
    if (!_Image) _Image = node().GetComponent<Image>();
    launcher_ = node().GetComponentInParent<CoinAnimation>();
}

// The count is reset before the routine starts, because MoveToMoneyBag reads it right afterwards
// and a count left from an earlier flight would pass for an arrival.
void Coin::MoveTo(Vec2 step, int frames) {
    _Int_FrameCount = 0;
    StartRoutine("Move", Move(step, frames));
}

Routine Coin::Move(Vec2 step, int frames) {
    _Int_FrameCount = 0;
    while (_Int_FrameCount < frames) {
        Translate(step);
        ++_Int_FrameCount;
        co_await NextFrame{};
    }
}

// The world position is the one that counts; the node's position is derived from it through the
// launcher's layer. Each call also turns the spin on by one step, so the turning speed depends on
// how often the piece is placed. Without a launcher only the world position is stored.
void Coin::SetWorldPosition(Vec3 position) {
    world_ = position;
    if (!launcher_) launcher_ = node().GetComponentInParent<CoinAnimation>();
    if (launcher_) node().position = launcher_->WorldToLayer(world_);
    ApplySpin();
}

void Coin::SetSpin(float framesPerTurn) {
    spinStep_ = framesPerTurn > 0.0f ? 2.0f * std::numbers::pi_v<float> / framesPerTurn : 0.0f;
    spinPhase_ = 0.0f;
    node().scale = {1.0f, 1.0f};
}

// The width runs from 1 at phase 0 down to 0.25 at a quarter turn and back to 1 at half a turn, so
// the piece never vanishes completely.
void Coin::ApplySpin() {
    if (spinStep_ == 0.0f) return;
    spinPhase_ += spinStep_;
    if (spinPhase_ > 2.0f * std::numbers::pi_v<float>) spinPhase_ -= 2.0f * std::numbers::pi_v<float>;
    // The face narrows to an edge and widens again: a coin turning about its upright axis.
    node().scale.x = 0.25f + 0.75f * std::fabs(std::cos(spinPhase_));
}

bool Coin::IsFree() const {
    return !node().ActiveSelf();
}

// ---------------------------------------------------------------------------------------------------------
// CoinContainer

void CoinContainer::initWithCoinAnimation(CoinAnimation& launcher) {
    // The tuning is copied once, when the container is made, so later changes on the launcher do
    // not reach containers already in the pool. Only the bag positions are read again, in
    // MoveToMoneyBag.
    launcher_ = &launcher;
    _Float_Target_y = launcher._Float_Target_y;
    _Float_StartVelocity = launcher._Float_StartVelocity;
    _Float_Gravity = launcher._Float_Gravity;
    _Float_MaxDelta = launcher._Float_MaxDelta;
    _Float_MinDelta = launcher._Float_MinDelta;
    _Int_StayFrame = launcher._Int_StayFrame;
    // At least one frame, since the way to the bag is divided by this number.
    _Int_MoneyBagFrame = std::max(1, launcher._Int_MoneyBagFrame);
    _Int_BounceCount = std::max(0, launcher._Int_BounceCount);
    _Float_BounceFactor = launcher._Float_BounceFactor;
    _GamaManager = launcher._GameManager;
    _TR_canim = &launcher.node();
    _MoneyBagPos = launcher.BagWorldPosition(false);
    _GemBagPos = launcher.BagWorldPosition(true);
}

bool CoinContainer::IsFree() const {
    return !node().ActiveSelf();
}

// Expects _coins and _TargetPos to be set. The pieces are placed before the routine starts, so
// they do not show where they were last left.
void CoinContainer::startAnimation() {
    // The flight owns its pieces through _coins; they stay drawn on the launcher's layer, over the top bar.
    float spin = launcher_ ? launcher_->_Float_SpinFrames : 0.0f;
    if (IsGemFlight()) spin *= 2.0f;  // gems turn slower and glint
    for (Coin* coin : _coins) {
        // The random factor keeps the pieces from turning in step. With 20 spin frames, a drawn
        // value of 0.5 gives 20 updates per turn for a coin and 40 for a gem.
        coin->SetSpin(spin * (0.8f + 0.4f * scene().random().Value()));
        coin->SetWorldPosition(_TargetPos);
    }
    StartRoutine("RunAnimation", RunAnimation());
}

// Throws the pieces up and lets gravity pull them back until piece 0 is below the floor. Needs at
// least one piece and one drift_ entry for each. Leaving out the random extra, velocity 3 and
// gravity 1 give heights 3, 5, 6, 6, 5, 3, 0, -4, so with a floor 2 below the start the fall ends
// in the eighth frame.
Routine CoinContainer::Fall(float velocity) {
    const float floor = _TargetPos.y - _Float_Target_y;
    Random& random = scene().random();
    for (int frame = 0; frame < kMaxFallFrames; ++frame) {
        const float v = velocity;
        for (size_t i = 0; i < _coins.size(); ++i) {
            // Each piece moves up to about 60% further than the shared velocity, drawn anew every
            // frame, so the pieces spread in height too.
            const float r = random.Range(0.0f, 0.6f);
            _coins[i]->Translate({drift_[i], v + v * r});
        }
        velocity -= _Float_Gravity;
        // Landed once piece 0 comes down below the floor; on the way up out of a bounce it may still lie
        // below it.
        if (_coins[0]->WorldPosition().y < floor && v < 0.0f) co_return;
        co_await NextFrame{};
    }
}

Routine CoinContainer::RunAnimation() {
    // An empty flight must end here: the later steps use the first and last piece without
    // checking, and the container has to return to the pool.
    if (_coins.empty()) {
        endAnimation();
        co_return;
    }
    Random& random = scene().random();
    drift_.assign(_coins.size(), 0.0f);
    // Sorted, so the tuning may name the two limits in either order.
    const float lo = std::min(_Float_MinDelta, _Float_MaxDelta),
                hi = std::max(_Float_MinDelta, _Float_MaxDelta);
    for (size_t i = 0; i < _coins.size(); ++i) {
        drift_[i] = random.Range(lo, hi);
        _coins[i]->SetWorldPosition(_TargetPos);
    }
    co_await Fall(_Float_StartVelocity);
    for (int b = 0; b < _Int_BounceCount; ++b) co_await BounceAnim(b);
    for (int f = 0; f < _Int_StayFrame; ++f) co_await NextFrame{};
    co_await MoveToMoneyBag();
}

Routine CoinContainer::BounceAnim(int bounce) {
    PlayAppearSound();
    // The first bounce has number 0 and gets the full start velocity; with velocity 8 and factor
    // 0.5 the bounces start at 8, 4 and 2.
    const float v = _Float_StartVelocity * std::pow(_Float_BounceFactor, static_cast<float>(bounce));
    // The sideways drift halves with every bounce and stays halved, so 1 becomes 0.5 and then
    // 0.25.
    for (float& d : drift_) d *= 0.5f;
    co_await Fall(v);
}

Routine CoinContainer::MoveToMoneyBag() {
    // The bags are where the top bar shows them now (the screen may have changed since the flight began).
    if (launcher_) {
        _MoneyBagPos = launcher_->BagWorldPosition(false);
        _GemBagPos = launcher_->BagWorldPosition(true);
    }
    const Vec3 bag = IsGemFlight() ? _GemBagPos : _MoneyBagPos;
    const int frames = std::max(1, _Int_MoneyBagFrame);
    const float inv = 1.0f / static_cast<float>(frames);
    std::vector<Vec2> steps;
    steps.reserve(_coins.size());
    for (Coin* coin : _coins) {
        Vec3 p = coin->WorldPosition();
        // Each piece gets its own step from where it lies now, so all need the same number of
        // frames. From x = 2 to a bag at x = 8 in 30 frames the step is 0.2.
        steps.push_back({(bag.x - p.x) * inv, (bag.y - p.y) * inv});
    }
    // All pieces take equally long and leave in order, so the first one marks the earliest arrival
    // and the last one the end of the flight.
    Coin* first = _coins.front();
    Coin* last = _coins.back();
    auto arrived = [frames](Coin* c) { return c->GetFrameCount() >= frames; };
    // A piece stops counting at frames, so with a single frame a wait for a count of 2 would never
    // end.
    const int leaveAfter = std::min(2, frames);
    // The pieces leave one after another, a frame or two apart; arrivals tick.
    for (size_t i = 0; i < _coins.size(); ++i) {
        Coin* coin = _coins[i];
        coin->MoveTo(steps[i], frames);
        co_await WaitUntil{[coin, leaveAfter] { return coin->GetFrameCount() >= leaveAfter; }};
        // Once the first piece is in, each further departure ticks as well, so a long row of
        // pieces is not silent until the last has left.
        if (arrived(first)) PlayGetSound();
    }
    if (!arrived(first)) co_await WaitUntil{[&] { return arrived(first); }};
    PlayGetSound();
    // While the rest come in, coins tick every frame; gems keep to the sounds already played.
    while (!arrived(last)) {
        if (!IsGemFlight()) PlayGetSound();
        co_await NextFrame{};
    }
    endAnimation();
}

// Gives the pieces back to the pool. Their routines stop first, so a leftover move cannot push a
// piece that another flight has taken. The container drops its pointers before it turns inactive
// and so free, because those pieces may soon belong to someone else.
void CoinContainer::endAnimation() {
    for (Coin* coin : _coins) {
        coin->StopAllRoutines();
        coin->SetSpin(0.0f);
        coin->SetWorldPosition({0.0f, 0.0f, 0.0f});
        coin->node().SetActive(false);
    }
    _coins.clear();
    drift_.clear();
    node().SetActive(false);
}

void CoinContainer::PlayAppearSound() {
    SoundControl* sc = Sound(scene());
    if (!sc) return;
    if (IsGemFlight())
        sc->PlayGemAppearSFX();
    else
        sc->PlayCoinAppearSFX();
}

void CoinContainer::PlayGetSound() {
    SoundControl* sc = Sound(scene());
    if (!sc) return;
    if (IsGemFlight())
        sc->PlayGemGetSFX();
    else
        sc->PlayCoinGetSFX();
}

// ---------------------------------------------------------------------------------------------------------
// CoinAnimation

CoinAnimation* CoinAnimation::Instance(Scene& scene) {
    return scene.Find<CoinAnimation>();
}

void CoinAnimation::Configure(ComponentConfig& config) {
    config.Ref("_GameManager", _GameManager);
    config.RefNode("_Rtr_MoneyBag", _Rtr_MoneyBag);
    config.RefNode("_Rtr_GemBag", _Rtr_GemBag);
    config.RefNode("_Obj_CoinTemplate", _Obj_CoinTemplate);
    config.Get("_Arr_CoinSprite", _Arr_CoinSprite);
    config.Get("_Arr_GemSprite", _Arr_GemSprite);
    config.Get("_Float_Target_y", _Float_Target_y);
    config.Get("_Float_StartVelocity", _Float_StartVelocity);
    config.Get("_Float_Gravity", _Float_Gravity);
    config.Get("_Float_MinDelta", _Float_MinDelta);
    config.Get("_Float_MaxDelta", _Float_MaxDelta);
    config.Get("_Int_StayFrame", _Int_StayFrame);
    config.Get("_Int_MoneyBagFrame", _Int_MoneyBagFrame);
    config.Get("_Int_DefaultCoinCount", _Int_DefaultCoinCount);
    config.Get("_Int_DefaultContainerCount", _Int_DefaultContainerCount);
    config.Get("_Int_BounceCount", _Int_BounceCount);
    config.Get("_Int_MAXCoinCount", _Int_MAXCoinCount);
    config.Get("_Float_BounceFactor", _Float_BounceFactor);
    config.Get("_Float_BagOffset_y", _Float_BagOffset_y);
    config.Get("_Float_SpinFrames", _Float_SpinFrames);
}

void CoinAnimation::Wake() {
    // References wired by the layout win; what is absent is looked up in the scene.
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
    if (!_Rtr_MoneyBag) _Rtr_MoneyBag = scene().FindNode("MoneyBag");
    if (!_Rtr_GemBag) _Rtr_GemBag = scene().FindNode("GemBag");
    if (_Obj_CoinTemplate) {
        const RectLayout& l = _Obj_CoinTemplate->layout;
        // The template only lends its size and picture and is then hidden; a size that is not
        // positive in both directions leaves pieceSize_ as it was.
        Vec2 size = l.offsetMax - l.offsetMin;
        if (size.x > 0.0f && size.y > 0.0f) pieceSize_ = size;
        if (auto* image = _Obj_CoinTemplate->GetComponent<Image>()) piecePicture_ = image->Picture();
        _Obj_CoinTemplate->SetActive(false);
    }
    if (_Arr_CoinSprite.empty()) LogWarning("CoinAnimation: no coin pictures; coin flights show nothing");
    if (_Arr_GemSprite.empty()) LogWarning("CoinAnimation: no gem pictures; gem flights show nothing");
    // The pools are filled last, since new pieces are built from the size and picture read above.
    AddNewCoinObject(_Int_DefaultCoinCount);
    AddNewCoinContainer(_Int_DefaultContainerCount);
}

void CoinAnimation::AddNewCoinObject(int count) {
    for (int i = 0; i < count; ++i) {
        Node& n = node().AddChild("Coin_" + std::to_string(_ObjecPool_Coin.size()));
        n.layout = RectLayout::Fixed({0.0f, 0.0f}, {0.0f, 0.0f}, pieceSize_);
        Image& image = n.AddComponent<Image>(piecePicture_);
        image.preserveAspect = true;
        // Flying pieces must not catch presses meant for what lies under them.
        image.raycastTarget = false;
        Coin& coin = n.AddComponent<Coin>();
        coin._Image = &image;
        n.SetActive(false);
        _ObjecPool_Coin.push_back(&coin);
    }
}

void CoinAnimation::AddNewCoinContainer(int count) {
    for (int i = 0; i < count; ++i) {
        Node& n = node().AddChild("CoinContainer_" + std::to_string(_ObjecPool_CoinContainer.size()));
        n.layout = RectLayout::Fixed({0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
        CoinContainer& container = n.AddComponent<CoinContainer>();
        container.initWithCoinAnimation(*this);
        n.SetActive(false);
        _ObjecPool_CoinContainer.push_back(&container);
    }
}

// Activating the container is what reserves it. When all are in flight the pool grows by one, so a
// new flight never cuts off a running one.
CoinContainer* CoinAnimation::GetFreeContainer() {
    for (CoinContainer* c : _ObjecPool_CoinContainer) {
        if (c->IsFree()) {
            c->node().SetActive(true);
            return c;
        }
    }
    AddNewCoinContainer(1);
    CoinContainer* c = _ObjecPool_CoinContainer.back();
    c->node().SetActive(true);
    return c;
}

// Reserves count pieces, free ones first, and makes the rest: with 5 wanted and 3 free, 2 are
// added. New pieces sit at the end of the pool, so they are picked from the back.
std::vector<Coin*> CoinAnimation::TakeCoins(int count) {
    std::vector<Coin*> taken;
    taken.reserve(static_cast<size_t>(std::max(count, 0)));
    for (Coin* c : _ObjecPool_Coin) {
        if (static_cast<int>(taken.size()) >= count) break;
        if (c->IsFree()) {
            c->node().SetActive(true);
            taken.push_back(c);
        }
    }
    const int missing = count - static_cast<int>(taken.size());
    if (missing > 0) {
        AddNewCoinObject(missing);
        for (int i = 0; i < missing; ++i) {
            Coin* c = _ObjecPool_Coin[_ObjecPool_Coin.size() - 1 - static_cast<size_t>(i)];
            c->node().SetActive(true);
            taken.push_back(c);
        }
    }
    return taken;
}

// Splits an amount into powers of ten, largest first; entry k counts the pictures worth 10^k. With
// 3 pictures, 1234 gives 12 hundreds, 3 tens and 4 ones, stored as {4, 3, 12}. The top picture
// takes whatever exceeds its place, hence the saturated count.
std::vector<int> CoinAnimation::DecomposeMoney(double money, int pictureCount) {
    std::vector<int> counts(static_cast<size_t>(std::max(pictureCount, 0)), 0);
    if (!(money >= 1.0)) return counts;  // below one coin, or not a number
    for (int k = pictureCount - 1; k >= 0; --k) {
        const double value = std::pow(10.0, k);
        if (money >= value) {
            const int c = SaturatedCount(money / value);
            counts[static_cast<size_t>(k)] = c;
            money -= value * c;
        }
    }
    return counts;
}

// The pictures stand for 1, 25, 50, 75 and so on, and the largest is used first. With 3 pictures,
// 130 gems give two of 50, one of 25 and five of 1, stored as {5, 1, 2}.
std::vector<int> CoinAnimation::DecomposeGems(int gems, int pictureCount) {
    std::vector<int> counts(static_cast<size_t>(std::max(pictureCount, 0)), 0);
    for (int k = pictureCount - 1; k >= 0 && gems > 0; --k) {
        const int value = k == 0 ? 1 : 25 * k;
        if (gems >= value) {
            const int c = gems / value;
            counts[static_cast<size_t>(k)] = c;
            gems -= c * value;
        }
    }
    return counts;
}

// Half as many pieces as pictures counted, from 1 up to max: a sum of 19 gives 9. The sum is a
// long long because several saturated counts exceed an int.
int CoinAnimation::PieceCountForCoins(long long sum, int max) {
    max = std::max(max, 1);
    if (sum < 2) return 1;
    return static_cast<int>(std::min<long long>(max, sum / 2));
}

int CoinAnimation::PieceCountForGems(long long sum, int max) {
    max = std::max(max, 1);
    return static_cast<int>(std::clamp<long long>(sum, 1, max));
}

// Gives each piece a picture index, most valuable first, until the pieces run out. Counts {4, 3,
// 1} with 4 pieces give 2, 1, 1, 1, and the ones are dropped.
std::vector<int> CoinAnimation::DressPictures(std::vector<int> counts, int pieceCount) {
    std::vector<int> pictures;
    pictures.reserve(static_cast<size_t>(std::max(pieceCount, 0)));
    int i = static_cast<int>(counts.size()) - 1;
    while (i > 0 && counts[static_cast<size_t>(i)] == 0) --i;
    for (int n = 0; n < pieceCount; ++n) {
        while (i > 0 && counts[static_cast<size_t>(i)] == 0) --i;
        // Without any counts every piece gets index 0; the callers check that a picture exists
        // before using it.
        if (i < 0) {
            pictures.push_back(0);
            continue;
        }
        pictures.push_back(i);
        // Index 0 may be used beyond its count, so an amount below one coin still shows one piece.
        if (counts[static_cast<size_t>(i)] > 0) --counts[static_cast<size_t>(i)];
    }
    return pictures;
}

std::vector<Coin*> CoinAnimation::GetFreeCoins(double money) {
    const int k = static_cast<int>(_Arr_CoinSprite.size());
    std::vector<int> counts = DecomposeMoney(money, k);
    long long sum = 0;
    for (int c : counts) sum += c;
    std::vector<int> pictures = DressPictures(std::move(counts), PieceCountForCoins(sum, _Int_MAXCoinCount));
    std::vector<Coin*> coins = TakeCoins(static_cast<int>(pictures.size()));
    for (size_t i = 0; i < coins.size(); ++i)
        if (coins[i]->_Image && k > 0)
            coins[i]->_Image->SetPicture(_Arr_CoinSprite[static_cast<size_t>(pictures[i])]);
    return coins;
}

std::vector<Coin*> CoinAnimation::GetFreeGems(int gems) {
    const int k = static_cast<int>(_Arr_GemSprite.size());
    std::vector<int> counts = DecomposeGems(gems, k);
    long long sum = 0;
    for (int c : counts) sum += c;
    std::vector<int> pictures = DressPictures(std::move(counts), PieceCountForGems(sum, _Int_MAXCoinCount));
    std::vector<Coin*> coins = TakeCoins(static_cast<int>(pictures.size()));
    for (size_t i = 0; i < coins.size(); ++i)
        if (coins[i]->_Image && k > 0)
            coins[i]->_Image->SetPicture(_Arr_GemSprite[static_cast<size_t>(pictures[i])]);
    return coins;
}

void CoinAnimation::ShowCoinAnimation(Vec3 worldPos, double money) {
    // The negated test also turns away NaN. Leaving before a container is taken keeps the pool
    // untouched.
    if (!(money > 0.0) || _Arr_CoinSprite.empty()) return;
    CoinContainer* flight = GetFreeContainer();
    flight->_coins = GetFreeCoins(money);
    flight->_Money = money;
    flight->_Gem = 0;
    // The burst starts 5 world units above the given point. startAnimation comes last because it
    // reads the pieces and this position.
    flight->_TargetPos = worldPos + Vec3(0.0f, 5.0f, 0.0f);
    flight->startAnimation();
}

void CoinAnimation::ShowGemAnimation(Vec3 worldPos, int gems) {
    if (gems <= 0 || _Arr_GemSprite.empty()) return;
    CoinContainer* flight = GetFreeContainer();
    flight->_coins = GetFreeGems(gems);
    flight->_Money = 0.0;
    flight->_Gem = gems;
    flight->_TargetPos = worldPos + Vec3(0.0f, 5.0f, 0.0f);
    flight->startAnimation();
}

Vec3 CoinAnimation::BagWorldPosition(bool gemBag) {
    Scene& s = scene();
    // Where the top bar stands this frame, also before the first drawing; laid out again before drawing.
    s.EnsureLayout();
    s.InvalidateLayout();
    Node* bag = gemBag ? _Rtr_GemBag : _Rtr_MoneyBag;
    // Without a bag node a fixed spot is used: on a canvas 720 wide, x is 60 for coins and 660 for
    // gems.
    Vec2 canvas = bag ? s.CanvasRect(*bag).Center()
                      : Vec2{gemBag ? s.CanvasSize().x - 60.0f : 60.0f, 56.0f};  // the top bar's corners
    Vec2 world = s.camera().CanvasToWorld(canvas, s.CanvasSize());
    return {world.x, world.y + _Float_BagOffset_y, 0.0f};
}

// Subtracts the layer's own corner, since the pieces are placed relative to it: canvas point (300,
// 200) on a layer starting at (20, 50) becomes (280, 150).
Vec2 CoinAnimation::WorldToLayer(Vec3 world) {
    Scene& s = scene();
    Vec2 canvas = s.camera().WorldToCanvas(world.XY(), s.CanvasSize());
    const RectF& r = node().Rect();
    return {canvas.x - r.x, canvas.y - r.y};
}

int CoinAnimation::RunningFlights() const {
    int n = 0;
    for (CoinContainer* c : _ObjecPool_CoinContainer) n += c->IsFree() ? 0 : 1;
    return n;
}

}  // namespace d2g
