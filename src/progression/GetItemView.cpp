/*
 * Plays the reveal of a bought item as a chain of per-frame routines and settles its results at
 * the end. InitWithItemIndex copies the item's record and starts the typing routine, which then
 * awaits either the flight of a single picture or the flight of several copies. Both flights end
 * with Rebuild and then EndReactions, in that order, because the second compares the popularity
 * with the value the first noted. The flags running_ and rebuilt_ record how far a reveal has got,
 * so that FinishPending can complete one that a new item interrupts without rebuilding the room
 * twice.
 */
#include "progression/GetItemView.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/SoundControl.h"
#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "lottery/Player.h"
#include "platform/Analytics.h"
#include "platform/DeviceClock.h"
#include "platform/GamesServices.h"
#include "progression/Friend.h"
#include "progression/Item.h"
#include "progression/TapView.h"
#include "rewards/NoticeView.h"
#include "rewards/NoticeView_YorN.h"

namespace d2g {
namespace {

constexpr int kItemHiFi = 35;  // stands in the wardrobe: it flies to the shelf, the actor's second copy
constexpr int kItemPhotos = 23;
constexpr int kPhotoCount = 3;
constexpr int kPhotoCountGold = 4;
constexpr int kGoldSpoonClass = 4;
constexpr int kLastRoomItem = GameManager::kItemSpace2;  // 0-46 the rooftop room
constexpr int kLastMoonItem = GameManager::kItemSpace3;  // 47-57 the Moon villa
// The tables of the rooftop room lay one seat per friend type.
constexpr int kTableObjects[] = {1, 4};
constexpr int kPopularityStep = 1000;
constexpr int kPalaceVisitorPopularity = 6000;
constexpr int kPalaceVisitorPopularityEnd = 6999;

// A null achievement marks a class that only logs its event; CheckSpoonAchievement then unlocks
// nothing.
struct SpoonReaction {
    const char* event;
    const char* achievement;
};
// By spoon class 1 to 7.
constexpr SpoonReaction kSpoonReactions[] = {
    {"IRON_SPOON", nullptr},
    {"BRONZE_SPOON", "achievement_bronze_spoon"},
    {"SILVER_SPOON", "achievement_silver_spoon"},
    {"GOLD_SPOON", "achievement_gold_spoon"},
    {"DIAMOND_SPOON", "achievement_diamond_spoon"},
    {"RED_DIAMOND_SPOON", nullptr},
    {"DARK_MATTER_SPOON", nullptr},
};

void Show(Component* widget, bool shown) {
    if (widget) widget->node().SetActive(shown);
}

}  // namespace

void GetItemView::Configure(ComponentConfig& config) {
    config.Ref("GM", GM);
    config.Ref("_Image_Panel", _Image_Panel);
    config.Ref("_Image_Frame", _Image_Frame);
    config.RefList("_Arr_ImageItem", _Arr_ImageItem);
    config.Ref("_Text_GetItem", _Text_GetItem);
    config.Ref("_Image_Cover", _Image_Cover);
    config.Ref("_Animator", _Animator);
    config.Get("_Int_GetItemFrame", _Int_GetItemFrame);
    config.Get("_Int_BackFrameRate", _Int_BackFrameRate);
    config.Get("_Int_TextFrameRate", _Int_TextFrameRate);
    config.Get("_Int_TranslateFrame", _Int_TranslateFrame);
    config.Get("_Int_ScaleFrame", _Int_ScaleFrame);
    config.Get("_Float_ScaleFactor", _Float_ScaleFactor);
}

void GetItemView::Wake() {
    if (!GM) GM = GameManager::Instance(scene());
    if (!_Animator) _Animator = node().GetComponent<Animator>();
    // Gives ResetCopies a valid origin before the first reveal, which resets the copies before it
    // reads their position; without it they would jump to (0, 0).
    if (!_Arr_ImageItem.empty() && _Arr_ImageItem[0]) _OriginPos = Vec3(_Arr_ImageItem[0]->node().position);
}

bool GetItemView::IsShown() const {
    return node().ActiveSelf();
}

// --- the reveal ---

void GetItemView::InitWithItemIndex(int itemIndex) {
    // An index outside the catalogue returns before FinishPending, so a running reveal carries on
    // undisturbed.
    if (!GM || itemIndex < 0 || itemIndex >= static_cast<int>(GM->_Arr_ItemInfo.size())) return;
    // Must come before _ItemInfo is overwritten: the interrupted reveal's reactions and change of
    // space are decided from the old record.
    FinishPending();
    _ItemInfo = GM->_Arr_ItemInfo[itemIndex];
    running_ = true;
    rebuilt_ = false;
    node().SetActive(true);
    if (_Animator && _Animator->HasState("GetItem")) _Animator->Play("GetItem");

    // The copies go home before copy 0's position is read as the new origin. Read the other way
    // round, a picture stopped in mid-flight would move the origin for this and later reveals.
    ResetCopies();
    if (Image* copy = _Arr_ImageItem.empty() ? nullptr : _Arr_ImageItem[0]) {
        copy->SetPicture(_ItemInfo._Sprite_Item);
        _OriginPos = Vec3(copy->node().position);
        copy->node().SetActive(true);
    }
    for (size_t i = 1; i < _Arr_ImageItem.size(); ++i) Show(_Arr_ImageItem[i], false);
    if (_Text_GetItem) _Text_GetItem->SetText("");
    typed_ = 0;
    // The item task counts the first piece of furniture here once the tasks exist.
    StartRoutine("GetItemTextAnim", GetItemTextAnim());
}

// Typing, pause and flight run in one routine. With the default rate of 2 the 11 characters appear
// after 2, 4 and so on up to 22 frames, and the loop ends one frame later; _Int_GetItemFrame then
// holds the full text for 60 more. A rate of 0 or 1 types a letter every frame.
Routine GetItemView::GetItemTextAnim() {
    Show(_Image_Panel, true);
    Show(_Image_Frame, true);
    Show(_Text_GetItem, true);
    // One letter every _Int_TextFrameRate frames, the first after that many frames.
    const std::string text = kAnnouncement;
    int counter = _Int_TextFrameRate;
    while (typed_ < static_cast<int>(text.size())) {
        if (counter <= 0) {
            ++typed_;
            if (_Text_GetItem) _Text_GetItem->SetText(text.substr(0, typed_));
            counter = _Int_TextFrameRate;
        }
        --counter;
        co_await NextFrame{};
    }
    for (int i = 0; i < _Int_GetItemFrame; ++i) co_await NextFrame{};
    if (FliesAlone(_ItemInfo, GM ? GM->_Int_SceneNum : 1))
        co_await ItemMoveAnim();
    else
        co_await MultiItemMoveAnim();
}

// The target is measured while the old furniture still stands, the room is rebuilt only after the
// picture has landed, and the reactions come last because they read the new popularity and hide
// the view.
Routine GetItemView::ItemMoveAnim() {
    const ItemInfo& item = _ItemInfo;
    int space = GM->_Int_SceneNum;
    bool spoon = item._Int_ObjectIndex == 0;
    // Seen from space 1, items 50 and 60 both belong to a later space; from space 2 only item 60
    // does; in space 3 nothing does.
    bool laterSpace =
        (space == 1 && item._Int_Index > kLastRoomItem) || (space <= 2 && item._Int_Index > kLastMoonItem);

    // Where the copy lands: the furniture's copy in the room, the stereo's shelf, or the spaces tab for an
    // item whose room is elsewhere. Without its furniture it pulses where it is.
    scene().EnsureLayout();
    Vec2 from = CopyCentre(0);
    Vec2 target = from;
    // Copy 1 of the wardrobe's actor marks the shelf. Item_Closet moves its first renderer to that
    // same place when it is set up with this item, so the picture lands where the furniture will
    // appear.
    if (item._Int_Index == kItemHiFi) {
        if (auto point = FurnitureCopyPoint(1)) target = *point;
    } else if (laterSpace) {
        target = TabButtonPoint();
    } else if (auto point = FurnitureCopyPoint(std::max(item._Int_ObjectCount - 1, 0))) {
        target = *point;
    }
    _TargetPos = Vec3(target);

    Show(_Image_Frame, false);
    Show(_Text_GetItem, false);
    // An item of a later space heads for a tab button, so the tab panel has to stay up for it.
    if (!laterSpace) MakeWayToTheRoom();
    if (spoon && GM->_Player && GM->_Player->_Animator) GM->_Player->_Animator->SetTrigger("ChangeSpoon");

    if (_Int_TranslateFrame > 0) {
        // A constant step per frame: 300 units over 30 frames is 10 a frame. With no flight frames
        // the division is skipped and the picture goes straight to its pulse.
        Vec2 step = (target - from) * (1.0f / static_cast<float>(_Int_TranslateFrame));
        for (int f = 0; f < _Int_TranslateFrame; ++f) {
            MoveCopy(0, step);
            co_await NextFrame{};
        }
    }
    co_await Pulse(1);

    if (spoon) {
        if (item._Int_Index == GameManager::kItemSpace2) {
            GM->ChangeScene(2);
        } else if (item._Int_Index == GameManager::kItemSpace3) {
            GM->ChangeScene(3);
        } else if (_Image_Cover) {
            // The new look is put on behind a flash.
            _Image_Cover->node().SetActive(true);
            // At kFadeStep 0.02 the fade from clear to opaque takes about 50 frames; the clamp
            // makes it end exactly at 1.
            while (_Image_Cover->color.a < 1.0f) {
                _Image_Cover->color.a = std::min(1.0f, _Image_Cover->color.a + kFadeStep);
                co_await NextFrame{};
            }
        }
    }

    ResetCopies();
    if (_Animator) _Animator->SetTrigger("IsEnd");
    // For a spoon that stays in its space the cover is opaque at this point, so the rebuild is
    // hidden until the fade below uncovers it.
    Rebuild();
    Show(_Image_Frame, false);
    Show(_Arr_ImageItem.empty() ? nullptr : _Arr_ImageItem[0], false);

    SoundControl* sound = SoundControl::Instance(scene());
    if (!spoon) {
        if (sound) sound->PlaySuccessSFX();
    } else {
        Show(_Image_Panel, false);
        if (_Image_Cover) {
            // A spoon that changed the space did not raise the cover above, so an alpha already at
            // 0 skips this loop.
            while (_Image_Cover->color.a > 0.0f) {
                _Image_Cover->color.a = std::max(0.0f, _Image_Cover->color.a - kFadeStep);
                co_await NextFrame{};
            }
            _Image_Cover->node().SetActive(false);
        }
        if (sound) sound->PlayChaneSpoonSFX();
        // From the bronze spoon on, the review request asks here once it exists.
    }
    // Plain furniture passes true as well: the spoon check looks up the record's spoon class, and
    // class 0 has neither event nor achievement.
    EndReactions(popularityBefore_, true);
}

// The copies start stacked on copy 0's origin, where ResetCopies left them, and fan out to one
// piece of furniture each. Their number is cut to the images the layout provides, so any seats
// beyond that get no flying picture.
Routine GetItemView::MultiItemMoveAnim() {
    Show(_Image_Frame, false);
    Show(_Text_GetItem, false);
    MakeWayToTheRoom();
    int count = std::min(MultiFlightCount(_ItemInfo), static_cast<int>(_Arr_ImageItem.size()));
    const std::string picture = _ItemInfo._Sprite_Item;
    for (int i = 0; i < static_cast<int>(_Arr_ImageItem.size()); ++i) {
        Image* copy = _Arr_ImageItem[i];
        if (!copy) continue;
        copy->node().SetActive(i < count);
        if (i < count) copy->SetPicture(picture);
    }

    // The centres read below depend on copies that were switched on and given pictures just now,
    // so the layout has to be current first.
    scene().EnsureLayout();
    // Each copy has its own step, so all arrive on the same frame whatever their distance. One
    // without a furniture point gets a zero step and pulses where it is.
    std::vector<Vec2> steps(count);
    for (int i = 0; i < count; ++i) {
        Vec2 from = CopyCentre(i);
        Vec2 target = FurnitureCopyPoint(i).value_or(from);
        steps[i] = _Int_TranslateFrame > 0
                       ? (target - from) * (1.0f / static_cast<float>(_Int_TranslateFrame))
                       : Vec2{};
    }
    for (int f = 0; f < _Int_TranslateFrame; ++f) {
        for (int i = 0; i < count; ++i) MoveCopy(i, steps[i]);
        co_await NextFrame{};
    }
    co_await Pulse(count);

    ResetCopies();
    if (_Animator) _Animator->SetTrigger("IsEnd");
    if (SoundControl* sound = SoundControl::Instance(scene())) sound->PlaySuccessSFX();
    Rebuild();
    EndReactions(popularityBefore_, false);
}

// Sets one scale per frame on all the given copies. A scale frame count of 0 yields an empty list,
// and the pulse ends without waiting a frame.
Routine GetItemView::Pulse(int copies) {
    for (float s : PulseScales(_Int_ScaleFrame, _Float_ScaleFactor)) {
        for (int i = 0; i < copies && i < static_cast<int>(_Arr_ImageItem.size()); ++i)
            if (Image* copy = _Arr_ImageItem[i]) copy->node().scale = {s, s};
        co_await NextFrame{};
    }
}

// The event is logged whether or not the player is signed in to the games service; only the
// achievement needs the sign-in. Without a clock the event's time is made from 0 seconds.
void GetItemView::CheckSpoonAchievement() {
    int spoonClass = _ItemInfo._Int_SpoonIndex;
    const char* event = SpoonEvent(spoonClass);
    if (!event) return;
    Platform& platform = scene().platform();
    if (platform.analytics) {
        double now = platform.clock ? platform.clock->NowSeconds() : 0.0;
        platform.analytics->LogEvent(event, {{"TIME", NoticeView_YorN::LocalDateTimeText(now)}});
    }
    if (const char* achievement = SpoonAchievement(spoonClass))
        if (platform.games && platform.games->IsSignedIn()) platform.games->UnlockAchievement(achievement);
}

// --- rules ---

bool GetItemView::FliesAlone(const ItemInfo& item, int space) {
    // The same test as in ItemMoveAnim, and the two must agree: this one picks the routine, that
    // one picks the tab button as the target.
    bool laterSpace =
        (space == 1 && item._Int_Index > kLastRoomItem) || (space <= 2 && item._Int_Index > kLastMoonItem);
    return laterSpace || item._Int_ObjectCount < 2 || item._Int_Index == kItemHiFi;
}

int GetItemView::MultiFlightCount(const ItemInfo& item) const {
    if (!GM || GM->_Int_SceneNum != 1) return item._Int_ObjectCount;
    if (std::find(std::begin(kTableObjects), std::end(kTableObjects), item._Int_ObjectIndex) !=
        std::end(kTableObjects)) {
        // One seat per friend type in the room, up to the highest type hired.
        int highest = -1;
        // The last hit wins, so gaps below it count too: with only types 0 and 2 hired, highest is
        // 2 and three copies fly. With nobody hired it stays -1 and one copy flies.
        for (int i = 0; i < static_cast<int>(GM->_Arr_Friends.size()); ++i)
            if (GM->_Arr_Friends[i] && GM->_Arr_Friends[i]->GetLevel() > 0) highest = i;
        return highest + 1 > 0 ? highest + 1 : 1;
    }
    if (item._Int_Index == kItemPhotos)
        return GM->GetSpoonIndex() >= kGoldSpoonClass ? kPhotoCountGold : kPhotoCount;
    return item._Int_ObjectCount;
}

// The first run starts at step 1 and the other five include both ends, which gives s + 5 * (s + 1)
// scales. With 6 frames and a factor of 0.2 that is 41 frames: 1.033 up to 1.2, down through 1 to
// 0.8, back to 1, then up to 1.2 and down again. The last value is exactly 1, so the picture ends
// at its normal size.
std::vector<float> GetItemView::PulseScales(int scaleFrames, float factor) {
    std::vector<float> scales;
    if (scaleFrames <= 0) return scales;
    const int s = scaleFrames;
    auto at = [&](int k, float sign) {
        return 1.0f + sign * factor * static_cast<float>(k) / static_cast<float>(s);
    };
    for (int k = 1; k <= s; ++k) scales.push_back(at(k, 1.0f));
    for (int k = s; k >= 0; --k) scales.push_back(at(k, 1.0f));
    for (int k = 0; k <= s; ++k) scales.push_back(at(k, -1.0f));
    for (int k = s; k >= 0; --k) scales.push_back(at(k, -1.0f));
    for (int k = 0; k <= s; ++k) scales.push_back(at(k, 1.0f));
    for (int k = s; k >= 0; --k) scales.push_back(at(k, 1.0f));
    return scales;
}

int GetItemView::PopularityNotice(int before, int after, int space) {
    // Integer division compares whole thousands: 1950 to 2010 goes from 1 to 2 and brings a
    // notice, 2100 to 2900 does not, and 900 to 3100 brings just one. In space 3 a rise from 5900
    // to 6100 brings the visitor, while 5900 to 7000 passes the range and brings nothing.
    if (before / kPopularityStep >= after / kPopularityStep) return -1;
    if (space != 3) return kNoticePopularity;
    // The star palace has one visitor, who comes at 6000.
    if (before <= kPalaceVisitorPopularity - 1 && after >= kPalaceVisitorPopularity &&
        after <= kPalaceVisitorPopularityEnd)
        return kNoticePalaceVisitor;
    return -1;
}

const char* GetItemView::SpoonEvent(int spoonClass) {
    // Classes count from 1 and the table from 0, so the range is checked before 1 is subtracted.
    if (spoonClass < 1 || spoonClass > static_cast<int>(std::size(kSpoonReactions))) return nullptr;
    return kSpoonReactions[spoonClass - 1].event;
}

const char* GetItemView::SpoonAchievement(int spoonClass) {
    if (spoonClass < 1 || spoonClass > static_cast<int>(std::size(kSpoonReactions))) return nullptr;
    return kSpoonReactions[spoonClass - 1].achievement;
}

// --- steps ---

void GetItemView::Rebuild() {
    // Has to be read before the items and stats are set up again, as EndReactions compares it with
    // the popularity found afterwards.
    popularityBefore_ = GM->GetPop();
    GM->InitItems();
    GM->InitTapView();
    // Keeps FinishPending from rebuilding again, which would overwrite popularityBefore_ with the
    // new value and lose the popularity notice.
    rebuilt_ = true;
}

// The shared end of both flights and of an interrupted reveal. It needs Rebuild to have run, and
// it closes the reveal by clearing running_ and hiding the view.
void GetItemView::EndReactions(int popularityBefore, bool single) {
    Platform& platform = scene().platform();
    if (AllItemsOwned() && platform.games && platform.games->IsSignedIn())
        platform.games->UnlockAchievement(kAchievementCollector);
    if (single) CheckSpoonAchievement();
    if (GM->_Player) GM->_Player->GetFirstPrize();
    // The iron and bronze spoons start their special tasks here once the tasks exist.
    int notice = PopularityNotice(popularityBefore, GM->GetPop(), GM->_Int_SceneNum);
    if (notice >= 0) {
        NoticeView* view = GM->_TapView ? GM->_TapView->_NoticeView : nullptr;
        if (view) view->ShowNoticeViewWithIndex(notice);
    }
    running_ = false;
    node().SetActive(false);
}

bool GetItemView::AllItemsOwned() {
    int count = static_cast<int>(GM->_Arr_ItemInfo.size());
    // A catalogue of fewer than two records never counts as complete; otherwise the empty loop
    // below would report it as fully owned. Item 0 is not asked about.
    if (count < 2) return false;
    for (int i = count - 1; i >= 1; --i)
        if (!GM->LoadItem(i)) return false;
    return true;
}

std::optional<Vec2> GetItemView::FurnitureCopyPoint(int copy) const {
    if (!GM) return std::nullopt;
    int object = _ItemInfo._Int_ObjectIndex;
    if (object < 0 || object >= static_cast<int>(GM->_Arr_Items.size()) || !GM->_Arr_Items[object])
        return std::nullopt;
    const Item& actor = *GM->_Arr_Items[object];
    const std::vector<Image*>& renderers = actor._Arr_Renderer;
    if (copy < 0 || copy >= static_cast<int>(renderers.size()) || !renderers[copy]) return std::nullopt;
    // The actor still stands where its previous item stood; the new one may have a place of its own.
    Vec2 shift{};
    // With the actor at (100, 50) and the new item's placement at (140, 50) the shift is (40, 0),
    // so the picture flies to where the furniture will stand after the rebuild. An item without a
    // placement keeps a zero shift.
    for (const Item::Placement& place : actor._Arr_Placement)
        if (place._Int_Item == _ItemInfo._Int_Index) shift = place.pos - actor.node().position;
    Node& renderer = renderers[copy]->node();
    // Furniture on the canvas already has canvas coordinates; furniture in the world has to be
    // projected through the camera to share them with the flying copies.
    if (!renderer.IsWorld()) return scene().CanvasRect(renderer).Center();
    return scene().camera().WorldToCanvas(renderer.WorldPosition() + shift, scene().CanvasSize());
}

void GetItemView::MakeWayToTheRoom() {
    if (_Animator) _Animator->SetTrigger("Fly");
    // The tab panel lies over the room: it slides down so that the player sees the item arrive.
    if (GM->_TapView && GM->_TapView->GetActiveIndex() >= 0) GM->_TapView->OnClickedCloseTapButton();
}

Vec2 GetItemView::TabButtonPoint() const {
    Node* button = GM && GM->_TapView ? GM->_TapView->GetTapButtonNode(TapView::INDEX_ACHIVEMENT) : nullptr;
    // Without a button the target is the copy's own centre, which makes the flight's step zero.
    return button ? button->Rect().Center() : CopyCentre(0);
}

Vec2 GetItemView::CopyCentre(int copy) const {
    // MoveCopy skips the same missing copies, so this (0, 0) never moves a picture.
    if (copy < 0 || copy >= static_cast<int>(_Arr_ImageItem.size()) || !_Arr_ImageItem[copy]) return {};
    return _Arr_ImageItem[copy]->node().Rect().Center();
}

void GetItemView::MoveCopy(int copy, Vec2 delta) {
    if (copy < 0 || copy >= static_cast<int>(_Arr_ImageItem.size()) || !_Arr_ImageItem[copy]) return;
    _Arr_ImageItem[copy]->node().position = _Arr_ImageItem[copy]->node().position + delta;
}

void GetItemView::ResetCopies() {
    for (Image* copy : _Arr_ImageItem) {
        if (!copy) continue;
        copy->node().position = _OriginPos.XY();
        copy->node().scale = {1.0f, 1.0f};
    }
}

void GetItemView::FinishPending() {
    if (!running_) return;
    // A new reveal cuts the running one short: what it still owed the room and the player happens now.
    StopAllRoutines();
    ResetCopies();
    // The interruption may have come in mid-fade, which would leave the cover lying over the new
    // reveal.
    if (_Image_Cover) {
        _Image_Cover->color.a = 0.0f;
        _Image_Cover->node().SetActive(false);
    }
    if (!rebuilt_) Rebuild();
    if (_ItemInfo._Int_Index == GameManager::kItemSpace2) GM->ChangeScene(2);
    if (_ItemInfo._Int_Index == GameManager::kItemSpace3) GM->ChangeScene(3);
    // Hides the view and clears running_; InitWithItemIndex shows it again for the new item. True
    // also runs the spoon check for an interrupted flight of several copies, where a spoon class
    // of 0 does nothing.
    EndReactions(popularityBefore_, true);
}

}  // namespace d2g
