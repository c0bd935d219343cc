// The shop: opening and closing it, its catalogues and tiles, buying and
// equipping, telling a tap from a scroll, and what it makes of stored
// values it cannot trust.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

#include "engine/input/scroll_area.h"
#include "game/common/scene_contract.h"
#include "game/shop/shop_item.h"
#include "game/shop/shop_script.h"
#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Stored values are set before OpenShop, which lets the shop read them as it opens. References
// from OpenShop and Tile last no longer than that shop: closing it frees the shop and its tiles.
class ShopTest : public RoundTest {
 protected:
  engine::PreferenceStore& store() { return engine().preferences(); }
  // Looks the shop up afresh on each call and gives null when there is none, so tests also use it
  // to ask whether the shop exists.
  ShopScript* shop() {
    auto* o = engine().scene().FindWithTag(tags::kShop);
    return o ? o->GetComponent<ShopScript>() : nullptr;
  }
  int balls() { return static_cast<int>(game().ballColors.size()); }
  // The menu is up and the warm-up's shop is gone; the shop slides in.
  ShopScript& OpenShop() {
    WaitForTrack();
    // EXPECT instead of ASSERT, because a fatal assertion cannot return from a function that has a
    // result.
    EXPECT_TRUE(session.Press("ShopButton"));
    session.Run(1.0);
    EXPECT_NE(shop(), nullptr);
    events.clear();
    return *shop();
  }
  // at() throws on an index past the catalogue's end, where [] would be undefined.
  ShopItem& Tile(int i) { return *shop()->items.at(i); }
  // A trace event without its time and frame.
  static std::string Shape(nlohmann::json e) {
    e.erase("t");
    e.erase("f");
    return e.dump();
  }
  // Parsing and dumping puts the literal into the same form as Shape's result, with sorted keys
  // and no spaces, so the order of keys in a test's literal does not matter.
  static std::string Json(const char* text) { return nlohmann::json::parse(text).dump(); }
  std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    for (const auto& e : EventsNamed("sound")) names.push_back(e["name"]);
    return names;
  }
  // Where a tile's centre is on the screen, in pixels from the bottom left.
  Vector3 OnScreen(ShopItem& tile) {
    // Projects by hand what the camera would draw. The tile's centre lies half a row below its
    // origin; the point is taken into camera space and divided by its depth.
    const engine::Camera& camera = *engine().mainCamera();
    const Vector3 world = tile.transform().TransformPoint({0, -ShopScript::kRowPitch / 2, 0});
    const Vector3 p = camera.transform().worldToLocal().TransformPoint(world);
    const float w = static_cast<float>(engine().platform().screenWidth());
    const float h = static_cast<float>(engine().platform().screenHeight());
    // Half the view's height at depth 1; half its width is this times w / h. With a field of view
    // of 60 degrees t is about 0.577, so a point with p.y / p.z = 0.289 lands at h/2 + 0.5 * h/2,
    // three quarters of the way up.
    const float t = std::tan(camera.fieldOfView * 0.5f * engine::kDegToRad);
    return {w / 2 + p.x / p.z / (t * w / h) * w / 2, h / 2 + p.y / p.z / t * h / 2, 0};
  }
  // A touch at `at`, held `seconds` in frames of 1/60 s, and released.
  void Touch(Vector3 at, float seconds) {
    // The press frame has both down and held set; the frames after it have only held, as a real
    // finger would give.
    engine::InputFrame input;
    input.pointerDown = input.pointerHeld = true;
    input.pointerPosition = at;
    session.FrameOf(1.0f / 60, input);
    input.pointerDown = false;
    // Starts at 1/60 because the press frame has already passed. The small margin keeps rounding
    // from adding a frame: 0.1 s gives this loop 5 frames, 6 with the press.
    for (float t = 1.0f / 60; t < seconds - 1e-4f; t += 1.0f / 60)
      session.FrameOf(1.0f / 60, input);
    input.pointerHeld = false;
    input.pointerUp = true;
    // The release frame has no length, so it adds nothing to the time held.
    session.FrameOf(0, input);
  }
};

