/*
 * Checks which links may be opened and how they reach the desktop's opener. OpenLink first judges
 * the text, then hands an accepted link to the launcher held by the world's LinkOpener, which
 * returns true or fills in an error. The tests of OpenLink put a fake there so that no browser
 * starts, while the last test calls the real Spawn with small commands.
 */
#include <gtest/gtest.h>

#include "engine/platform/OpenLink.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Records each argument list and answers with succeed. The lambda keeps a pointer to this object,
// so it must stay alive and unmoved while links can be opened; succeed may still change after
// installing.
struct FakeLauncher {
    std::vector<std::vector<std::string>> calls;
    bool succeed = true;
    void InstallIn(World& w) {
        w.System<LinkOpener>().SetLauncher([this](const std::vector<std::string>& argv, std::string& error) {
            calls.push_back(argv);
            if (!succeed) error = "no opener here";
            return succeed;
        });
    }
};

}  // namespace

TEST(OpenLink, OnlyWellFormedHttpAndHttpsLinksAreOpenable) {
    const char* good[] = {
        "http://example.com",
        "https://play.google.com/store/apps/details?id=com.example.game&hl=ru",
        "HTTPS://EXAMPLE.COM/Path#frag",
        "http://[::1]:8080/x",
        "https://user@example.com:443/a%20b",
    };
    for (const char* url : good) EXPECT_TRUE(IsOpenableLink(url)) << url;

    // Refused are other schemes, a missing host, spaces, quotes, backticks, pipes, control
    // characters and non-ASCII letters. A user name or a port alone does not make a host.
    const char* bad[] = {
        "",
        "ftp://example.com/file",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "mailto:someone@example.com",
        "market://details?id=com.example",
        "example.com",
        "http:example.com",
        "http:/example.com",
        "http://",
        "http://user@/path",
        "http://:80/",
        "https://exa mple.com",
        "https://example.com/\"; rm -rf ~",
        "https://example.com/`id`",
        "https://example.com/a|b",
        "https://example.com/\n",
        "https://пример.рф",
        "-http://example.com",
    };
    for (const char* url : bad) {
        std::string why;
        EXPECT_FALSE(IsOpenableLink(url, &why)) << url;
        EXPECT_FALSE(why.empty()) << url;
    }
    // The prefix has 20 characters, so this link of 2120 is refused for its length alone.
    EXPECT_FALSE(IsOpenableLink("https://example.com/" + std::string(2100, 'a')));
}

TEST(OpenLink, HandsTheLinkToTheOpenerAsOneArgument) {
    testing_support::TestWorld w;
    FakeLauncher launcher;
    launcher.InstallIn(*w);
    // The & and $( ) pass the check; as part of a single argument they reach the opener unchanged,
    // with no shell to expand them.
    const std::string url = "https://example.com/a?b=1&c=$(x)";
    EXPECT_TRUE(OpenLink(url));
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0], (std::vector<std::string>{"xdg-open", url}));
}

TEST(OpenLink, RefusesOtherSchemesWithAClearErrorAndStartsNothing) {
    testing_support::TestWorld w;
    FakeLauncher launcher;
    launcher.InstallIn(*w);
    std::string error;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(OpenLink("file:///etc/passwd", &error));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("only http and https"), std::string::npos) << error;
    EXPECT_NE(err.find("link not opened"), std::string::npos) << err;
    EXPECT_TRUE(launcher.calls.empty());
}

TEST(OpenLink, AnOpenerThatCannotStartIsReported) {
    testing_support::TestWorld w;
    FakeLauncher launcher;
    launcher.succeed = false;
    launcher.InstallIn(*w);
    std::string error;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(OpenLink("https://example.com", &error));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, "no opener here");
}

TEST(OpenLink, TheRealLauncherSpawnsWithoutAShell) {
    testing_support::TestWorld w;
    std::string error;
    EXPECT_TRUE(LinkOpener::Spawn({"true", "https://example.com; false"}, error)) << error;
    // A program that does not exist must fail at the call itself, with its path in the error.
    EXPECT_FALSE(LinkOpener::Spawn({"/nonexistent/opener", "https://example.com"}, error));
    EXPECT_NE(error.find("/nonexistent/opener"), std::string::npos);
    w.Frames(2);  // reaps the finished child
}
