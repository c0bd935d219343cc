/*
 * Opens the SDK's privacy form, with a log line before and after the call.
 */
#include "game/services/promotion_controller.h"

#include "sdk/publisher_sdk.h"

namespace game {

void BrindlexPromotionController::ShowGDPR() {
  engine().Log("showing gdpr");
  sdk::PublisherSdk::privacy().ShowPrivacyForm();
  engine().Log("showing gdpr2");
}

}  // namespace game