TEST_F(ShopTest, AFreshStoreOpensOnTheBallsWithItemZeroOwnedAndEquipped) {
  ShopScript& s = OpenShop();
  EXPECT_TRUE(s.showingBallShop);
  for (const char* key : {"StoreBallItems", "StoreFloorItems"}) {
    // The stored array has 200 slots whatever the size of the catalogue, and just one of them is
    // set.
    const std::vector<int> stored = store().GetIntArray(key);
    ASSERT_EQ(stored.size(), 200u) << key;
    EXPECT_EQ(stored[0], 1) << key;
    EXPECT_EQ(std::count(stored.begin(), stored.end(), 1), 1) << key;
  }
  EXPECT_EQ(Tile(0).purchaseStatus, 1);
  EXPECT_FALSE(Tile(0).lockGO->activeSelf());
  EXPECT_EQ(Tile(1).purchaseStatus, 0);
  EXPECT_TRUE(Tile(1).lockGO->activeSelf());
  EXPECT_EQ(Tile(1).priceText->text, "100");
  EXPECT_TRUE(s.previewBall->activeSelf());
  EXPECT_FALSE(s.previewFloor->activeSelf());
  // The -1 fallback tells a stored 0 from a missing key. Item 0 is owned from the start but is not
  // counted as unlocked.
  EXPECT_EQ(store().GetInt("UnlockedItems", -1), 0);
  // The floor catalogue, too, has its item 0 owned and equipped.
  session.Press("FloorsTab");
  EXPECT_EQ(Tile(0).purchaseStatus, 1);
  EXPECT_EQ(Tile(0).number, 0);
  EXPECT_FALSE(Tile(0).showingBallStore);
}

TEST_F(ShopTest, TheBallCatalogueFollowsItsTables) {
  ShopScript& s = OpenShop();
  const int n = balls();
  // 24 plain balls and at least two textured ones, so the last two tiles, which carry the social
  // labels, are textured as well.
  ASSERT_GE(n, 26);
  ASSERT_EQ(static_cast<int>(s.items.size()), n);
  for (int i = 0; i < n; ++i) {
    ShopItem& tile = Tile(i);
    SCOPED_TRACE("tile " + std::to_string(i));
    const Vector3 at = tile.transform().localPosition();
    // Two columns filled row by row: tile 5 is in the right column at x 1.1 and in row 5 / 2 = 2,
    // at y -3.4.
    EXPECT_FLOAT_EQ(at.x, i % 2 == 0 ? -1.1f : 1.1f);
    EXPECT_NEAR(at.y, -1.7f * static_cast<float>(i / 2), 1e-4f);
    EXPECT_EQ(tile.gameObject().name(), "BallItem" + std::to_string(i));
    // Textures start at tile 24 and are indexed from there, so tile 25 shows ballTextures[1].
    const bool textured = i >= 24;
    EXPECT_EQ(tile.texturedBall->activeSelf(), textured);
    if (textured) {
      EXPECT_EQ(tile.texturedBall->GetComponent<engine::MeshRenderer>()->material->mainTexture,
                game().ballTextures[i - 24]);
    }
    // The social tiles are found by their distance from the end, so they stay last when the
    // catalogue grows.
    const std::string label = i == n - 2   ? ShopItem::kFollowLabel
                              : i == n - 1 ? ShopItem::kLikeLabel
                                           : "";
    EXPECT_EQ(tile.facebookString, label);
    EXPECT_EQ(tile.price, label.empty() ? 100 : 0);
    EXPECT_EQ(tile.facebookStuff->activeSelf(), !label.empty());
    EXPECT_EQ(tile.priceText->gameObject().activeSelf(), label.empty() && i != 0);  // 0 is owned
  }
  EXPECT_TRUE(Tile(n - 1).facebookIcon->activeSelf());
  EXPECT_FALSE(Tile(n - 1).twitterIcon->activeSelf());
  EXPECT_TRUE(Tile(n - 2).twitterIcon->activeSelf());
}

