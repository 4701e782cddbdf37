// The ticket as the space layouts build it: every part wired by name, a frame picture for every lottery of
// the catalogue, the symbols and the golden look present, the scratch button over the whole ticket, and the
// first lottery on the ticket once space 1 has started.
#include <gtest/gtest.h>

#include <set>

#include "core/ShellFixture.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "lottery/Lottery.h"
#include "lottery/LotteryInfo.h"

namespace d2g::test {
namespace {

// Checks the ticket as the real space scenes build it, using the engine, scene and resources that
// the shell fixture supplies. The first test loads spaces 1 to 3 in turn, compares the wired parts
// and pictures with the game manager's catalogue, then measures button and slots after a layout
// pass. The second launches space 1 and reads what start-up put on the ticket. Pointers are
// asserted before they are used, so a missing part ends the test instead of crashing it.
class LotteryLayoutTest : public ShellFixture {};

TEST_F(LotteryLayoutTest, EverySpaceWiresTheTicketAndHasPicturesForEveryLottery) {
    for (int space = 1; space <= 3; ++space) {
        SCOPED_TRACE("space " + std::to_string(space));
        engine->LoadScene(space);  // built and woken
        // The active scene can still be the previous one after LoadScene; one step lets the switch
        // happen, and the assert below stops the test if it did not.
        if (scene().Index() != space) Step();
        ASSERT_EQ(scene().Index(), space);
        Lottery* ticket = Lottery::Instance(scene());
        ASSERT_NE(ticket, nullptr);
        ASSERT_EQ(ticket->_Arr_ImageSlot.size(), static_cast<size_t>(Lottery::kSlotCount));
        for (Image* slot : ticket->_Arr_ImageSlot) ASSERT_NE(slot, nullptr);
        ASSERT_NE(ticket->_Image_Frame, nullptr);
        ASSERT_NE(ticket->_Text_PrizeList, nullptr);
        ASSERT_NE(ticket->_Text_FirstPrize, nullptr);
        ASSERT_NE(ticket->_Golden, nullptr);
        EXPECT_FALSE(ticket->_Golden->ActiveSelf());
        ASSERT_NE(ticket->_Btn_Scratch, nullptr);
        EXPECT_EQ(ticket->_Btn_Scratch->node().Name(), "Btn_Scratch");
        EXPECT_EQ(ticket->_GameManager, &gm());

        const auto& lotteries = gm()._Arr_LotteryInfo;
        // Frames are matched to lotteries by position, so a catalogue entry added without a frame
        // fails here.
        ASSERT_EQ(ticket->_Arr_FrameSprite.size(), lotteries.size());
        std::set<std::string> frames;
        for (const std::string& frame : ticket->_Arr_FrameSprite) {
            EXPECT_TRUE(resources.PictureExists(frame)) << frame;
            // The set drops duplicates, so two lotteries sharing one picture leave it smaller than
            // the catalogue.
            frames.insert(frame);
        }
        EXPECT_EQ(frames.size(), lotteries.size()) << "each lottery has a frame of its own";
        for (const LotteryInfo& lottery : lotteries) {
            // The type indexes the colour list, so the highest type allowed is one below its size:
            // 7 for eight colours.
            EXPECT_LT(lottery._Int_LotteryType, static_cast<int>(ticket->_Arr_PrizeTextColor.size()));
            EXPECT_TRUE(resources.PictureExists(lottery._Sprite_WinSlot)) << lottery._Sprite_WinSlot;
            for (const std::string& symbol : lottery._Arr_SlotSprite)
                EXPECT_TRUE(resources.PictureExists(symbol)) << symbol;
        }
        EXPECT_TRUE(resources.PictureExists("Sprite/Lottery/Ticket/golden"));
        EXPECT_TRUE(resources.PictureExists("Sprite/Lottery/Ticket/golden_shine"));

        // The button covers the ticket and takes a tap on its middle.
        scene().EnsureLayout();
        Node& ticketNode = ticket->node();
        EXPECT_EQ(ticket->_Btn_Scratch->node().Rect(), ticketNode.Rect());
        // The hit must be the button's own node; another node catching taps above it would fail
        // here even with equal rectangles.
        EXPECT_EQ(scene().HitTest(ticketNode.Rect().Center()), &ticket->_Btn_Scratch->node());

        // Every layout keeps its slots inside the slot window, under the scratch surface.
        Node* window = ticketNode.Find("Slots");
        Node* surface = ticketNode.Find("ScratchMotion");
        ASSERT_NE(window, nullptr);
        ASSERT_NE(surface, nullptr);
        for (int type = 0; type <= 7; ++type) {
            ticket->InitSlot(type);
            // InitSlot moves slots by changing their layout offsets; the rectangles read below are
            // only current once the layout is invalidated and computed again.
            scene().InvalidateLayout();
            scene().EnsureLayout();
            EXPECT_EQ(surface->Rect(), window->Rect());
            for (int k = 0; k < ticket->GetMaxSlot(); ++k) {
                const RectF& slot = ticket->_Arr_ImageSlot[static_cast<size_t>(k)]->node().Rect();
                const RectF& w = window->Rect();
                EXPECT_TRUE(slot.x >= w.x && slot.y >= w.y && slot.x + slot.w <= w.x + w.w &&
                            slot.y + slot.h <= w.y + w.h)
                    << "type " << type << " slot " << k;
            }
        }
    }
}

TEST_F(LotteryLayoutTest, SpaceOneStartsWithTheFirstLotteryOnTheTicket) {
    Launch(1);
    Lottery& ticket = *Lottery::Instance(scene());
    ASSERT_NE(ticket.GetInfo(), nullptr);
    EXPECT_EQ(ticket.GetInfo()->_Int_LotteryIndex, 0);
    EXPECT_EQ(ticket._Image_Frame->Picture(), ticket._Arr_FrameSprite[0]);
    EXPECT_EQ(ticket.GetMaxSlot(), 3);
    EXPECT_EQ(ticket.GetHp(), ticket.GetMaxHp());
    // The headline quotes the first prize at level one, so the stored level does not affect this
    // text.
    EXPECT_EQ(ticket._Text_FirstPrize->GetText(), "Win Up To 585");
    int shown = 0;
    // Unused slots stay in the array and are merely inactive, so active nodes are counted rather
    // than entries.
    for (Image* slot : ticket._Arr_ImageSlot) shown += slot->node().ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 3);
}

}  // namespace
}  // namespace d2g::test
