#include "game/services/ad_script.h"


namespace game {

engine::Sequence AdScript::CheckVideoAds() { co_return; }

}  // namespace game
