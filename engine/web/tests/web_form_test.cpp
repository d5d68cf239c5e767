/*
 * Checks how form fields are encoded, and that a post carries that encoding to a loopback server
 * and brings the answer back.
 */
#include "engine/web/web_form.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/testing/headless_app.h"
#include "engine/testing/loopback_http_server.h"
#include "engine/web/web_request.h"

namespace engine {
namespace {

TEST(WebFormTest, EncodesFieldsInOrderWithFormEscaping) {
  WebForm form;
  form.AddField("a b", "x&y=z");
  // The two UTF-8 bytes of the first letter are escaped one by one, and of the signs only + and /
  // are.
  form.AddField("u", "\xC3\xA4~-._+/");
  // A repeated name stays a second pair, and an empty value still writes its "=".
  form.AddField("a b", "");
  EXPECT_EQ(form.Encoded(), "a+b=x%26y%3Dz&u=%C3%A4~-._%2B%2F&a+b=");
  EXPECT_EQ(WebForm().Encoded(), "");
}

TEST(WebFormTest, APostDeliversItsBodyAndTheAnswer) {
  HeadlessApp app;
  LoopbackHttpServer server;
  server.Serve("/in", 200, "thanks");
  WebForm form;
  form.AddField("k", "v 1");
  auto request = WebRequest::Post(server.Url("/in"), form);
  request->Send();
  ASSERT_TRUE(request->WaitUntilTransferred(std::chrono::seconds(10)));
  app.Step(2);
  EXPECT_EQ(request->Result(), WebRequestResult::Success);
  EXPECT_EQ(request->Text(), "thanks");
  EXPECT_EQ(server.PostedBodies("/in"), std::vector<std::string>{"k=v+1"});
}

}  // namespace
}  // namespace engine
