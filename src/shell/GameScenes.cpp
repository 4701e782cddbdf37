/*
 * Fills the two tables that turn layout files into running scenes: component types by name, and
 * scenes by index. Registering a scene builds nothing. It stores two callbacks for the engine to
 * run later, one that parses the layout file and one that builds the scene from it, and both use
 * the same loader. A component that a layout names has to be registered by the time that layout is
 * built.
 */
#include "shell/GameScenes.h"

#include <string>

#include "core/BuffManager.h"
#include "core/Clock.h"
#include "core/FeverGauge.h"
#include "core/GameManager.h"
#include "core/MPSMeter.h"
#include "core/MoneyControl.h"
#include "core/SoundControl.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "lottery/CoinAnimation.h"
#include "lottery/Comment_Player.h"
#include "lottery/FlowTextView.h"
#include "lottery/Girl.h"
#include "lottery/Lottery.h"
#include "lottery/Player.h"
#include "lottery/PrizeEffect.h"
#include "lottery/ScratchMotion.h"
#include "lottery/Stamp.h"
#include "progression/Cell_Achieve.h"
#include "progression/Cell_Friend.h"
#include "progression/Cell_Lottery.h"
#include "progression/Cell_PartTime.h"
#include "progression/Cell_Space.h"
#include "progression/Friend.h"
#include "progression/GetFriendView.h"
#include "progression/Tap.h"
#include "progression/TapView.h"
#include "progression/PopUpVIew_OffLineIncome.h"
#include "rewards/ADControl.h"
#include "rewards/AdView.h"
#include "rewards/FreeCoinAds.h"
#include "progression/Cell_Item.h"
#include "progression/GetItemView.h"
#include "progression/ItemSection.h"
#include "progression/PopUpView_BuyItem.h"
#include "progression/Item.h"
#include "progression/StatusView.h"
#include "rewards/NoticeView.h"
#include "rewards/NoticeView_Reward.h"
#include "rewards/NoticeView_YorN.h"
#include "shell/BackGround.h"
#include "shell/CanvasX.h"
#include "shell/LanguageControl.h"
#include "shell/LanguageUI.h"
#include "shell/MultiLanguage.h"
#include "shell/SceneLoader.h"
#include "shell/SettingControl.h"
#include "shell/TextSetting.h"

namespace d2g {

// Each call ties a C++ type to the text that stands for it in layouts. The compiler checks the
// type but not the text, so a misspelt string still compiles and shows up only when a layout asks
// for the name. A new component class needs its header above and a line here.
void RegisterGameComponents(ComponentRegistry& registry) {
    // Engine widgets and game components share one registry, so a single layout can mix both.
    ComponentRegistry::RegisterEngineTypes(registry);
    registry.Register<GameManager>("GameManager");
    registry.Register<MoneyControl>("MoneyControl");
    registry.Register<SoundControl>("SoundControl");
    registry.Register<BuffManager>("BuffManager");
    registry.Register<FeverGauge>("FeverGauge");
    registry.Register<MPSMeter>("MPSMeter");
    registry.Register<Lottery>("Lottery");
    registry.Register<Player>("Player");
    registry.Register<ScratchMotion>("ScratchMotion");
    registry.Register<BackGround>("BackGround");
    registry.Register<Coin>("Coin");
    registry.Register<CoinContainer>("CoinContainer");
    registry.Register<CoinAnimation>("CoinAnimation");
    registry.Register<PrizeEffect>("PrizeEffect");
    registry.Register<Stamp>("Stamp");
    registry.Register<Girl>("Girl");
    registry.Register<Comment_Player>("Comment_Player");
    registry.Register<FlowTextView>("FlowTextView");
    registry.Register<NoticeView>("NoticeView");
    registry.Register<NoticeView_Reward>("NoticeView_Reward");
    registry.Register<NoticeView_YorN>("NoticeView_YorN");
    registry.Register<LanguageControl>("LanguageControl");
    registry.Register<LanguageUI>("LanguageUI");
    registry.Register<MultiLanguage>("MultiLanguage");
    registry.Register<TextSetting>("TextSetting");
    registry.Register<SettingControl>("SettingControl");
    registry.Register<SceneLoader>("SceneLoader");
    registry.Register<CanvasX>("CanvasX");
    registry.Register<Clock>("Clock");
    registry.Register<PopUpVIew_OffLineIncome>("PopUpVIew_OffLineIncome");
    registry.Register<ADControl>("ADControl");
    registry.Register<AdView>("AdView");
    registry.Register<FreeCoinAds>("FreeCoinAds");
    registry.Register<Friend>("Friend");
    registry.Register<Cell_Friend>("Cell_Friend");
    registry.Register<GetFriendView>("GetFriendView");
    registry.Register<Cell_Lottery>("Cell_Lottery");
    registry.Register<Cell_PartTime>("Cell_PartTime");
    registry.Register<TapView>("TapView");
    registry.Register<Tap>("Tap");
    registry.Register<Tap_Item>("Tap_Item");
    registry.Register<Cell_Space>("Cell_Space");
    registry.Register<Cell_Achieve>("Cell_Achieve");
    registry.Register<Cell_Item>("Cell_Item");
    registry.Register<PopUpView_BuyItem>("PopUpView_BuyItem");
    registry.Register<GetItemView>("GetItemView");
    registry.Register<ItemSection>("ItemSection");
    registry.Register<Item>("Item");
    registry.Register<Item_Table>("Item_Table");
    registry.Register<Item_Closet>("Item_Closet");
    registry.Register<StatusView>("StatusView");
}

void RegisterGameScenes(Engine& engine, LayoutLoader& loader) {
    // Plain pointers are enough because the rows hold string literals, which live as long as the
    // program.
    struct Entry {
        int index;
        const char* name;
        const char* file;
    };
    // Scene index and space number have to agree: BackGround uses the scene's index as the space
    // when it has no GameManager, so moving Space1 away from 1 would apply the wrong picture
    // limit.
    static constexpr Entry kScenes[] = {
        {0, "Loading", "layouts/loading.json"},
        {1, "Space1", "layouts/space1.json"},
        {2, "Space2", "layouts/space2.json"},
        {3, "Space3", "layouts/space3.json"},
    };
    for (const Entry& entry : kScenes) {
        // A string of its own, which both callbacks copy and so keep after this loop has ended.
        std::string file = entry.file;
        SceneDefinition definition;
        definition.index = entry.index;
        definition.name = entry.name;
        // The loader is captured by reference and the path by value, so only the loader's lifetime
        // matters to the caller.
        definition.build = [&loader, file](Scene& scene) { loader.Build(scene, file); };
        // Parses the same file without needing a scene, so it can run before there is one to build
        // into.
        definition.prepare = [&loader, file] { loader.Parse(file); };
        // Moved, since each round starts with a fresh definition and nothing reads this one again.
        engine.RegisterScene(std::move(definition));
    }
}

}  // namespace d2g
