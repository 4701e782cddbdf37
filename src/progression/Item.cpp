/*
 * Puts a furniture actor into the state its current item record asks for: place, pictures and
 * number of visible copies. InitWithInfo stores the record, applies the item's own placement and
 * then calls Init, which can be run again later to follow changes in what the player owns.
 * Item_Table shows its copies by hired friends instead of by the record's count, and Item_Closet
 * adds a move to the shelf after the common set-up. FindItemsInScene gathers the actors into a
 * list whose positions are the object indices that item records refer to.
 */
#include "progression/Item.h"

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/Log.h"
#include "progression/Friend.h"
#include "progression/ItemInfo.h"

namespace d2g {

// --- set-up ---

void Item::InitWithInfo(const ItemInfo& record) {
    // Only the address is kept, so the record must stay alive and in place for as long as Init may
    // run on this actor.
    _Info = &record;
    // Comes before Init because Item_Closet's first Init notes the size of its first renderer as
    // its home, and a placement may change that size.
    ApplyPlacement(record._Int_Index);
    Init();
    node().SetActive(true);
    // Stays true for a spoon as well; only its node is switched off below.
    _IsActive = true;
    // The spoon is drawn in the character's hand, never as furniture.
    if (IsSpoon()) node().SetActive(false);
}

// Does nothing until a record has been given. Ownership is read afresh on each run, so buying the
// gold spoon or the stereo shows on the photo wall or the disco ball only once Init runs again.
void Item::Init() {
    if (!_Info) return;
    const ItemInfo& info = *_Info;
    const int renderers = static_cast<int>(_Arr_Renderer.size());
    const int secondaries = static_cast<int>(_Arr_SubRenderer.size());

    // The photo wall: one more frame once the gold spoon is owned, whatever the record's count says.
    if (info._Int_Index == kItemPhotos) {
        int frames = IsOwned(kItemGoldSpoon) ? kPhotoCountGold : kPhotoCount;
        for (int i = 0; i < renderers; ++i) {
            Image* renderer = _Arr_Renderer[i];
            if (!renderer) continue;
            renderer->SetPicture(info._Sprite_Item);
            renderer->node().SetActive(i < frames);
        }
        return;
    }

    for (int i = 0; i < renderers; ++i) {
        if (i < info._Int_ObjectCount) {
            ShowWithPicture(_Arr_Renderer[i], info._Sprite_Item);
            if (i < secondaries) ShowSecondary(_Arr_SubRenderer[i], info._Sprite_SubItem);
        } else {
            Hide(_Arr_Renderer[i]);
        }
    }

    // The disco ball turns only to the music of the hi-fi stereo.
    if (info._Int_Index == kItemDiscoBall) SetAnimationOn(IsOwned(kItemHiFi));
}

bool Item::GetIsAnimationOn() const {
    return _Animator && _Animator->GetBool(kAnimationParameter);
}

// The list position is the object index, so places nobody claimed stay null and callers have to
// check for that. Actors without an index wait until all claims are known and then fill the gaps
// in scene order: with 0 and 2 claimed, two such actors get 1 and 3.
std::vector<Item*> Item::FindItemsInScene(Scene& scene) {
    std::vector<Item*> placed, unplaced;
    scene.ForEachNode([&](Node& n) {
        Item* item = n.GetComponent<Item>();
        if (!item) return;
        int index = item->_Int_ObjectIndex;
        if (index < 0) {
            unplaced.push_back(item);
            return;
        }
        if (index >= static_cast<int>(placed.size())) placed.resize(index + 1, nullptr);
        // The first actor met in the scene keeps the index; a later one is logged and appears
        // nowhere in the list.
        if (placed[index]) {
            LogWarning("Furniture: two actors claim object ", index, "; '", n.Path(), "' is left out");
            return;
        }
        placed[index] = item;
    });
    size_t next = 0;
    for (Item* item : unplaced) {
        while (next < placed.size() && placed[next]) ++next;
        if (next == placed.size()) placed.push_back(nullptr);
        placed[next++] = item;
    }
    return placed;
}

// --- life ---

void Item::Configure(ComponentConfig& config) {
    config.RefList("_Arr_Renderer", _Arr_Renderer);
    config.RefList("_Arr_SubRenderer", _Arr_SubRenderer);
    config.Ref("_Animator", _Animator);
    config.Get("_Str_Tag", _Str_Tag);
    config.Get("_Int_ObjectIndex", _Int_ObjectIndex);
    // Placements are optional: without the key the list stays empty and the actor keeps the
    // position from the layout. A malformed entry throws a LayoutError that names the place in the
    // layout.
    if (!config.Has("_Arr_Placement")) return;
    const nlohmann::json& list = config.Data()["_Arr_Placement"];
    std::string where = config.Where("_Arr_Placement");
    if (!list.is_array()) throw LayoutError(where + ": must be a list of placements");
    auto vec2 = [&where](const nlohmann::json& v, const char* key) {
        if (!v.contains(key) || !v[key].is_array() || v[key].size() != 2 || !v[key][0].is_number() ||
            !v[key][1].is_number())
            throw LayoutError(where + ": each placement needs '" + key + "' as [x, y]");
        return Vec2{v[key][0].get<float>(), v[key][1].get<float>()};
    };
    for (const nlohmann::json& entry : list) {
        if (!entry.is_object() || !entry.contains("_Int_Item") || !entry["_Int_Item"].is_number_integer())
            throw LayoutError(where + ": each placement names its item in '_Int_Item'");
        Placement placement;
        placement._Int_Item = entry["_Int_Item"].get<int>();
        placement.pos = vec2(entry, "pos");
        placement.size = vec2(entry, "size");
        _Arr_Placement.push_back(placement);
    }
}

void Item::Wake() {
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
    if (!_Animator) _Animator = node().GetComponent<Animator>();
    // A single piece drawn by the actor's own image.
    if (_Arr_Renderer.empty())
        if (Image* own = node().GetComponent<Image>()) _Arr_Renderer.push_back(own);
}

// --- helpers ---

bool Item::IsOwned(int itemIndex) const {
    return _GameManager && _GameManager->LoadItem(itemIndex);
}

// A type outside the list, an empty slot or a missing game manager counts as not hired, so the
// seat stays hidden.
bool Item::FriendInRoom(int friendType) const {
    if (!_GameManager || friendType < 0) return false;
    const std::vector<Friend*>& friends = _GameManager->_Arr_Friends;
    if (friendType >= static_cast<int>(friends.size()) || !friends[friendType]) return false;
    return friends[friendType]->GetLevel() > 0;
}

void Item::ShowWithPicture(Image* renderer, const std::string& picture) {
    if (!renderer) return;
    renderer->SetPicture(picture);
    renderer->node().SetActive(true);
}

void Item::ShowSecondary(Image* renderer, const std::string& picture) {
    if (!renderer) return;
    // An empty name keeps the picture the renderer already has and just shows it.
    if (!picture.empty()) renderer->SetPicture(picture);
    renderer->node().SetActive(true);
}

void Item::Hide(Image* renderer) {
    if (renderer) renderer->node().SetActive(false);
}

// The first matching entry decides. An item without an entry leaves the actor where it is, even if
// that is where an earlier item's placement put it. The size goes to the first renderer only.
void Item::ApplyPlacement(int itemIndex) {
    for (const Placement& placement : _Arr_Placement) {
        if (placement._Int_Item != itemIndex) continue;
        node().position = placement.pos;
        if (!_Arr_Renderer.empty() && _Arr_Renderer[0]) _Arr_Renderer[0]->node().size = placement.size;
        return;
    }
}

void Item::SetAnimationOn(bool on) {
    if (_Animator) _Animator->SetBool(kAnimationParameter, on);
}

// --- Item_Table ---

void Item_Table::Init() {
    if (!_Info) return;
    const ItemInfo& info = *_Info;
    const int renderers = static_cast<int>(_Arr_Renderer.size());
    const int secondaries = static_cast<int>(_Arr_SubRenderer.size());
    for (int i = 0; i < renderers; ++i) {
        // Seat 0 shows even with nobody hired; seat i above it needs friend type i at a level
        // above 0. With types 1 and 3 hired, seats 0, 1 and 3 show and seat 2 is hidden along with
        // its secondary picture.
        bool seated = i == 0 || FriendInRoom(i);
        if (seated) {
            ShowWithPicture(_Arr_Renderer[i], info._Sprite_Item);
            if (i < secondaries) ShowSecondary(_Arr_SubRenderer[i], info._Sprite_SubItem);
        } else {
            Hide(_Arr_Renderer[i]);
            if (i < secondaries) Hide(_Arr_SubRenderer[i]);
        }
    }
}

// --- Item_Closet ---

void Item_Closet::Init() {
    Item::Init();
    // The shelf's place comes from the second renderer, so a wardrobe without both renderers keeps
    // the common set-up. That renderer serves as a marker even while it is hidden.
    if (!_Info || _Arr_Renderer.size() < 2 || !_Arr_Renderer[0] || !_Arr_Renderer[1]) return;
    Node& first = _Arr_Renderer[0]->node();
    // The home is noted once, before the first move. Noted on every run, it would take the shelf
    // for the home as soon as Init ran again after the stereo.
    if (!homeKept_) {
        homePosition_ = first.position;
        homeSize_ = first.size;
        homeKept_ = true;
    }
    // The stereo stands on the shelf inside; anything else the wardrobe holds stands in its own place.
    const Node& shelf = _Arr_Renderer[1]->node();
    bool onShelf = _Info->_Int_Index == kItemHiFi;
    first.position = onShelf ? shelf.position : homePosition_;
    first.size = onShelf ? shelf.size : homeSize_;
}

}  // namespace d2g
