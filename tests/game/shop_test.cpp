// The shop: opening and closing it, its catalogues and tiles, buying and
// equipping, and what it makes of stored values it cannot trust.
#include <gtest/gtest.h>

#include "engine/input/scroll_area.h"
#include "game/common/scene_contract.h"
#include "game/shop/shop_item.h"
#include "game/shop/shop_script.h"
#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

class ShopTest : public RoundTest {
 protected:
  engine::PreferenceStore& store() { return engine().preferences(); }
  ShopScript* shop() {
    auto* o = engine().scene().FindWithTag(tags::kShop);
    return o ? o->GetComponent<ShopScript>() : nullptr;
  }
  // The menu is up, the warm-up's shop is gone; the shop slides in.
  ShopScript& OpenShop() {
    WaitForTrack();
    EXPECT_TRUE(session.Press("ShopButton"));
    session.Run(1.0);
    EXPECT_NE(shop(), nullptr);
    return *shop();
  }
  ShopItem& Tile(int i) { return *shop()->items.at(i); }
};

TEST_F(ShopTest, Debug) {
  ShopScript& s = OpenShop();
  ShopItem& t = Tile(3);
  EXPECT_TRUE(t.priceText->gameObject().activeInHierarchy());
  EXPECT_EQ(t.priceText->text, "100");
  EXPECT_TRUE(t.gemIcon->activeInHierarchy());
  (void)s;
}

}  // namespace
}  // namespace game::testing
