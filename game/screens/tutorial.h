// The tutorial's finger animation.
#pragma once

#include "engine/engine.h"

namespace game {

class Tutorial : public engine::Component {};

}  // namespace game
