/*
 * Pins down the JSON that lobby clients and servers exchange, by comparing exact text. Requests
 * are written, read and written again, while replies are read and written back, so a value lost or
 * changed on the way shows up as different text. The remaining tests cover input that must give no
 * message at all, and the escaping of strings.
 */
#include "protocol/lobby_messages.hpp"

#include <gtest/gtest.h>

#include "protocol/json_writer.hpp"

namespace {

TEST(LobbyMessages, RequestsAreCompactJsonAndReadBack) {
    // The order of the keys and the lack of spaces are part of what is compared. In the raw
    // strings \r\n is four characters, the JSON escapes for the two control characters in the C++
    // value.
    const std::vector<std::pair<LobbyRequest, std::string>> cases = {
        {CreateRequest{"Al", "Den", "pw", true},
         R"({"type":"create","name":"Al","lobby":"Den","password":"pw","public":true,"version":12})"},
        {JoinRequest{"ABCD", "pw", "Al"},
         R"({"type":"join","code":"ABCD","password":"pw","name":"Al","version":12})"},
        {ListRequest{}, R"({"type":"list","version":12})"},
        {LeaveRequest{}, R"({"type":"leave"})"},
        {KickRequest{3, "rude"}, R"({"type":"kick","id":3,"reason":"rude"})"},
        {HostRequest{3}, R"({"type":"host","id":3})"},
        {PingRequest{}, R"({"type":"ping"})"},
        {SignalMessage{SessionDescription{"v=0\r\n", "offer"}},
         R"({"type":"signal","payload":{"sdp":"v=0\r\n","kind":"offer"}})"},
        {SignalMessage{IceCandidate{"c", "0"}},
         R"({"type":"signal","payload":{"candidate":"c","mid":"0"}})"},
    };
    LobbyParser parser;
    for (const auto& [request, text] : cases) {
        EXPECT_EQ(lobby_request_write(request), text);
        EXPECT_EQ(lobby_request_write(parser.request_read(text).value()), text);
    }
    // A request that names no version reads as 0 and not as the current 12, so an absent version
    // stays distinguishable from a matching one.
    EXPECT_EQ(std::get<ListRequest>(parser.request_read(R"({"type":"list"})").value()).version, 0);
}

TEST(LobbyMessages, RepliesReadBackAndOddValuesTakeTheirDefaults) {
    struct Case {
        std::string sent;
        // Rows that give only the first text must come back unchanged. This works because members
        // are initialised in the order of their declaration.
        std::string understood = sent;
    };
    // Numbers must be JSON integers: 2.0 and "1" both become -1. An integer beyond 32 bits keeps
    // its low bits, so 4294967298 (2^32 + 2) reads as 2, while 2^63 does not fit a signed 64-bit
    // integer and the host is left out. A payload with both sdp and candidate counts as a
    // description only if it has a kind.
    const std::vector<Case> cases = {
        {R"({"type":"welcome","id":2,"host":1,"code":"AB","name":"Den","members":[{"id":1,"name":"Al"},{"id":2,"name":"Bo"}]})"},
        {R"({"type":"lobbies","lobbies":[{"code":"AB","name":"Den","locked":true,"players":[{"color":3,"fashion":4}]}]})"},
        {R"({"type":"member_leave","id":2,"kicked":true,"host":1})"},
        {R"({"type":"host_change","host":1})"},
        {R"({"type":"kicked","reason":"rude"})"},
        {R"({"type":"welcome","id":2.0,"host":"1","code":"AB","members":[7]})",
         R"({"type":"welcome","id":-1,"host":-1,"code":"AB","name":"Lobby AB","members":[{"id":-1,"name":""}]})"},
        {R"({"type":"lobbies","lobbies":[{"locked":1,"players":[null]}]})",
         R"({"type":"lobbies","lobbies":[{"code":"","name":"","locked":false,"players":[{"color":-1,"fashion":0}]}]})"},
        {R"({"type":"member_join","id":4294967298})", R"({"type":"member_join","id":2,"name":""})"},
        {R"({"type":"host_change","host":9223372036854775808})", R"({"type":"host_change"})"},
        {R"({"type":"error","message":5})", R"({"type":"error","message":"Server error"})"},
        {R"({"type":"signal","payload":{"candidate":"c","mid":"0","sdp":"s","kind":"answer"}})",
         R"({"type":"signal","payload":{"sdp":"s","kind":"answer"}})"},
        {R"({"type":"signal","payload":{"sdp":"s","candidate":"c","mid":"0"}})",
         R"({"type":"signal","payload":{"candidate":"c","mid":"0"}})"},
    };
    LobbyParser parser;
    for (const auto& [sent, understood] : cases) {
        EXPECT_EQ(lobby_reply_write(parser.reply_read(sent).value()), understood);
    }
}

TEST(LobbyMessages, RubbishIsIgnored) {
    LobbyParser parser;
    for (const char* text :
         {"", "{", "[]", "7", R"({"type":1})", R"({"type":"dance"})", R"({"type":"signal"})",
          R"({"type":"signal","payload":{"mid":"0"}})"}) {
        EXPECT_FALSE(parser.reply_read(text)) << text;
        EXPECT_FALSE(parser.request_read(text)) << text;
    }
}

TEST(LobbyMessages, TextsCannotBreakOutOfTheirQuotes) {
    EXPECT_EQ(json_quote("\"\\\n\r\t\x01\x1f/é"), R"("\"\\\n\r\t\u0001\u001f/é")");
}

}  // namespace
