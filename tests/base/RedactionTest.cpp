#include "base/Redaction.h"

#include <gtest/gtest.h>

namespace ondavia {
namespace {

TEST(Redaction, keepsSchemeHostAndPortOfAURL) {
    EXPECT_EQ(maskSecrets("opening http://tv.example:8080/live/ana/s3cret/17.ts now"),
              "opening http://tv.example:8080/<redacted> now");
    EXPECT_EQ(maskSecrets("https://tv.example/player_api.php?username=ana&password=s3cret"),
              "https://tv.example/<redacted>");
}

TEST(Redaction, masksTheUserPartBeforeAHost) {
    EXPECT_EQ(maskSecrets("http://ana:s3cret@tv.example/x"), "http://<redacted>@tv.example/<redacted>");
}

TEST(Redaction, leavesAURLWithoutPathAlone) {
    EXPECT_EQ(maskSecrets("http://127.0.0.1:4711"), "http://127.0.0.1:4711");
    EXPECT_EQ(maskSecrets("http://127.0.0.1:4711/"), "http://127.0.0.1:4711/");
}

TEST(Redaction, masksEveryURLOfAText) {
    EXPECT_EQ(maskSecrets("'http://a/b/c' and \"rtmp://d/e\""),
              "'http://a/<redacted>' and \"rtmp://d/<redacted>\"");
}

TEST(Redaction, masksAPasswordWithBracketsAndCommas) {
    const auto masked = maskSecrets("GET http://tv.example/live/ana/a,b)c]d/17.ts: 404");
    EXPECT_EQ(masked.find("b)c"), std::string::npos);
    EXPECT_EQ(masked.find("c]d"), std::string::npos);
}

TEST(Redaction, masksMediaPathsWithoutAHost) {
    EXPECT_EQ(maskSecrets("redirect to /live/ana/s3cret/17.ts"), "redirect to /live/<redacted>/17.ts");
    EXPECT_EQ(maskSecrets("/timeshift/ana/s3cret/90/2026-03-01:21-05/17.ts"),
              "/timeshift/<redacted>/90/2026-03-01:21-05/17.ts");
    EXPECT_EQ(maskSecrets("/movie/list"), "/movie/list");
}

TEST(Redaction, masksQueryValuesWithoutAURL) {
    EXPECT_EQ(maskSecrets("username=ana&password=s3cret&action=x"),
              "username=<redacted>&password=<redacted>&action=x");
}

TEST(Redaction, masksRegisteredSecretsRawAndEncoded) {
    registerSecret("p&ss word");
    EXPECT_EQ(maskSecrets("said p&ss word twice: p%26ss%20word"), "said <redacted> twice: <redacted>");
}

TEST(Redaction, masksRegisteredSecretsWholeWhereverTheyStand) {
    registerSecret("p&ss word");
    EXPECT_EQ(maskSecrets("password=p&ss word&action=x"), "password=<redacted>&action=x");
    EXPECT_EQ(maskSecrets("http://h/live/ana/p&ss word/1.ts"), "http://h/<redacted>");
    EXPECT_EQ(maskSecrets("/live/ana/p&ss%20word/1.ts"), "/live/<redacted>/1.ts");
    registerSecret("left/right");
    EXPECT_EQ(maskSecrets("/live/ana/left/right/1.ts"), "/live/<redacted>/1.ts");
}

TEST(Redaction, masksASecretThatBeginsWithAnotherWhole) {
    registerSecret("john");
    registerSecret("john1234");
    EXPECT_EQ(maskSecrets("refused: john1234, john"), "refused: <redacted>, <redacted>");
}

TEST(Redaction, doesNotRegisterTextsThatStandEverywhere) {
    registerSecret("1");
    EXPECT_EQ(maskSecrets("channel 11"), "channel 11");
}

TEST(Redaction, survivesTextsThatOnlyLookLikeURLs) {
    for (const char* text : {"", "://", "a://", "http://", "x ://y", "///", "100% :// done"}) {
        EXPECT_EQ(maskSecrets(text), text);
    }
}

} // namespace
} // namespace ondavia
