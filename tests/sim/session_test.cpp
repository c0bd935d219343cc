// The headless session's trace: formatted only while someone listens.
#include "apps/turnroll-sim/session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {
namespace {

TEST(Session, TracesOnlyWhileAListenerIsSet) {
  Session session;
  session.Run(0.5);
  EXPECT_FALSE(session.engine().trace().enabled()) << "events formatted for nobody";

  std::vector<std::string> lines;
  session.SetTraceListener([&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_TRUE(session.engine().trace().enabled());
  // A listener that comes late still hears the store.
  session.engine().preferences().SetInt("GemCount", 3);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find(R"("ev":"store","key":"GemCount","value":3)"), std::string::npos)
      << lines.back();

  session.SetTraceListener({});
  const std::size_t heard = lines.size();
  session.engine().preferences().SetInt("GemCount", 4);
  session.Run(0.5);
  EXPECT_FALSE(session.engine().trace().enabled());
  EXPECT_EQ(lines.size(), heard);
}

}  // namespace
}  // namespace sim
