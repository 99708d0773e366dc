#include "base/Redaction.h"

#include <gtest/gtest.h>
#include <utility>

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

TEST(Redaction, masksByTheFormOfATextWhateverTheAccountIsCalled) {
    using Account = std::pair<std::string, std::string>;
    for (const auto& [user, password] :
         {Account("ana", "s3cret"), Account("http", "pass"), Account("https", "live"), Account("a", "b"),
          Account("username", "user"), Account("tv", "example"), Account("8080", "1"), Account("://", "/?"),
          Account("tv.example:8080", "http://tv"), Account("red", "acted")}) {
        registerSecret(user);
        registerSecret(password);
        const std::string query = "username=" + user + "&password=" + password;
        EXPECT_EQ(maskSecrets("http://tv.example:8080/live/" + user + "/" + password + "/17.ts now"),
                  "http://tv.example:8080/<redacted> now");
        EXPECT_EQ(maskSecrets("http://tv.example:8080/get.php?" + query),
                  "http://tv.example:8080/<redacted>");
        if (user.find('/') == std::string::npos) {
            EXPECT_EQ(maskSecrets("/live/" + user + "/" + password + "/17.ts"), "/live/<redacted>/17.ts")
                << user;
        }
        EXPECT_EQ(maskSecrets(query + "&action=x"), "username=<redacted>&password=<redacted>&action=x");
        EXPECT_EQ(
            maskSecrets(R"({"username":")" + user + R"(", "password" : ")" + password + R"(","auth":1})"),
            R"({"username":"<redacted>", "password" : "<redacted>","auth":1})");
    }
}

TEST(Redaction, masksAShortSecretAsAWordOnly) {
    registerSecret("pass");
    EXPECT_EQ(maskSecrets("the password has passed"), "the password has passed");
    EXPECT_EQ(maskSecrets("it is pass, or pass.ts"), "it is <redacted>, or <redacted>.ts");
    EXPECT_EQ(maskSecrets("%2Fpass%2Fx and \\npass\\n"), "%2F<redacted>%2Fx and \\n<redacted>\\n");
    registerSecret("aopasso");
    EXPECT_EQ(maskSecrets("aopasso aopassos"), "<redacted> aopassos");
}

TEST(Redaction, leavesALineWithASecretOfOneLetterReadable) {
    registerSecret("q");
    EXPECT_EQ(maskSecrets("a q in a queue"), "a q in a queue");
    EXPECT_EQ(maskSecrets("'q' a/q/b x:q=1 q"), "'<redacted>' a/<redacted>/b x:<redacted>=1 q");
    EXPECT_EQ(maskSecrets("q"), "<redacted>");
    registerSecret("1");
    EXPECT_EQ(maskSecrets("channel 11, row 1"), "channel 11, row 1");
}

TEST(Redaction, masksALongSecretWithinAWord) {
    registerSecret("longlonglong");
    EXPECT_EQ(maskSecrets("xlonglonglongx"), "x<redacted>x");
}

TEST(Redaction, masksEscapedFormsOfASecret) {
    registerSecret("a\u00e7\u00e3o/1 \"x");
    for (const char* form : {"a\u00e7\u00e3o/1 \"x", "a%C3%A7%C3%A3o%2F1%20%22x", "a%c3%a7%c3%a3o%2f1+%22x",
                             "%61\u00e7%C3%A3o/1%20\"x", R"(a\u00e7\u00E3o\/1 \"x)"}) {
        EXPECT_EQ(maskSecrets(std::string("<") + form + ">"), "<<redacted>>") << form;
    }
    registerSecret("50%25off%");
    EXPECT_EQ(maskSecrets("50%25off% 50%2525off%25"), "<redacted> <redacted>");
}