TEST_F(ShopTest, APurchaseNeedsThePriceInGems) {
  struct Case {
    int gems;
    bool bought;
  } cases[] = {{99, false}, {100, true}};
  // The order matters: the refused case buys nothing and closes the shop again, so the second case
  // finds item 3 still locked. The paid case leaves the shop open.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gems) + " gems");
    store().SetInt("GemCount", c.gems);
    ShopScript& s = OpenShop();
    const std::vector<int> before = store().GetIntArray("StoreBallItems");
    ASSERT_TRUE(session.Press("BallItem3"));
    const std::vector<int> after = store().GetIntArray("StoreBallItems");
    if (c.bought) {
      // Two equip sounds are heard for one purchase, yet only one equip event is traced, as
      // checked below.
      EXPECT_EQ(Sounds(), (std::vector<std::string>{"purchase", "equip", "equip"}));
      EXPECT_EQ(game().gemCountText->text, "0 X");
      EXPECT_EQ(game().gemCount, 0);
      EXPECT_EQ(store().GetInt("GemCount", -1), 0);
      EXPECT_EQ(after[3], 1);
      EXPECT_EQ(store().GetInt("ActiveBall", -1), 3);
      EXPECT_EQ(store().GetInt("UnlockedItems", -1), 1);
      EXPECT_EQ(Tile(3).purchaseStatus, 1);
      EXPECT_EQ(game().ballMat->color, game().ballColors[3]);
      const auto bought = EventsNamed("purchase");
      ASSERT_EQ(bought.size(), 1u);
      EXPECT_EQ(Shape(bought[0]),
                Json(R"({"ev":"purchase","catalogue":"ball","item":3,"price":100})"));
      ASSERT_EQ(EventsNamed("equip").size(), 1u);
      EXPECT_EQ(Shape(EventsNamed("equip")[0]),
                Json(R"({"ev":"equip","catalogue":"ball","item":3})"));
    } else {
      EXPECT_EQ(Sounds(), (std::vector<std::string>{"error"}));
      EXPECT_EQ(s.gems, 99);
      EXPECT_EQ(store().GetInt("GemCount", -1), 99);
      EXPECT_EQ(after, before);
      // A refused purchase must write nothing, not even the default ball, so the key itself has to
      // be missing.
      EXPECT_FALSE(store().HasKey("ActiveBall"));
      EXPECT_EQ(store().GetInt("UnlockedItems", -1), 0);
      EXPECT_EQ(Tile(3).purchaseStatus, 0);
      EXPECT_TRUE(Tile(3).lockGO->activeSelf());
      EXPECT_TRUE(EventsNamed("purchase").empty());
      // Back out for the next case.
      session.Press("ShopBackButton");
      session.Run(1.0);
      EXPECT_EQ(shop(), nullptr);
    }
  }
}

