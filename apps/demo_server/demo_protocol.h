// The scripted exchange of the demo game server: command numbers and payloads (UTF-8 text, but for
// the login messages, which are protocol buffers over the demo game's descriptor set).
//
// On connecting the server sends the certification (two fresh seeds), then kNotice. Every answer
// carries the serial number of its request and the flags the request came with (scrambled,
// checksummed, compressed when long enough).
#pragma once

namespace DemoProtocol {

constexpr int kNotice = 100;       // server -> client: kNoticeText
constexpr int kLogin = 101;        // client -> server: the player name
constexpr int kLoginReply = 102;   // server -> client: "login ok: " + name
constexpr int kEcho = 103;         // client -> server: any bytes
constexpr int kEchoReply = 104;    // server -> client: the same bytes
constexpr int kPbLogin = 201;      // client -> server: a login.LoginRequest (demo/Startup/Proto/login.proto)
constexpr int kPbLoginReply = 202; // server -> client: a login.LoginReply; refused (code 1) without an
                                   // account or when the body is no LoginRequest
constexpr int kBurst = 110;        // client -> server: a count n (text); n kEchoReply answers, payloads "0".."n-1"
constexpr int kClose = 900;        // the server closes the connection
constexpr int kStall = 901;        // the server reads and answers nothing for the given milliseconds (text)
constexpr int kFault = 902;        // the server sends a damaged frame, named by the payload:
                                   //   "split"    a kEchoReply "split" one byte per write
                                   //   "midbody"  a length of 100, 10 body bytes, then it closes
                                   //   "oversize" a length of 0x7FFFFFF0 and some bytes
                                   //   "badcrc"   a kEchoReply whose checksum does not match
                                   //   "short"    a body of 3 bytes

constexpr const char* kNoticeText = "welcome to the demo server";
constexpr const char* kLoginReplyPrefix = "login ok: ";
constexpr const char* kLoginRequestType = "login.LoginRequest";
constexpr const char* kLoginReplyType = "login.LoginReply";

}  // namespace DemoProtocol
