// A server whose certificate comes from an authority of the test's own, which the game trusts only
// when SSL_CERT_FILE names it.
#include <gtest/gtest.h>

#include "play/menus.hpp"
#include "support/authority.hpp"
#include "ui/menu/form.hpp"

namespace {

TEST(SecureServer, ARefusedCertificateIsExplainedInsideThePanelAndATrustedOneServes) {
    const Authority authority;
    ASSERT_TRUE(authority.made);
    const ServerFiles files = authority.server_files({});
    Process server({SERVER_PROGRAM, "--listen", "127.0.0.1:0", "--cert", files.certificate, "--key",
                    files.key});
    const std::string url = server.line_after("Listening on ");
    ASSERT_TRUE(url.starts_with("wss://")) << url;

    // A first launch, whose window is 1280 x 720.
    Player refusing("Ann", {.settings = std::nullopt, .environment = {{"KRF_SERVER_URL", url}}});
    play_page_open(refusing, "Multiplayer");
    const Box content = menu_layout.content;
    refusing.wait_for(
        "Couldn't reach the server (The certificate is signed by an authority not trusted here)",
        content);
    // The middle of the line's last letters, and so the line, ends well before the scroll bar.
    constexpr float end_reach = 16.0f;  // px, more than half the width of "here)"
    const float row_end = content.x + content.w - play_scroll_bar_room;
    EXPECT_TRUE(
        refusing.sees("here)", {content.x, content.y, row_end - end_reach - content.x, content.h}));

    Player trusting(
        "Ben", {.environment = {{"KRF_SERVER_URL", url}, {"SSL_CERT_FILE", authority.root_file}}});
    play_page_open(trusting, "Multiplayer");
    trusting.wait_for("No public lobbies right now", content);
    EXPECT_FALSE(trusting.sees("Couldn't reach the server"));
}

}  // namespace