// Both cases run on one store, so the second starts with the first one's ball owned and equipped.
TEST_F(ShopTest, TheSocialTilesOpenTheirPageAndUnlockAtOnce) {
  struct Case {
    bool like;
    const char* page;
  } cases[] = {{true, "fb://"}, {false, "twitter://"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.like ? "like" : "follow");
    store().SetInt("GemCount", 7);
    // Cleared for each case; otherwise the 1 left by the like tile would hide whether the follow
    // tile sets it too.
    store().SetInt("FacebookLike", 0);
    // Read before each case because the count carries over: 0 becomes 1 with the like tile, then 1
    // becomes 2 with the follow tile.
    const int unlocked = store().GetInt("UnlockedItems", 0);
    OpenShop();
    const int item = balls() - (c.like ? 1 : 2);
    ASSERT_TRUE(session.Press("BallItem" + std::to_string(item)));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"button", "purchase", "equip", "equip"}));
    EXPECT_EQ(store().GetInt("FacebookLike", 0), c.like ? 1 : 0);
    const auto urls = EventsNamed("url");
    ASSERT_EQ(urls.size(), 1u);
    // rfind with start 0 can match only at the beginning, so 0 means the address starts with the
    // app's scheme.
    EXPECT_EQ(urls[0]["address"].get<std::string>().rfind(c.page, 0), 0u);
    EXPECT_EQ(store().GetInt("UnlockedItems", -1), unlocked + 1);
    // 7 gems would not pay for an ordinary tile at 100, so the unlock cannot have gone through the
    // price.
    EXPECT_EQ(store().GetInt("GemCount", -1), 7);
    EXPECT_EQ(store().GetInt("ActiveBall", -1), item);
    EXPECT_EQ(store().GetIntArray("StoreBallItems")[item], 1);
    EXPECT_TRUE(Tile(item).texturedBall->activeSelf());
    EXPECT_FALSE(Tile(item).facebookStuff->activeSelf());
    EXPECT_TRUE(shop()->texturedBall->activeSelf());
    // A second tap equips it: no page, no purchase.
    events.clear();
    session.Run(0.3);
    ASSERT_TRUE(session.Press("BallItem" + std::to_string(item)));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"equip", "equip"}));
    session.Run(1);  // the web page follows the app link
    // The events were cleared after the first tap's app link, so this one address is that tap's
    // web page. A page opened by the second tap would make it more.
    EXPECT_EQ(EventsNamed("url").size(), 1u);
    session.Press("ShopBackButton");
    session.Run(1.0);
  }
}

TEST_F(ShopTest, OnlyAQuickTapInsideTheListBuys) {
  store().SetInt("GemCount", 1000);
  ShopScript& s = OpenShop();
  const Vector3 tile2 = OnScreen(Tile(2));
  // A quick tap buys; a press held 0.2 s does nothing.
  Touch(tile2, 0.1f);
  EXPECT_EQ(Tile(2).purchaseStatus, 1);
  Touch(OnScreen(Tile(3)), 0.2f);
  EXPECT_EQ(Tile(3).purchaseStatus, 0);
  // A drag over a tile scrolls the list and buys nothing.
  const Vector3 tile5 = OnScreen(Tile(5));
  engine::InputFrame input;
  input.pointerDown = input.pointerHeld = true;
  input.pointerPosition = tile5;
  session.FrameOf(1.0f / 60, input);
  input.pointerDown = false;
  // The finger moves 30 pixels a frame, 150 in all, within 6 frames or 0.1 s. A still touch of
  // that length bought tile 2, so only the movement can stop this one from buying.
  for (int i = 1; i <= 5; ++i) {
    input.pointerPosition = tile5 + Vector3{0, 30.0f * i, 0};
    session.FrameOf(1.0f / 60, input);
  }
  input.pointerHeld = false;
  input.pointerUp = true;
  session.FrameOf(0, input);
  EXPECT_GT(s.scrollArea->offset(), 0);
  EXPECT_EQ(Tile(5).purchaseStatus, 0);
  session.Run(1);
  // A tile scrolled up under the tabs cannot be tapped where it now lies.
  s.scrollArea->SetOffset(ShopScript::kRowPitch * 1.5f);
  // The tile's place on the screen is worked out after a frame has run with the new offset.
  session.Frame();
  const Vector3 hidden = OnScreen(Tile(1));
  // 0.05 s is quick enough to buy, so only the place of the touch can refuse it.
  Touch(hidden, 0.05f);
  EXPECT_EQ(Tile(1).purchaseStatus, 0);
  // 1000 - 100: one purchase among the four touches.
  EXPECT_EQ(store().GetInt("GemCount", -1), 900);
}

TEST_F(ShopTest, TheFifthPurchaseUnlocksTheFirstTwoAchievements) {
  store().SetInt("GemCount", 100);
  // One short of five, so a single purchase reaches the threshold. The first achievement is
  // unlocked again along with the second.
  store().SetInt("UnlockedItems", 4);
  OpenShop();
  // Checked first so that a missing unlock below cannot be put down to a service that was not
  // ready.
  ASSERT_TRUE(engine().services().IsInitialized());
  ASSERT_TRUE(session.Press("BallItem5"));
  std::vector<std::string> unlocked;
  for (const auto& e : EventsNamed("service")) {
    if (e["call"] == "unlock") unlocked.push_back(e["name"]);
  }
  EXPECT_EQ(unlocked, (std::vector<std::string>{"plumo_unlock1", "plumo_unlock5"}));
  EXPECT_EQ(store().GetInt("UnlockedItems", -1), 5);
  // Back at the menu, the controller holds the shop's count.
  session.Press("ShopBackButton");
  // Read straight after the press, without running the slide: the count is handed over when
  // closing begins.
  EXPECT_EQ(game().unlockedItems, 5);
}

