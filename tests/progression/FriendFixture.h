#pragma once
// Space 1 as the game builds it, for the friends: a player past the first run with a chosen spoon class,
// money and friend levels, the room's four friend actors, the friend reveal, and friend cells made from the
// cell's own layout for any friend type.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/Catalogues.h"
#include "core/ShellFixture.h"
#include "engine/Scene.h"
#include "progression/Cell_Friend.h"
#include "progression/Friend.h"
#include "progression/FriendInfo.h"
#include "progression/GetFriendView.h"

namespace d2g::test {

class FriendFixture : public ShellFixture {
  protected:
    // Friend levels by friend index; everything else as a player with that spoon and money would have it.
    void Arrive(int spoonClass, const std::string& money, const std::map<int, int>& levels = {}) {
        prefs.SetInt("KEY_10", 1);
        prefs.SetInt("KEY_20", 1);
        prefs.SetString("KEY_0", money);
        for (int c = 1; c <= spoonClass; ++c)
            prefs.SetInt(GameManager::FamilyKey("KEY_2", kSpoonItemOfClass[static_cast<size_t>(c)]), 1);
        for (auto [index, level] : levels) SetLevel(index, level);
        Util::_LASTSCENE = 2;  // arriving from elsewhere: no redirect by the spoons
        Launch(1);
    }

    void SetLevel(int friendIndex, int level) {
        prefs.SetInt(GameManager::FamilyKey("KEY_3", friendIndex), level);
    }
    int Level(int friendIndex) { return prefs.GetInt(GameManager::FamilyKey("KEY_3", friendIndex), 0); }
    double Money() { return gm().GetMoney(); }

    Friend& Actor(int type) { return *gm()._Arr_Friends.at(static_cast<size_t>(type)); }
    GetFriendView& Reveal() { return *scene().Find<GetFriendView>(); }
    const FriendInfo& Record(int index) { return gm()._Arr_FriendInfo.at(static_cast<size_t>(index)); }

    // A friend cell of the type, built from its layout and filled.
    Cell_Friend& Cell(int type) {
        Node& made = loader.Instantiate(scene().Canvas(), "layouts/cell_friend.json");
        Cell_Friend& cell = *made.GetComponent<Cell_Friend>();
        cell._Arr_FriendInfo.clear();
        for (int c = 0; c < 4; ++c) cell._Arr_FriendInfo.push_back(&Record(c * 4 + type));
        cell.InitWithIndex(0);
        return cell;
    }

    // Steps frames until the reveal has closed, at most `seconds`.
    void UntilRevealCloses(double seconds = 10.0) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && Reveal().IsShown(); ++i) Step();
    }
};

}  // namespace d2g::test
