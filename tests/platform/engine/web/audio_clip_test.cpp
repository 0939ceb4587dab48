// The web request's audio-clip download against a loopback peer, and the WAV header it reads the
// clip's length from: whole, cut, damaged and foreign files.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/asset.h"
#include "platform/engine/audio.h"
#include "platform/engine/web_request.h"
#include "tests/net/web/local_http_server.h"

namespace {

// Appends the value low byte first, as WAV stores its numbers, whatever the host's byte order: 16
// becomes 10 00 00 00 in hex.
void U32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}
void U16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v));
    s.push_back(static_cast<char>(v >> 8));
}
// A PCM WAV: `extra` chunks before "fmt ", then "data" announcing `announced` bytes of which
// `present` follow.
std::string Wav(std::uint16_t channels, std::uint32_t rate, std::uint16_t bytesPerSample, std::uint32_t announced,
                std::uint32_t present, const std::string& extra = "") {
    std::string w = "RIFF";
    // 36 is what stands between this field and the sample data when there is no extra chunk: 4
    // bytes of "WAVE", 24 of the format chunk with its header, and 8 of the data header.
    U32(w, 36 + announced);
    w += "WAVE" + extra + "fmt ";
    U32(w, 16);
    U16(w, 1);
    U16(w, channels);
    U32(w, rate);
    // Bytes per second, by which the data size is divided to get a length: 44100 * 2 * 2 = 176400,
    // so 88200 bytes last half a second.
    U32(w, rate * channels * bytesPerSample);
    U16(w, static_cast<std::uint16_t>(channels * bytesPerSample));
    U16(w, static_cast<std::uint16_t>(8 * bytesPerSample));
    w += "data";
    U32(w, announced);
    // With `present` below `announced` the file ends early while its header still promises the
    // full size.
    w.append(present, '\0');
    return w;
}