TEST(Redaction, masksASecretBeyondTheBasicPlane) {
    registerSecret("p\U0001F600ssword1");
    EXPECT_EQ(maskSecrets(R"(<p\ud83d\ude00ssword1>)"), "<<redacted>>");
    EXPECT_EQ(maskSecrets(R"(<p\uD83D\uDE00ssword1 p\ud83dssword1>)"), R"(<<redacted> p\ud83dssword1>)");
    EXPECT_EQ(maskSecrets(R"(<p\ud83d\u0041ssword1 p\ud83d\ud83dssword1>)"),
              R"(<p\ud83d\u0041ssword1 p\ud83d\ud83dssword1>)");
    for (const char* form : {R"(p\ud83d)", R"(p\ud83d\)", R"(p\ud83d\ude0)", R"(p\ud83d\ude00ss)"}) {
        EXPECT_EQ(maskSecrets(std::string("is ") + form, TextEnd::Cut), "is <redacted>") << form;
    }
    registerSecret("key5");
    EXPECT_EQ(maskSecrets(R"(\ud83d\ude00key5\ud83d\ude00)"), R"(\ud83d\ude00<redacted>\ud83d\ude00)");
}

TEST(Redaction, masksByTheFormOfATextWithinJson) {
    EXPECT_EQ(maskSecrets(R"("http:\/\/c.x:80\/live\/ou\/opw\/1.ts")"), R"("http:\/\/c.x:80\/<redacted>")");
    EXPECT_EQ(maskSecrets(R"(http:\/\/ou:opw@c.x\/)"), R"(http:\/\/<redacted>@c.x\/)");
    EXPECT_EQ(maskSecrets(R"(http:\/\/c.x)"), R"(http:\/\/c.x)");
    EXPECT_EQ(maskSecrets(R"(to \/live\/ou\/opw\/1.ts)"), R"(to \/live\/<redacted>/1.ts)");
    EXPECT_EQ(maskSecrets(R"("{\"username\":\"ou\",\"password\" : \"o\\\"pw\",\"auth\":1}")"),
              R"("{\"username\":\"<redacted>\",\"password\" : \"<redacted>\",\"auth\":1}")");
    EXPECT_EQ(maskSecrets(R"({\"password\":\"\",\"username\":17})"),
              R"({\"password\":\"<redacted>\",\"username\":<redacted>})");
    EXPECT_EQ(maskSecrets(R"({\"password\":\"opw)"), R"({\"password\":\"<redacted>)");
}

TEST(Redaction, masksTheBeginningOfASecretWhereATextWasCut) {
    registerSecret("cut/in two-4711");
    EXPECT_EQ(maskSecrets("is cut/in tw", TextEnd::Cut), "is <redacted>");
    EXPECT_EQ(maskSecrets("is cut%2Fin%2", TextEnd::Cut), "is <redacted>");
    EXPECT_EQ(maskSecrets("is c", TextEnd::Cut), "is <redacted>");
    EXPECT_EQ(maskSecrets("is cut/in tw"), "is cut/in tw");
    EXPECT_EQ(maskSecrets("is cut/in town", TextEnd::Cut), "is cut/in town");
}

TEST(Redaction, keepsAHostAndMasksWhatIsNone) {
    EXPECT_EQ(maskSecrets("http://[2001:db8::1]:8080/live/u/p/1.ts"), "http://[2001:db8::1]:8080/<redacted>");
    EXPECT_EQ(maskSecrets("(http://tv.example)"), "(http://tv.example)");
    EXPECT_EQ(maskSecrets("http://ana:s3/cret@tv.example/x"), "http://<redacted>/<redacted>");
    EXPECT_EQ(maskSecrets("http://ana:s3\\cret"), "http://<redacted>\\<redacted>");
}

TEST(Redaction, findsASecretForWhoeverAsks) {
    EXPECT_TRUE(standsIn("http://h/images/ana/xyz/a.png", "xyz"));
    EXPECT_TRUE(standsIn("http://h/a%2Fxyzw.png", "xyzw"));
    EXPECT_FALSE(standsIn("http://h/xyzzy.png", "xyz"));
    EXPECT_FALSE(standsIn("anything", ""));
    EXPECT_FALSE(standsIn("", "xyz"));
}

TEST(Redaction, survivesTextsThatOnlyLookLikeURLs) {
    for (const char* text : {"", "://", "a://", "http://", "x ://y", "///", "100% :// done"}) {
        EXPECT_EQ(maskSecrets(text), text);
    }
}

} // namespace
} // namespace ondavia