TEST_F(ShopTest, TheTabsSwitchCatalogueFromTheTop) {
  store().SetInt("GemCount", 300);
  ShopScript& s = OpenShop();
  // Any offset but 0 would do; from the top, the reset below could not be seen.
  s.scrollArea->SetOffset(10);
  ASSERT_TRUE(session.Press("FloorsTab"));
  EXPECT_FALSE(s.showingBallShop);
  EXPECT_EQ(s.scrollArea->offset(), 0);
  EXPECT_EQ(s.items.size(), game().floorColors.size());
  EXPECT_EQ(s.scrollArea->contentLength(), ShopScript::ContentLength(game().floorColors.size()));
  EXPECT_TRUE(s.previewFloor->activeSelf());
  EXPECT_FALSE(s.previewBall->activeSelf());
  // The floors tab again: only its sound.
  events.clear();
  // The tile's address shows whether the list was rebuilt: pressing the tab already shown must
  // keep the same tiles.
  ShopItem* first = &Tile(0);
  ASSERT_TRUE(session.Press("FloorsTab"));
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"button"}));
  EXPECT_EQ(&Tile(0), first);
  // Buying a floor equips it and leaves the ball alone; the menu's track
  // takes its colours once the shop has closed.
  session.Run(0.3);
  ASSERT_TRUE(session.Press("FloorItem4"));
  EXPECT_EQ(Shape(EventsNamed("equip").back()),
            Json(R"({"ev":"equip","catalogue":"floor","item":4})"));
  EXPECT_EQ(store().GetInt("ActiveFloor", -1), 4);
  // The two catalogues store their choice under separate keys, and buying a floor must not create
  // the ball's.
  EXPECT_FALSE(store().HasKey("ActiveBall"));
  EXPECT_EQ(store().GetIntArray("StoreFloorItems")[4], 1);
  session.Press("ShopBackButton");
  session.Run(1.5);
  EXPECT_EQ(game().floorMat->color, game().floorColors[4]);
  EXPECT_EQ(game().floorMat->GetColor("_OutlineColor"), game().floorOutlineColors[4]);
}

TEST_F(ShopTest, ClosingSlidesOutAndFreesEveryTile) {
  OpenShop();
  // Weak pointers do not keep the materials alive, so they expire only when the last owner has let
  // go. A tile that outlived the shop, or a material still held elsewhere, would show up below.
  std::weak_ptr<engine::Material> tileBall =
      Tile(1).ball->GetComponent<engine::MeshRenderer>()->material;
  std::weak_ptr<engine::Material> tileFloor =
      Tile(1).floor->GetComponent<engine::MeshRenderer>()->material;
  ASSERT_TRUE(session.Press("ShopBackButton"));
  const auto screens = EventsNamed("screen");
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(Shape(screens.back()), Json(R"({"ev":"screen","name":"Shop","shown":false})"));
  session.Run(0.3);
  // A press of the shop button during the closing slide only clicks.
  events.clear();
  ASSERT_TRUE(session.Press("ShopButton"));
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"button"}));
  EXPECT_TRUE(EventsNamed("screen").empty());
  // 0.3 + 0.6 = 0.9 s after the back press. The shop button pressed in between must neither keep
  // the old shop nor leave a new one.
  session.Run(0.6);
  EXPECT_EQ(shop(), nullptr);
  EXPECT_FALSE(game().shopGO);
  EXPECT_TRUE(tileBall.expired());
  EXPECT_TRUE(tileFloor.expired());
  EXPECT_NEAR(engine().mainCamera()->transform().localPosition().x, 0, 1e-4f);
  // And it opens again.
  ASSERT_TRUE(session.Press("ShopButton"));
  EXPECT_EQ(Shape(EventsNamed("screen").back()),
            Json(R"({"ev":"screen","name":"Shop","shown":true})"));
}