TEST(WavHeader, LengthChannelsAndFrequencyFromTheHeader) {
    std::string odd = "LIST";
    // The chunk announces 3 bytes but takes 4 in the file. A reader that skips only 3 would stop
    // on the pad byte and miss "fmt ".
    U32(odd, 3);
    odd += "abc";
    odd.push_back('\0');  // the pad byte of an odd chunk
    struct Row {
        const char* name;
        std::string bytes;
        bool ok;
        float length;
        int channels, frequency;
    };
    // The cut row has 2000 of 8000 bytes, so its length is 2000 / 8000 = 0.25 s and not the
    // announced second. The 30-byte row stops 10 bytes into the 16 of the format chunk. The
    // literals with zero bytes in them pass their sizes, 20 and 22, because a string built from
    // the bare literal would end at the first zero.
    const std::vector<Row> rows{
        {"one second, mono, 8 kHz, 8-bit", Wav(1, 8000, 1, 8000, 8000), true, 1.0f, 1, 8000},
        {"half a second, stereo, 44.1 kHz, 16-bit", Wav(2, 44100, 2, 88200, 88200), true, 0.5f, 2, 44100},
        {"an odd chunk before the format", Wav(1, 8000, 1, 4000, 4000, odd), true, 0.5f, 1, 8000},
        {"cut inside the data: the bytes that are there", Wav(1, 8000, 1, 8000, 2000), true, 0.25f, 1, 8000},
        {"no data bytes", Wav(1, 8000, 1, 0, 0), true, 0.0f, 1, 8000},
        {"zero byte rate", Wav(1, 0, 1, 100, 100), false, 0, 0, 0},
        {"not RIFF", "RIFX" + Wav(1, 8000, 1, 10, 10).substr(4), false, 0, 0, 0},
        {"not WAVE", Wav(1, 8000, 1, 10, 10).replace(8, 4, "AVI "), false, 0, 0, 0},
        {"cut inside the format chunk", Wav(1, 8000, 1, 10, 10).substr(0, 30), false, 0, 0, 0},
        {"a chunk announcing more than the file", std::string("RIFF\x10\0\0\0WAVEfmt \xff\xff\xff\x7f", 20), false, 0, 0, 0},
        {"data before any format", std::string("RIFF\x10\0\0\0WAVEdata\x02\0\0\0\0\0", 22), false, 0, 0, 0},
        {"empty", "", false, 0, 0, 0},
        {"text", "<html>not found</html>", false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        engine::AudioClip clip;
        // No real clip has a length of -1, so the value shows whether a refused header wrote to
        // the clip.
        clip.length = -1;
        EXPECT_EQ(engine::ReadWavHeader(row.bytes, clip), row.ok) << row.name;
        if (!row.ok) {
            EXPECT_EQ(clip.length, -1) << row.name << ": left as it was";
            continue;
        }
        EXPECT_NEAR(clip.length, row.length, 1e-6) << row.name;
        EXPECT_EQ(clip.channels, row.channels) << row.name;
        EXPECT_EQ(clip.frequency, row.frequency) << row.name;
    }
}

TEST(AudioClipDownload, AClipOnSuccessAndTheFailuresWithout) {
    LocalHttpServer server;
    server.On("GET", "/voice.wav", [](const HttpRequest&, HttpResponse& res) { res.body = Wav(1, 8000, 1, 16000, 16000); });
    server.On("GET", "/empty", [](const HttpRequest&, HttpResponse& res) { res.body = ""; });
    server.On("GET", "/page", [](const HttpRequest&, HttpResponse& res) { res.body = "<html></html>"; });
    server.On("GET", "/missing", [](const HttpRequest&, HttpResponse& res) { res.status = 404; });
    server.Start();
    // Sends the request and polls until it is done, giving up after 5000 sleeps of at least a
    // millisecond so that a hanging request fails the test and does not block it.
    auto fetch = [&](const std::string& path, engine::AudioType type) {
        auto req = engine::WebRequest::GetAudioClip("http://127.0.0.1:" + std::to_string(server.Port()) + path, type);
        req->SendWebRequest();
        for (int i = 0; i < 5000 && !req->IsDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(req->IsDone()) << path;
        return req;
    };
    auto ok = fetch("/voice.wav", engine::AudioType::WAV);
    EXPECT_EQ(ok->Error(), "");
    ASSERT_NE(ok->AudioClipContent(), nullptr);
    // 16000 bytes at 8000 bytes per second.
    EXPECT_NEAR(ok->AudioClipContent()->length, 2.0f, 1e-6);
    EXPECT_EQ(ok->AudioClipContent()->Name(), "voice.wav");
    // The size counts the whole reply, header included: 44 + 16000 = 16044 bytes.
    EXPECT_EQ(ok->AudioClipContent()->dataSize, ok->Text().size());

    struct Row {
        const char* path;
        engine::AudioType type;
        std::string error;
        // True expects an HTTP error, false a network error. A reply of status 200 with an
        // unusable body counts as the latter.
        bool http;
    };
    for (const Row& row : {Row{"/empty", engine::AudioType::WAV, "Audio clip download is empty", false},
                           Row{"/page", engine::AudioType::WAV, "Audio clip is not a WAV file", false},
                           Row{"/missing", engine::AudioType::WAV, "", true}}) {
        auto req = fetch(row.path, row.type);
        EXPECT_EQ(req->AudioClipContent(), nullptr) << row.path;
        EXPECT_EQ(req->IsHttpError(), row.http) << row.path;
        EXPECT_EQ(req->IsNetworkError(), !row.http) << row.path;
        if (!row.error.empty()) EXPECT_EQ(req->Error(), row.error) << row.path;
        else EXPECT_NE(req->Error().find("404"), std::string::npos) << req->Error();
    }
    // The same page that is refused as WAV gives a clip here, with length 0 because no header was
    // read.
    auto any = fetch("/page", engine::AudioType::UNKNOWN);
    ASSERT_NE(any->AudioClipContent(), nullptr) << "a sound of no stated kind is kept undecoded";
    EXPECT_EQ(any->AudioClipContent()->length, 0);
    // A plain Get has no clip to offer. The request is never sent, so nothing has to listen on
    // that port.
    EXPECT_EQ(engine::WebRequest::Get("http://127.0.0.1:1/x")->AudioClipContent(), nullptr);
}

}  // namespace
