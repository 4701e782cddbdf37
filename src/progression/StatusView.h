#pragma once
// The five stats in the left part of the status band: luck, intelligence, willpower, mood and popularity,
// each an icon with its number. While the player presses on them a detail panel names each stat.
//
// The game manager refreshes it after every recomputation of the stats (scene start, each item bought).
#include "engine/Component.h"
#include "engine/Widget.h"

namespace d2g {

class GameManager;
class Node;
class Text;

class StatusView : public Component, public PointerHandler {
  public:
    static constexpr int kCaptionFontUnit = 4;

    // --- references wired by the scene ---
    GameManager* _GameManager = nullptr;
    Text* _Text_Luk = nullptr;
    Text* _Text_Int = nullptr;
    Text* _Text_Will = nullptr;
    Text* _Text_Mood = nullptr;
    Text* _Text_Pop = nullptr;
    Node* _DetailView = nullptr;  // shown while pressed
    Text* _Text_LukDetail = nullptr;
    Text* _Text_IntDetail = nullptr;
    Text* _Text_WilltDetail = nullptr;
    Text* _Text_MoodDetail = nullptr;
    Text* _Text_PopDetail = nullptr;

    // Captions in the current language, values from the game manager's stats.
    void InitStatusView();
    void SetText_Luk(int value);
    void SetText_Int(int value);
    void SetText_Will(int value);
    void SetText_Mood(int value);
    void SetText_Pop(int value);

    // --- the press that shows the detail panel ---
    void OnPointerDown_StatusDetail();
    void OnPointerUp_StatusDetail();
    void OnPointerDown(Vec2 canvasPoint) override;
    // Also when the press ends away from the view, turns into a drag or is cut by a pause.
    void OnPointerUp(Vec2 canvasPoint, bool click) override;

    void Configure(ComponentConfig& config) override;
    void Wake() override;
};

}  // namespace d2g