TEST_F(ShopTest, ReopeningShowsTheEquippedTexturedBallAtOnce) {
  // Equipped but never bought: no ownership is stored for 25, yet its tile must show it as owned.
  store().SetInt("ActiveBall", 25);
  ShopScript& s = OpenShop();
  EXPECT_TRUE(s.texturedBall->activeSelf());
  EXPECT_EQ(s.texturedBall->GetComponent<engine::MeshRenderer>()->material->mainTexture,
            game().ballTextures[1]);
  EXPECT_EQ(Tile(25).purchaseStatus, 1);  // shown as owned: it is equipped
}

TEST_F(ShopTest, TheWarmUpBuildsTheShopOnceAndLetsItGo) {
  bool seen = false;
  for (int i = 0; i < 6; ++i) {
    session.Frame();
    // Remembers a sighting, since the shop may exist for only some of the six frames and must be
    // gone by the last.
    seen = seen || shop() != nullptr;
  }
  EXPECT_TRUE(seen);
  EXPECT_EQ(shop(), nullptr);
  EXPECT_FALSE(game().shopGO);
  EXPECT_EQ(engine().scene().FindWithTag(tags::kShopItem), nullptr);
}

// Stored values from an older build or a restored file: the shop reads what
// it can trust and stores the rest back in a shape it can.
TEST_F(ShopTest, StoredValuesItCannotTrustReadAsLockedOrItemZero) {
  // Five entries for 200 slots, two of them neither 0 nor 1. Only an exact 1 counts as owned; 2,
  // -1 and the missing tail become 0.
  store().SetIntArray("StoreBallItems", {1, 1, 2, -1, 1});
  // Longer than the 200 slots the shop asks for; the extra entries must survive.
  store().SetIntArray("StoreFloorItems", std::vector<int>(250, 1));
  store().SetInt("ActiveBall", 999);
  store().SetInt("ActiveFloor", -3);
  store().SetInt("GemCount", INT_MIN);
  store().SetInt("UnlockedItems", INT_MIN);
  ShopScript& s = OpenShop();
  // Negative counts read as 0. INT_MIN is the extreme case, as its negation does not fit in an
  // int.
  EXPECT_EQ(s.gems, 0);
  EXPECT_EQ(s.unlockedItems, 0);
  const std::vector<int> ballsStored = store().GetIntArray("StoreBallItems");
  ASSERT_EQ(ballsStored.size(), 200u);
  EXPECT_EQ((std::vector<int>(ballsStored.begin(), ballsStored.begin() + 6)),
            (std::vector<int>{1, 1, 0, 0, 1, 0}));
  EXPECT_EQ(store().GetIntArray("StoreFloorItems").size(), 250u);  // never shorter
  EXPECT_EQ(Tile(1).purchaseStatus, 1);
  EXPECT_EQ(Tile(2).purchaseStatus, 0);
  EXPECT_EQ(Tile(3).purchaseStatus, 0);
  // This tile lies past the five stored entries, so it must read as locked, not from beyond the
  // array.
  EXPECT_EQ(Tile(balls() - 1).purchaseStatus, 0);
  // 999 is past the end of the catalogue and falls back to item 0, as the floor's -3 does below
  // from the other side.
  EXPECT_EQ(s.activeBall, 0);
  EXPECT_FALSE(s.texturedBall->activeSelf());
  EXPECT_EQ(s.ballMat->color, game().ballColors[0]);
  session.Press("FloorsTab");
  EXPECT_EQ(s.activeFloor, 0);
  EXPECT_EQ(Tile(0).floor->GetComponent<engine::MeshRenderer>()->material->color,
            game().floorColors[0]);
}

}  // namespace
}  // namespace game::testing
