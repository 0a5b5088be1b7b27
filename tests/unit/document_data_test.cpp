#include "shell/document_data.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "lib/startup_data.hpp"
#include "shell/components/store.hpp"

namespace {

using shell::Json;

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }
std::string text(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

const std::string kOpen = "<script type=\"application/json\" id=\"document-data\">";

// The data element's content as the HTML parser sees it: everything up to
// the first "</script" (in any case) ends the element.
std::optional<std::string> element_content(const std::string& html) {
  const auto start = html.find(kOpen);
  if (start == std::string::npos) return std::nullopt;
  std::string lower = html;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto from = start + kOpen.size();
  const auto end = lower.find("</script", from);
  if (end == std::string::npos) return std::nullopt;
  return html.substr(from, end - from);
}

// Stored texts that would end the element or change how the HTML parser
// reads it, were they put in as they are; each reads back unchanged.
TEST(DocumentData, StoredTextNeverEndsTheElementAndReadsBackUnchanged) {
  const std::string doc = "<!doctype html><html><head><title>t</title></head><body></body></html>";
  for (const std::string stored :
       {"</script><script>alert(1)</script>", "</SCRIPT >", "<!--<script>", "a & b > c < d",
        "\\u003c already escaped", "日本語 \u2028 line", "</head></body>"}) {
    SCOPED_TRACE(stored);
    const Json value{{"title", stored}, {"list", Json::array({stored, 1, nullptr})}};
    auto html = bytes(doc);
    ASSERT_TRUE(shell::embed_document_data(html, value.dump()));
    const std::string out = text(html);
    const auto content = element_content(out);
    ASSERT_TRUE(content.has_value()) << out;
    EXPECT_EQ(content->find('<'), std::string::npos);
    EXPECT_EQ(Json::parse(*content), value);
    // The element ends where it was put: before the head's end, once.
    EXPECT_EQ(out.find("</head>"), out.find(kOpen) + kOpen.size() + content->size() + 9);
    EXPECT_EQ(out.substr(out.find("</head>")), doc.substr(doc.find("</head>")));
  }
}

TEST(DocumentData, LeftOutWithoutAHeadEndOrWhenTooLarge) {
  const std::string doc = "<html><HEAD></HEAD><body></body></html>";
  auto html = bytes(doc);
  EXPECT_TRUE(shell::embed_document_data(html, "[1]"));
  EXPECT_NE(text(html).find(kOpen + "[1]</script></HEAD>"), std::string::npos);

  auto headless = bytes("<html><body></body></html>");
  EXPECT_FALSE(shell::embed_document_data(headless, "[1]"));
  EXPECT_EQ(text(headless), "<html><body></body></html>");

  // The bound counts the escaped text: 10 '<' are 60 bytes.
  const std::string lt = Json(std::string(10, '<')).dump();
  auto big = bytes(doc);
  EXPECT_FALSE(shell::embed_document_data(big, lt, 61));
  EXPECT_EQ(text(big), doc);
  EXPECT_TRUE(shell::embed_document_data(big, lt, 62));
}

shell::Builder startup_builder() {
  shell::Builder b;
  b.plugin(std::make_unique<shell::StoreComponent>());
  b.document_data([](shell::App& app, std::string_view path) {
    return lmx::startup_document_data(app, path, nullptr);
  });
  return b;
}

// The board's document carries the stored values its start-up reads, as
// they are when it is served; other files and documents carry nothing.
TEST(StartupDocumentData, TheBoardsDocumentCarriesTheStoredValuesOfThatMoment) {
  const Json settings{{"language", "ja"}, {"note", "</script><script>x()</script>"}};
  const Json board{{"profiles", Json::array()}, {"isIdSanitized", true}};
  fake::AppFixture f(startup_builder(), {"lmx"}, [&](fake::AppFixture& a) {
    a.write_store({{"settings", settings}, {"profile_data", board}, {"other", "not read"}});
  });
  auto data = [&](const std::string& path) -> std::optional<Json> {
    auto served = f.app->serve_page(path);
    EXPECT_TRUE(served.ok()) << path;
    auto content = element_content(text(served->body));
    if (!content) return std::nullopt;
    return Json::parse(*content);
  };

  const auto first = data("/");
  ASSERT_TRUE(first.has_value());
  const Json& store = (*first)["store.json"];
  EXPECT_EQ(store["recovered"], nullptr);
  EXPECT_EQ(store["read"], Json::array({"settings", "profile_data", "tabs", "items"}));
  EXPECT_EQ(store["values"], (Json{{"settings", settings}, {"profile_data", board}}));

  // A reload gets what the store holds then, not what it held before.
  auto opened = f.app->component<shell::StoreComponent>()->open("store.json");
  ASSERT_TRUE(opened.ok());
  ASSERT_TRUE((*opened)->set_text("settings", R"({"language":"de"})").ok());
  const auto again = data("/index.html");
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ((*again)["store.json"]["values"]["settings"], (Json{{"language", "de"}}));

  EXPECT_FALSE(data("/eyedropper.html").has_value());
  auto script = f.app->serve_page("/app-icon.png");
  ASSERT_TRUE(script.ok());
  EXPECT_EQ(text(script->body).find(kOpen), std::string::npos);
}

TEST(StartupDocumentData, AnUnreadableStoreFileIsToldAndNothingIsRead) {
  fake::AppFixture f(startup_builder(), {"lmx"}, [](fake::AppFixture& a) {
    std::filesystem::create_directories(a.dir.path() / "roaming");
    std::ofstream(a.dir.path() / "roaming" / "store.json") << "{\"settings\": {";
  });
  testing::internal::CaptureStderr();
  auto served = f.app->serve_page("/index.html");
  (void)testing::internal::GetCapturedStderr();
  ASSERT_TRUE(served.ok());
  const auto content = element_content(text(served->body));
  ASSERT_TRUE(content.has_value());
  const Json store = Json::parse(*content)["store.json"];
  ASSERT_TRUE(store["recovered"].is_string());
  EXPECT_NE(store["recovered"].get<std::string>().find("store.json.corrupt-"), std::string::npos);
  EXPECT_EQ(store["values"], Json::object());
}

// Data larger than a document carries is left out (the page then asks for
// it), with a line in the log.
TEST(StartupDocumentData, ALargeStoreIsLeftOutOfTheDocument) {
  const std::string big(shell::kMaxDocumentDataBytes, 'x');
  fake::AppFixture f(startup_builder(), {"lmx"}, [&](fake::AppFixture& a) {
    a.write_store({{"profile_data", {{"note", big}}}});
  });
  testing::internal::CaptureStdout();
  auto served = f.app->serve_page("/index.html");
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(served.ok());
  const std::string html = text(served->body);
  EXPECT_EQ(html.find(kOpen), std::string::npos);
  EXPECT_NE(html.find("<div id=\"root\"></div>"), std::string::npos);
  EXPECT_NE(log.find("left out"), std::string::npos) << log;
}

}  // namespace
